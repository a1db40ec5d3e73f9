// Fault injection, power mode and the raw identify read: the buffers they
// send, their argument checks, and what the simulated controller makes of
// them.
#include "devicemodel/operations/settings/ControllerTestAids.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using AidArguments = std::vector<std::pair<std::string, std::string>>;

// A controller that takes every command and keeps what each one carried.
class RecordingController : public Schema::ArrayController {
public:
    RecordingController() : ArrayController("recording", 32, 128, "r") {}

    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        auto& request = command.Request();
        const auto* data = static_cast<const std::uint8_t*>(request.data);
        sent.emplace_back(request.opcode, Bytes(data, data + request.dataLength));
        return true;
    }

    std::vector<std::pair<std::uint8_t, Bytes>> sent;
};

template <class Operation>
Core::OperationReturn RunOn(const Core::DevicePtr& device, const AidArguments& arguments)
{
    Core::DeviceOperationPtr operation(new Operation);
    for (const auto& [name, value] : arguments)
        operation->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
    return device->PerformOperation(operation);
}

Bytes LittleWords(std::initializer_list<std::uint32_t> words, std::size_t size)
{
    Bytes bytes(size, 0);
    std::size_t at = 0;
    for (std::uint32_t word : words) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
        at += 4;
    }
    return bytes;
}

TEST(InjectFault, BuffersFollowTheArguments)
{
    struct Case {
        AidArguments arguments;
        Bytes block;
    };
    const Case cases[] = {
        {{}, LittleWords({1, 0, 2}, 512)},
        {{{"ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR", " 12abc"},
          {"ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS", "+7"}},
         LittleWords({12, 7, 2}, 512)},
        {{{"ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR", "abc"}, {"ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS", "-1"}},
         LittleWords({0, 0xFFFFFFFF, 2}, 512)},
        {{{"ATTR_NAME_INJECT_FAULT_TYPE", "ATTR_VALUE_INJECT_FAULT_TYPE_INFINITE_LOOP"}}, LittleWords({1, 0, 1}, 512)},
    };
    for (const Case& c : cases) {
        auto* controller = new RecordingController;
        const Core::DevicePtr device(controller);
        EXPECT_TRUE(RunOn<WriteSetInjectFault>(device, c.arguments).IsSuccess());
        ASSERT_EQ(controller->sent.size(), 1u);
        EXPECT_EQ(controller->sent[0].first, 0xFA);
        EXPECT_EQ(controller->sent[0].second, c.block) << testing::PrintToString(c.arguments);
    }
}

TEST(InjectFault, UnknownTypeSendsNothing)
{
    auto* controller = new RecordingController;
    const Core::DevicePtr device(controller);
    const Core::OperationReturn result = RunOn<WriteSetInjectFault>(device, {{"ATTR_NAME_INJECT_FAULT_TYPE", "crash"}});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_INJECT_FAULT_TYPE");
    EXPECT_TRUE(controller->sent.empty());
}

