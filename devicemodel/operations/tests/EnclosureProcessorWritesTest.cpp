// Changing an enclosure processor's configuration mode and zoning on the
// simulated host bus adapter's processors: the command blocks, what a new
// machine reads back, the offered values and the refused ones.
#include "devicemodel/operations/create/ReadSEPSettings.h"
#include "devicemodel/operations/settings/SEPSettingWrites.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using Lines = std::vector<std::string>;

class EnclosureProcessorWrites : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        state_ = SimTest::FreshStateDirectory();
        OpenMachineWithEnclosures(Sim::DefaultMachinePath(), state_);
    }

    Core::DevicePtr Rear() { return Find(root_, "ATTR_VALUE_TYPE_SEP", "ATTR_NAME_PRODUCT_ID", "SXB12 ENCL      "); }
    Core::DevicePtr Front() { return Find(root_, "ATTR_VALUE_TYPE_SEP", "ATTR_NAME_PRODUCT_ID", "SXB24 ENCL G2   "); }

    std::vector<std::uint8_t> LastWriteCdb()
    {
        const auto writes = sim_->machine().Log().Find(
            [](const Sim::CommandRecord& r) { return r.kind == Sim::RequestKind::Scsi && r.opcode == 0x27; });
        return writes.empty() ? std::vector<std::uint8_t>() : writes.back().cdb;
    }

    std::string state_;
};

TEST_F(EnclosureProcessorWrites, ModeAndZoningChangePersistAndReadBack)
{
    ASSERT_TRUE(Rear() && Front());
    ASSERT_TRUE(
        Run<WriteSetSEPConfigurationMode>(Rear(), {{"ATTR_NAME_CONFIGURATION_MODE", "ATTR_VALUE_CONFIGURATION_MODE_5"}})
            .IsSuccess());
    EXPECT_EQ(LastWriteCdb(), (std::vector<std::uint8_t>{0x27, 0, 5, 0, 0, 0, 0x10, 0, 0, 0}));
    ASSERT_TRUE(Run<WriteSetSEPZoning>(Front(), {{"ATTR_NAME_ENABLE_SEP_ZONING", "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE"}})
                    .IsSuccess());
    EXPECT_EQ(LastWriteCdb(), (std::vector<std::uint8_t>{0x27, 0, 2, 0, 0, 0, 0x10, 0, 0, 0}));
    EXPECT_EQ(Front()->GetValueFor("ATTR_NAME_ENABLE_SEP_ZONING"), "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE");

    // A machine started anew from the saved state reads the new settings.
    OpenMachineWithEnclosures(Sim::DefaultMachinePath(), state_);
    ASSERT_TRUE(Run<ReadSEPConfigurationMode>(Rear()).IsSuccess());
    ASSERT_TRUE(Run<ReadSEPZoning>(Front()).IsSuccess());
    EXPECT_EQ(Rear()->GetValueFor("ATTR_NAME_NVRAM_CONFIGURATION_MODE"), "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_5");
    EXPECT_EQ(Front()->GetValueFor("ATTR_NAME_ENABLE_SEP_ZONING"), "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE");
    EXPECT_EQ(ChoiceMarks(WriteSetSEPConfigurationMode().GetCapability(Rear()), "ATTR_NAME_CONFIGURATION_MODE")[5],
              "ATTR_VALUE_CONFIGURATION_MODE_5 current");
}

TEST_F(EnclosureProcessorWrites, MissingOrUnknownValuesSendNothing)
{
    sim_->machine().Log().Clear();
    struct Case {
        Core::OperationReturn result;
        const char* status;
        const char* argument;
    };
    const Case cases[] = {
        {Run<WriteSetSEPConfigurationMode>(Rear()), "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
         "ATTR_NAME_CONFIGURATION_MODE"},
        {Run<WriteSetSEPConfigurationMode>(Rear(),
                                           {{"ATTR_NAME_CONFIGURATION_MODE", "ATTR_VALUE_CONFIGURATION_MODE_8"}}),
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_CONFIGURATION_MODE"},
        {Run<WriteSetSEPZoning>(Front()), "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_ENABLE_SEP_ZONING"},
        {Run<WriteSetSEPZoning>(Front(), {{"ATTR_NAME_ENABLE_SEP_ZONING", "on"}}), "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_ENABLE_SEP_ZONING"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.GetValueFor("ATTR_NAME_STATUS"), c.status);
        EXPECT_EQ(c.result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.argument);
    }
    EXPECT_TRUE(LastWriteCdb().empty());
    EXPECT_NE(Front()->GetValueFor("ATTR_NAME_ENABLE_SEP_ZONING"), "on");
}

TEST_F(EnclosureProcessorWrites, ARefusedCommandReportsItsSenseAndKeepsTheAttribute)
{
    const std::string before = Front()->GetValueFor("ATTR_NAME_ENABLE_SEP_ZONING");
    sim_->machine().Faults().Arm(Sim::FaultTarget::Scsi(0x27), Sim::Fault::CheckCondition(0x05, 0x24, 0x00));
    const Core::OperationReturn refused =
        Run<WriteSetSEPZoning>(Front(), {{"ATTR_NAME_ENABLE_SEP_ZONING", "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE"}});
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_SCSI_ASC"), "36");
    EXPECT_EQ(Front()->GetValueFor("ATTR_NAME_ENABLE_SEP_ZONING"), before);
}

TEST_F(EnclosureProcessorWrites, OfferedWhereTheReadsAreWithTheStoredStateCurrent)
{
    EXPECT_EQ(WriteSetSEPZoningFilter().Apply(Rear()).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    EXPECT_TRUE(WriteSetSEPConfigurationModeFilter().Apply(Rear()).IsAvailable());
    EXPECT_TRUE(WriteSetSEPZoningFilter().Apply(Front()).IsAvailable());

    // Nothing stored yet: mode 0 default and current; zoning off current,
    // on the default.
    const Core::DevicePtr bare = Front();
    bare->RemoveAttribute("ATTR_NAME_ENABLE_SEP_ZONING");
    bare->RemoveAttribute("ATTR_NAME_NVRAM_CONFIGURATION_MODE");
    EXPECT_EQ(ChoiceMarks(WriteSetSEPZoning().GetCapability(bare), "ATTR_NAME_ENABLE_SEP_ZONING"),
              (Lines{"ATTR_VALUE_ENABLE_SEP_ZONING_TRUE default", "ATTR_VALUE_ENABLE_SEP_ZONING_FALSE current"}));
    const Lines modes = ChoiceMarks(WriteSetSEPConfigurationMode().GetCapability(bare), "ATTR_NAME_CONFIGURATION_MODE");
    ASSERT_EQ(modes.size(), 8u);
    EXPECT_EQ(modes[0], "ATTR_VALUE_CONFIGURATION_MODE_0 default current");
    bare->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_NVRAM_CONFIGURATION_MODE", "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_7"));
    const Lines seventh =
        ChoiceMarks(WriteSetSEPConfigurationMode().GetCapability(bare), "ATTR_NAME_CONFIGURATION_MODE");
    EXPECT_EQ(seventh[0], "ATTR_VALUE_CONFIGURATION_MODE_0 default");
    EXPECT_EQ(seventh[7], "ATTR_VALUE_CONFIGURATION_MODE_7 current");
}

} // namespace
} // namespace Operations::Test
