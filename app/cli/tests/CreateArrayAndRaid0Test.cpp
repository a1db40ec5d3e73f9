// "create type=arrayr0" through the executor: the drives the operation
// offers, the exposed-drive question, the drive limit, and a failed run
// reported instead of passing in silence.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// Controller Q's unassigned drives by interface, as the operation offers
// them.
const char kRaid0SasOptions[] = "\n\"drives\" Available options are:\n\nSAS\n   physicaldrive 1I:1:3\n"
                                "   physicaldrive 1I:1:4\n   physicaldrive 1I:1:5\n   physicaldrive 1I:1:6\n"
                                "   physicaldrive 2I:2:1\n\n";

// Slot 2 of this machine is controller Q. The tests rely on its starting state of one array, whose
// drives are not on offer, next to a set of unassigned drives.
class CreateArrayAndRaid0 : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine_pq.json");
    }
};

// The range 1I:1:3-1I:1:5 names three drives. Each must end up in an array of its own with one
// RAID 0 logical drive, rather than all three in a single array.
TEST_F(CreateArrayAndRaid0, EachDriveBecomesARaid0ArrayThatANewProcessSees)
{
    const Turn turn = Begin("ctrl slot=2 create type=arrayr0 drives=1I:1:3-1I:1:5");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.result, 0);
    // Four arrays are the one Q starts with and the three new ones. The RAID 0 count stays at
    // three because the array that was there before has another level.
    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_ARRAY>"), 4);
    EXPECT_EQ(CountInDump("2", "<Attribute ATTR_NAME_RAID=\"ATTR_VALUE_RAID_0\" />"), 3);
}