TEST(PowerMode, SendsTheModeNumberAndRefusesOtherTexts)
{
    struct Case {
        const char* value;
        const char* status;
        Bytes block;
    };
    for (const Case& c : {Case{"ATTR_VALUE_POWER_MODE_LOW", "ATTR_VALUE_STATUS_SUCCESS", {1, 0, 0, 0}},
                          Case{"ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "ATTR_VALUE_STATUS_SUCCESS", {2, 0, 0, 0}},
                          Case{"ATTR_VALUE_POWER_MODE_PERFORMANT", "ATTR_VALUE_STATUS_SUCCESS", {4, 0, 0, 0}},
                          Case{"PERFORMANT", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", {}}}) {
        auto* controller = new RecordingController;
        const Core::DevicePtr device(controller);
        EXPECT_EQ(RunOn<WriteSetPowerMode>(device, {{"ATTR_NAME_POWER_MODE", c.value}}).GetValueFor("ATTR_NAME_STATUS"),
                  c.status);
        if (c.block.empty()) {
            EXPECT_TRUE(controller->sent.empty()) << c.value;
            continue;
        }
        ASSERT_EQ(controller->sent.size(), 1u);
        EXPECT_EQ(controller->sent[0], std::make_pair(std::uint8_t{0xEE}, c.block)) << c.value;
    }
    auto* controller = new RecordingController;
    const Core::DevicePtr device(controller);
    EXPECT_EQ(RunOn<WriteSetPowerMode>(device, {}).GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_POWER_MODE");
    EXPECT_TRUE(controller->sent.empty());
}

TEST(PowerMode, FilterAndOfferedModesFollowTheControllersSupport)
{
    const Core::DevicePtr controller(new RecordingController);
    const Core::FilterReturn refused = WriteSetPowerModeFilter().Apply(controller);
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_POWER_MODE_NOT_SUPPORTED");
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "The controller reports it does not support setting the power mode - "
              "(pIDControllerBuffer->pbFeaturesSupported[10] & (BIT0 | BIT1 | BIT2))");

    const Common::shared_ptr<Core::Capability> none = WriteSetPowerMode().GetCapability(controller);
    EXPECT_EQ(none->SubCapabilitiesBegin(), none->SubCapabilitiesEnd());
    controller->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_POWER_MODE_OPERATIONAL", "ATTR_VALUE_POWER_MODE_PERFORMANT"));
    Common::shared_ptr<Core::Capability> empty = WriteSetPowerMode().GetCapability(controller);
    ASSERT_NE(empty->SubCapabilitiesBegin(), empty->SubCapabilitiesEnd());
    EXPECT_TRUE(ChoiceMarks(empty, "ATTR_NAME_POWER_MODE").empty());
    for (const char* mode : {"LOW", "LOW_AUTOMATED", "PERFORMANT"})
        controller->SetAttribute(
            Core::NamedAttribute(std::string("ATTR_NAME_POWER_MODE_") + mode + "_SUPPORTED",
                                 std::string("ATTR_VALUE_POWER_MODE_") + mode + "_SUPPORTED_TRUE"));
    EXPECT_EQ(ChoiceMarks(WriteSetPowerMode().GetCapability(controller), "ATTR_NAME_POWER_MODE"),
              (std::vector<std::string>{"ATTR_VALUE_POWER_MODE_LOW", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED default",
                                        "ATTR_VALUE_POWER_MODE_PERFORMANT current"}));
}

// The first controller of the default machine.
class SimulatedTestAids : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        state_ = SimTest::FreshStateDirectory();
        OpenMachine(Sim::DefaultMachinePath(), state_);
        controller_ = Controller("1");
        ASSERT_TRUE(controller_);
    }

    std::string IdentifyHex()
    {
        Interface::SysMod::SenseControllerCommand<Interface::SysMod::IdentifyControllerTrait> identify(0);
        Core::OperationReturn result;
        if (!Interface::SysMod::ExecuteBmicAndReportFailure(identify, controller_, result))
            return "failed";
        return BytesToHexText(identify.Data().Bytes(), identify.Data().Size(), "");
    }

    std::string state_;
    Core::DevicePtr controller_;
};

TEST_F(SimulatedTestAids, IdentifyReadGivesTheControllersAnswerInHex)
{
    const Core::OperationReturn result =
        Run<ReadBMICData>(controller_, {{"ATTR_NAME_BMIC_COMMAND", "anything at all"}});
    ASSERT_TRUE(result.IsSuccess());
    const std::string hex = result.GetValueFor("ATTR_NAME_BMIC_DATA");
    EXPECT_EQ(hex.size(), 1024u);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(hex, IdentifyHex());

    const Core::OperationReturn missing = Run<ReadBMICData>(controller_);
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_BMIC_COMMAND");
    EXPECT_FALSE(missing.HasAttribute("ATTR_NAME_BMIC_DATA"));
}

TEST_F(SimulatedTestAids, AnArmedFaultSilencesTheControllerOnTimeUntilARestart)
{
    ASSERT_TRUE(
        Run<WriteSetInjectFault>(controller_, {{"ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR", "30"}}).IsSuccess());
    sim_->clock().Advance(29 * 1000);
    EXPECT_NE(IdentifyHex(), "failed");
    sim_->clock().Advance(1000);
    // The request runs out its time-out and fails; so does the operation.
    EXPECT_EQ(IdentifyHex(), "failed");
    const Core::OperationReturn silent = Run<ReadBMICData>(controller_, {{"ATTR_NAME_BMIC_COMMAND", "x"}});
    EXPECT_FALSE(silent.IsSuccess());
    EXPECT_FALSE(silent.HasAttribute("ATTR_NAME_BMIC_DATA"));

    OpenMachine(Sim::DefaultMachinePath(), state_);
    controller_ = Controller("1");
    ASSERT_TRUE(controller_);
    EXPECT_NE(IdentifyHex(), "failed");
}

TEST_F(SimulatedTestAids, ConfiguredPowerModePersistsAndAFailedFaultCommandKeepsItsStatus)
{
    ASSERT_TRUE(
        Run<WriteSetPowerMode>(controller_, {{"ATTR_NAME_POWER_MODE", "ATTR_VALUE_POWER_MODE_LOW"}}).IsSuccess());
    const std::string dump = ControllerInDump(TreeDumpOf(Sim::DefaultMachinePath(), state_), "1");
    EXPECT_NE(dump.find("ATTR_NAME_POWER_MODE_CONFIGURED=\"ATTR_VALUE_POWER_MODE_LOW\""), std::string::npos);

    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xFA), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn failed = Run<WriteSetInjectFault>(controller_, {});
    EXPECT_FALSE(failed.IsSuccess());
    EXPECT_EQ(failed.GetValueFor("ATTR_NAME_SCSI_COMMAND_STATUS"), "4");
}

} // namespace
} // namespace Operations::Test
