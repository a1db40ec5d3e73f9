// Resetting and erasing a drive's monitor-and-performance statistics, and
// setting and clearing its predictive-failure mark in both copies of them.
#include "devicemodel/operations/maintenance/WriteModifyRIS.h"
#include "devicemodel/operations/tests/MaintenanceMachine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
constexpr const char* kOptions = "ATTR_NAME_MODIFY_RIS_OPTIONS";

class DriveStatistics : public MaintenanceMachine {
protected:
    // Drive 0x0123 of the second controller: its number needs the
    // request's drive-high byte.
    Core::DevicePtr StatisticsDrive() { return Drive(0x0123, "2"); }

    // Opcode, "w" for a write, the 32-bit address field and the 16-bit
    // target of each statistics command.
    Commands_ StatisticsCommands()
    {
        Commands_ sent;
        for (const Sim::CommandRecord& r : sim_->machine().Log().Entries()) {
            if (r.adapter != "statistics" || r.kind != Sim::RequestKind::Bmic || (r.opcode != 0xA0 && r.opcode != 0xF3))
                continue;
            char text[40];
            std::snprintf(text, sizeof text, "%02x%s %08x %04x", r.opcode, r.write ? "w" : "", r.target32, r.target16);
            sent.push_back(text);
        }
        return sent;
    }
};

TEST_F(DriveStatistics, APredictiveFailureMarkGoesIntoBothCopies)
{
    ASSERT_TRUE(StatisticsDrive());
    EXPECT_EQ(StatisticsDrive()->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    ASSERT_TRUE(Run<WriteModifyRIS>(StatisticsDrive(), {{kOptions, "ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL"}})
                    .IsSuccess());
    // The drive's low byte on top, the selector's low byte, its high byte;
    // the drive's high byte goes in the request's drive-high byte.
    EXPECT_EQ(StatisticsCommands(), (Commands_{"a0 23000200 0100", "a0 23000200 0100", "f3w 23000800 0100",
                                               "a0 23000800 0100", "a0 23010200 0100", "a0 23010200 0100",
                                               "f3w 23010800 0100", "a0 23010800 0100"}));
    BuildTree();
    EXPECT_EQ(StatisticsDrive()->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
    const std::string dump = TreeDumpOf(kDriveMaintenanceMachine, state_);
    EXPECT_EQ(DumpedDeviceAttribute(ControllerInDump(dump, "2"), "ATTR_NAME_DEVICE_NUMBER=\"291\"", "ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");

    ASSERT_TRUE(Run<WriteModifyRIS>(StatisticsDrive(),
                                    {{kOptions, "ATTR_VALUE_MODIFY_RIS_OPTIONS_CLEAR_PREDICTIVE_FAIL"}})
                    .IsSuccess());
    BuildTree();
    EXPECT_EQ(StatisticsDrive()->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
}

TEST_F(DriveStatistics, AFailedFirstPassSkipsTheSecond)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xF3), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn result =
        Run<WriteModifyRIS>(StatisticsDrive(), {{kOptions, "ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL"}});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_SCSI_COMMAND_STATUS"));
    EXPECT_EQ(StatisticsCommands().size(), 4u);
}

TEST_F(DriveStatistics, ResetAndEraseAndTheirArguments)
{
    ASSERT_TRUE(Run<WriteModifyRIS>(StatisticsDrive(), {{kOptions, "ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS"}})
                    .IsSuccess());
    ASSERT_TRUE(
        Run<WriteModifyRIS>(StatisticsDrive(), {{kOptions, "ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA"}}).IsSuccess());
    EXPECT_EQ(StatisticsCommands(), (Commands_{"a0w 23008400 0100", "a0w 23001000 0100"}));
    EXPECT_EQ(SimDrive(0x0123, 1).diagnostics.mnpStatistics[0], std::vector<std::uint8_t>(512, 0));

    const Core::OperationReturn missing = Run<WriteModifyRIS>(StatisticsDrive());
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_FALSE(missing.HasAttribute("ATTR_NAME_ARGUMENT_NAME"));
    const Core::OperationReturn unknown = Run<WriteModifyRIS>(StatisticsDrive(), {{kOptions, "ATTR_VALUE_NONE"}});
    EXPECT_EQ(unknown.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(unknown.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), kOptions);
    EXPECT_EQ(ChoiceMarks(WriteModifyRIS().GetCapability(StatisticsDrive()), kOptions),
              (std::vector<std::string>{"ATTR_VALUE_MODIFY_RIS_OPTIONS_RESET_ALL_MNP_STATISTICS",
                                        "ATTR_VALUE_MODIFY_RIS_OPTIONS_CLEAR_PREDICTIVE_FAIL default current",
                                        "ATTR_VALUE_MODIFY_RIS_OPTIONS_SET_PREDICTIVE_FAIL",
                                        "ATTR_VALUE_MODIFY_RIS_OPTIONS_ERASE_MNP_DATA"}));
}

} // namespace
} // namespace Operations::Test
