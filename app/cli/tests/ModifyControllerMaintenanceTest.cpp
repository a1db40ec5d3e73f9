// Lockup, power mode, configuration clearing, the drives' creating-controller
// reads and manual rebuilds through the modify command.
#include "app/cli/tests/ModifyControllerFixture.h"
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/tests/CissRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using CliTest::Turn;
using testing::HasSubstr;

// Tests pair the text a modify line prints with the write opcodes the controller received, so a
// refusal has to leave the log without writes. ClearLog must run before the command being counted,
// because the log keeps growing. Effects are then confirmed by a new process's reading, through
// ControllerValue or the tree dump, or by the parameters StoredParameters fetches directly.
class ModifyControllerMaintenance : public CliTest::ModifyControllerFixture {
protected:
    // The controller's stored parameters, read past the command line.
    std::vector<std::uint8_t> StoredParameters(const std::string& adapter)
    {
        // Command 0x64 reads the structure that the 63 write changes. With 512 bytes in hand, a
        // comparison notices a change in any of them, not just in the flag's byte.
        return SimTest::ReadBmic(sim_->Path(adapter), 0x64, 512).data;
    }
};

TEST_F(ModifyControllerMaintenance, LockupNeedsTheOneFirmwareBuildAndThenSaysNothing)
{
    ClearLog();
    // The refusal comes before anything is sent, which the empty list of writes confirms.
    EXPECT_EQ(Begin("ctrl slot=1 modify lockup").output, "\nError: Cannot perform lockup on this controller\n\n");
    EXPECT_TRUE(Writes("slot1").empty());

    const Turn locked = Begin("ctrl slot=0 modify lockup");
    EXPECT_EQ(locked.output, "");
    EXPECT_EQ(locked.prompt, "");
    // One FA write is the whole effect checked: no question is asked and no text follows.
    EXPECT_EQ(Writes("slot0"), std::vector<std::string>{"FA"});
}

TEST_F(ModifyControllerMaintenance, PowerModeAsksUnlessItIsInForceOrForced)
{
    const Turn asked = Begin("ctrl slot=1 modify powermode=balanced");
    EXPECT_THAT(asked.prompt, HasSubstr("When the power mode is set to Balanced,\n"));
    EXPECT_EQ(Continue("y").output, "");
    // The command line's "balanced" is LOW_AUTOMATED in the attribute, and "minpower" below is
    // LOW.
    EXPECT_EQ(ControllerValue("1", "ATTR_NAME_POWER_MODE_CONFIGURED"), "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED");

    // Slot 0 is configured balanced already.
    EXPECT_EQ(Begin("ctrl slot=0 modify powermode=balanced").prompt, "");
    // This does change the mode, from balanced to minpower, so it is "forced" that keeps the
    // question away and not a mode already in force.
    const Turn forced = Begin("ctrl slot=0 modify powermode=minpower forced");
    EXPECT_EQ(forced.prompt, "");
    EXPECT_EQ(forced.output, "");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_POWER_MODE_CONFIGURED"), "ATTR_VALUE_POWER_MODE_LOW");
}

TEST_F(ModifyControllerMaintenance, ConfigurationDataIsClearedOnADriveOrAControllerOnly)
{
    ClearLog();
    EXPECT_EQ(Begin("ctrl slot=0 array a modify clearconfigdata").output,
              "\nError: The specified target must be a controller or physical drive.\n\n");
    EXPECT_TRUE(Writes("slot0").empty());
    EXPECT_EQ(Begin("ctrl slot=0 pd 1I:1:3 modify clearconfigdata").output, "");
    // The log was not cleared after the refused array line, so the single 6E also shows that the
    // refusal added nothing.
    EXPECT_EQ(Writes("slot0"), std::vector<std::string>{"6E"});
}

