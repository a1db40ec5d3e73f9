// The spare mode switch on the simulated controllers: what it sends in each
// direction, that the controller keeps the mode and the RAID 0 spares across
// a restart, its argument errors, a failed parameter write, and when the
// switch is offered.
#include "devicemodel/operations/create/WriteSetSpareMode.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;

constexpr const char* kPredictive = "ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD";
constexpr const char* kLegacy = "ATTR_VALUE_SPARE_MODE_LEGACY";

class SpareMode : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        OpenMachine("data/spare_mode.json", state_);
        sim_->machine().Log().Clear();
    }

    Core::OperationReturn Request(const char* mode, const std::string& slot = "1")
    {
        Common::shared_ptr<Core::DeviceOperation> operation(new WriteSetSpareMode);
        if (mode != nullptr)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_SPARE_MODE",
                                   Core::AttributeValue(mode));
        return Controller(slot)->PerformOperation(operation);
    }

    bool ControllerBit() { return (sim_->machine().Snapshot().adapters[0].controller->parameters[125] & 0x80) != 0; }

    std::string state_ = SimTest::FreshStateDirectory();
};

TEST_F(SpareMode, SwitchesBothWaysWithTheRaid0Spares)
{
    ASSERT_TRUE(Request(kPredictive).IsSuccess());
    // Parameters first, then the RAID 0 volume only, now with the spare.
    EXPECT_EQ(Commands("small"), (Commands_{"64", "63w", "50:0", "51w:0"}));
    EXPECT_TRUE(ControllerBit());
    EXPECT_EQ(SimLogicalDrive(0, 0).spares, (std::vector<std::uint16_t>{3}));
    EXPECT_EQ(Controller("1")->GetValueFor("ATTR_NAME_PREDICTIVE_SPARE_REBUILD"),
              "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");

    // Another process on the same state sees the mode and the spare.
    const std::string dump = TreeDumpOf("data/spare_mode.json", state_);
    EXPECT_NE(dump.find("ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("ATTR_VALUE_DRIVE_TYPE_SPARE"), std::string::npos);

    // The mode in force sends nothing.
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Request(kPredictive).IsSuccess());
    EXPECT_TRUE(Commands("small").empty());

    ASSERT_TRUE(Request(kLegacy).IsSuccess());
    EXPECT_EQ(Commands("small"), (Commands_{"64", "63w", "50:0", "51w:0"}));
    EXPECT_FALSE(ControllerBit());
    EXPECT_TRUE(SimLogicalDrive(0, 0).spares.empty());
    EXPECT_EQ(SimLogicalDrive(0, 1).spares, (std::vector<std::uint16_t>{3}));
}

TEST_F(SpareMode, ArgumentErrorsSendNothing)
{
    const struct {
        const char* mode;
        const char* status;
    } cases[] = {
        {nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING"},
        {"ATTR_VALUE_SPARE_MODE_ROAMING", "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
        {"", "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
    };
    for (const auto& c : cases) {
        const Core::OperationReturn result = Request(c.mode);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_SPARE_MODE");
    }
    EXPECT_TRUE(Commands("small").empty());
}

TEST_F(SpareMode, AFailedParameterWriteChangesNothing)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x63), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn result = Request(kPredictive);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(Commands("small"), (Commands_{"64", "63w"}));
    EXPECT_FALSE(ControllerBit());
    EXPECT_EQ(Controller("1")->GetValueFor("ATTR_NAME_PREDICTIVE_SPARE_REBUILD"),
              "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED");

    // A stale attribute: the controller's bit decides, so asking for the
    // mode in force writes nothing.
    Controller("2")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"));
    ASSERT_TRUE(Request(kPredictive, "2").IsSuccess());
    EXPECT_EQ(Commands("large"), (Commands_{"64"}));
}

TEST_F(SpareMode, CapabilityMarksTheModeInForce)
{
    WriteSetSpareMode operation;
    EXPECT_EQ(ChoiceMarks(operation.GetCapability(Controller("1")), "ATTR_NAME_SPARE_MODE"),
              (std::vector<std::string>{std::string(kLegacy) + " default current", std::string(kPredictive)}));
    EXPECT_EQ(ChoiceMarks(operation.GetCapability(Controller("2")), "ATTR_NAME_SPARE_MODE"),
              (std::vector<std::string>{std::string(kLegacy) + " default", std::string(kPredictive) + " current"}));
}

TEST_F(SpareMode, FilterReasons)
{
    const char* enabled = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED";
    WriteSetSpareMode::SpareModeFilter filter;
    auto reason = [&filter](const Core::DevicePtr& controller) {
        const Core::FilterReturn answer = filter.Apply(controller);
        return answer.IsAvailable() ? std::string("-") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    };
    const Core::DevicePtr small = Controller("1");
    const Core::DevicePtr array = Find(small, "ATTR_VALUE_TYPE_ARRAY");
    EXPECT_EQ(reason(small), "-");

    // A spare standing in for a drive of an array with a RAID 0 volume, in
    // predictive mode.
    dynamic_cast<Schema::Array&>(*array).GetActiveSpareMap().SetDrive(3);
    EXPECT_EQ(reason(small), "-");
    small->SetAttribute(Core::NamedAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", enabled));
    EXPECT_EQ(reason(small), "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE");
    dynamic_cast<Schema::Array&>(*array).GetActiveSpareMap().ClearDrive(3);

    small->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ROAMING_SPARES_SUPPORTED", "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE"));
    array->SetAttribute(Core::NamedAttribute("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"));
    EXPECT_EQ(reason(small), "ATTR_VALUE_UNAVAILABLE_REASON_ROAMING_SPARE_ARRAY_HAS_RAID_0_DRIVE");
    array->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"));

    array->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"));
    EXPECT_EQ(reason(small), "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
    array->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_FALSE"));

    // Without logical drives only scripts may switch.
    small->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT", "0"));
    EXPECT_EQ(reason(small), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED");
    Schema::SetScriptingCapabilityMaskEnabled(true);
    EXPECT_EQ(reason(small), "-");

    small->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"));
    EXPECT_EQ(reason(small), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED");

    small->SetAttribute(Core::NamedAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                                             "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_FALSE"));
    EXPECT_EQ(reason(small), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
}

} // namespace
} // namespace Operations::Test