TEST_F(CreateArrayAndRaid0, QueriesAndRefusalsCreateNothing)
{
    // The cases run one after another on the same machine, with no reset in between. A case that
    // created something or left a drive type or drive list behind would therefore change the
    // drives offered to the next one.
    const struct {
        const char* line;
        std::string output;
    } cases[] = {
        {"ctrl slot=2 create type=arrayr0 drives=? drivetype=?",
         "\n\"drives\" Available options are:\n\nSolid State SAS\n   physicaldrive 1I:1:9\n   physicaldrive 1I:1:10\n"
         "\nSAS\n   physicaldrive 1I:1:3\n   physicaldrive 1I:1:4\n   physicaldrive 1I:1:5\n   physicaldrive 1I:1:6\n"
         "   physicaldrive 2I:2:1\n\nSATA\n   physicaldrive 1I:1:7\n   physicaldrive 1I:1:8\n\n"
         "\nAvailable options are:\n   sas\n   ss_sas\n   sata\n\n"},
        // A word that names no interface is refused; the query still
        // answers, with no group of that interface.
        {"ctrl slot=2 create type=arrayr0 drivetype=disk drives=?",
         "\nError: Invalid parameters. disk\n\n\n\"drives\" Available options are:\n\n"},
        // The SATA drives are left out in silence; nothing remains.
        {"ctrl slot=2 create type=arrayr0 drivetype=sas drives=1I:1:7,1I:1:8",
         std::string("\nError: No valid drives specified.\n\n") + kRaid0SasOptions},
        // Drives of an array are not offered.
        {"ctrl slot=2 create type=arrayr0 drives=1I:1:1",
         "\nError: No valid drives specified.\n\n"
         "\n\"drives\" Available options are:\n\nSolid State SAS\n   physicaldrive 1I:1:9\n   physicaldrive 1I:1:10\n"
         "\nSAS\n   physicaldrive 1I:1:3\n   physicaldrive 1I:1:4\n   physicaldrive 1I:1:5\n   physicaldrive 1I:1:6\n"
         "   physicaldrive 2I:2:1\n\nSATA\n   physicaldrive 1I:1:7\n   physicaldrive 1I:1:8\n\n"},
        {"ctrl slot=2 create type=arrayr0 drives=1I:1:12", "\nError: Invalid drive(s) specified\n\n"},
        {"ctrl slot=2 array a create type=arrayr0 drives=1I:1:3",
         "\nError: This operation is not supported with the current configuration. Use the \n       \"show\" "
         "command on devices to show additional details about the\n       configuration.\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
    }
    // The machine's log covers all the cases above. Command 0x51 is the one whose failure makes a
    // creation fail in the test further down, so its absence shows that nothing was even
    // attempted.
    EXPECT_EQ(sim_->machine().Log().Bmic(0x51).size(), 0u);
}

// Drive 1I:1:3 raises no question when it is used without 2I:2:1, as in the first test, so it is
// 2I:2:1 that brings up the warning. One exposed drive in the list is enough to hold back the
// whole command.
TEST_F(CreateArrayAndRaid0, AnExposedDriveAsksFirstAndNoKeepsTheController)
{
    const Turn asked = Begin("ctrl slot=2 create type=arrayr0 drives=1I:1:3,2I:2:1");
    EXPECT_EQ(asked.prompt, "Warning: One or more selected drive are currently exposed to the OS. This\n         "
                            "action will cause the physical drive(s) to be removed from the\n         operating "
                            "system. Continue? (y/n)");
    // Begin has stopped at the question, and Continue supplies the answer to that same pending
    // command. It must come before another Begin.
    const Turn declined = Continue("n");
    EXPECT_EQ(declined.output, "\nError: Array not created.\n\n");
    EXPECT_EQ(declined.result, 3);
    EXPECT_EQ(sim_->machine().Log().Bmic(0x51).size(), 0u);

    // Forced, nothing is asked; the declined run left no drive behind on
    // the reused operation, so only the one named now becomes an array.
    EXPECT_EQ(Begin("ctrl slot=2 create type=arrayr0 drives=1I:1:4 forced").output, "");
    // Two arrays are the original and the one for 1I:1:4. Had the two declined drives stayed on
    // the operation, the count would be four.
    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_ARRAY>"), 2);
}

TEST_F(CreateArrayAndRaid0, AFailedRunIsReported)
{
    // The fault has to be armed before the command starts, because the creation runs within Begin
    // without a question in between.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51, "q"), Sim::Fault::CommandStatus(4));
    const Turn turn = Begin("ctrl slot=2 create type=arrayr0 drives=1I:1:3");
    EXPECT_EQ(turn.output, "\nError: This command did not complete properly. Please check your configuration \n"
                           "       for possible hardware or configuration problems. Use the \"show\" command \n"
                           "       on devices to show additional details about the configuration.\n\n");
    EXPECT_EQ(turn.result, 3);
    // The array count is back at its starting value of one, so the failed run left no partly built
    // array.
    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_ARRAY>"), 1);
}

// A separate machine whose slot 4 has space for just two more logical drives, which makes the
// limit reachable with three drives.
class CreateArrayAndRaid0Limit : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_create_machine.json");
    }
};

TEST_F(CreateArrayAndRaid0Limit, AsManyDrivesAsTheControllerHasRoomForAndNoMore)
{
    // Room for two more logical drives.
    EXPECT_EQ(
        Begin("ctrl slot=4 create type=arrayr0 drives=1I:1:1-1I:1:3").output,
        "\nError: The number of drives specified exceeds the maximum number of drives per \n       array for this "
        "controller which is 2\n\n");
    // Three drives against a limit of two are refused as a whole. The command does not go ahead
    // with the first two, so no creating command reaches the controller.
    EXPECT_EQ(sim_->machine().Log().Bmic(0x51).size(), 0u);
    EXPECT_EQ(Begin("ctrl slot=4 create type=arrayr0 drives=1I:1:1-1I:1:2").output, "");
    // Exactly at the limit the creation goes through, with one logical drive for each of the two
    // drives; the refused attempt adds nothing to the count.
    EXPECT_EQ(CountInDump("4", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 2);
}

} // namespace