TEST_F(ModifyControllerMaintenance, ReadingDrivesCreatingControllerIsOneSwitchForTheWholeTree)
{
    EXPECT_EQ(Begin("ctrl slot=0 modify readpdctrlinfo=maybe").output,
              "\nError: Invalid parameters. readpdctrlinfo\n       Available options are:\n          on\n"
              "          off\n\n");
    EXPECT_EQ(Begin("ctrl slot=0 modify readpdctrlinfo=?").output, "Available options are:\n   on\n   off\n");

    // Runs a listing first, so that the drives are read under the switch as it stands, then looks
    // for the record's attribute on the first physical drive below slot 0. That slot must have at
    // least one drive, since the first is dereferenced.
    const auto recordRead = [this] {
        Begin("ctrl slot=0 show");
        return Below("0", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE").begin()->get()->HasAttribute("ATTR_NAME_RIS_VALID");
    };
    EXPECT_FALSE(recordRead());
    EXPECT_EQ(Begin("ctrl slot=0 modify readpdctrlinfo=on").output, "");
    // Each reading of a drive from now on reads its creation record; a new
    // process starts without.
    EXPECT_TRUE(recordRead());
    EXPECT_THAT(TreeDump(), testing::Not(HasSubstr("ATTR_NAME_RIS_VALID")));
}

TEST_F(ModifyControllerMaintenance, ManualRebuildModeChangesOnlyItsBit)
{
    const std::vector<std::uint8_t> before = StoredParameters("slot0");
    ClearLog();
    EXPECT_EQ(Begin("ctrl slot=0 modify rebuildmode=manual").output, "");
    EXPECT_EQ(Writes("slot0"), std::vector<std::string>{"63"});
    std::vector<std::uint8_t> expected = before;
    // The flag is bit 0x04 of byte 196: a byte of 0x01 would become 0x05. The rest of the expected
    // block stays as read before, so a write that disturbs a neighbouring setting fails the
    // comparison.
    expected.at(196) |= 0x04;
    EXPECT_EQ(StoredParameters("slot0"), expected);
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_CURRENT_REBUILD_MODE"), "ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL");

    // Read again by the target, the controller is in manual mode now.
    ClearLog();
    EXPECT_EQ(Begin("ctrl slot=0 modify rebuildmode=manual").output, "");
    EXPECT_TRUE(Writes("slot0").empty());
}

TEST_F(ModifyControllerMaintenance, AParametersStructureWithoutTheFlagIsNotWritten)
{
    // The answer now gives its own length as 196, which covers bytes 0 to 195. The flag's byte,
    // 196, lies just past the end, so the command must refuse rather than write it.
    sim_->machine().Faults().Arm(
        Sim::FaultTarget::Bmic(0x64, "slot0"),
        Sim::Fault::Rewrite(Sim::AnswerRewrite("CONTROLLER_PARAMETERS").Field("dwTotalStructureLength", 196), -1));
    ClearLog();
    EXPECT_EQ(Begin("ctrl slot=0 modify rebuildmode=manual").output,
              "\nError: This controller does not support changing the disable automatic rebuild \n"
              "       flag.\n\n");
    EXPECT_TRUE(Writes("slot0").empty());
}

TEST_F(ModifyControllerMaintenance, StartRebuildStartsWhatWaitsInManualModeOnly)
{
    ClearLog();
    // Slot 0 is not in manual mode, so the command stops with an error and sends nothing.
    EXPECT_EQ(Begin("ctrl slot=0 modify startrebuild").output,
              "\nError: This controller is not currently in manual rebuild mode.\n\n");
    EXPECT_TRUE(Writes("slot0").empty());

    EXPECT_EQ(Begin("ctrl slot=6 modify startrebuild").output, "");
    // Writes filters by adapter, so the log needs no second clearing: the one 13 belongs to slot
    // 6.
    EXPECT_EQ(Writes("slot6"), std::vector<std::string>{"13"});
    EXPECT_THAT(Operations::Test::ControllerInDump(TreeDump(), "6"),
                HasSubstr("ATTR_NAME_STATUS=\"ATTR_VALUE_STATUS_RECOVERING\""));
}

} // namespace
