// The "create" command's logical-drive branch through the executor: what it
// refuses before the create operation runs, the questions it asks, and what
// a new process sees of the drive it made.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "platform/sim/CommandLog.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// Controller Q: a mirror on 1I:1:1-2, SAS drives of 300 GB (1I:1:3-5) and
// 320 GB (1I:1:6), SATA drives (1I:1:7-8), two SAS SSDs (1I:1:9-10).
const char kCreateOnQ[] = "ctrl slot=2 create type=logicaldrive ";

// Each test gets its own run on the PQ machine: SetUp loads it, Begin enters a typed command line
// and returns its output, open question and result, and Continue answers that question. What
// reached the controller is judged from the machine's command log, and what was stored from
// CountInDump, which gives a new process's view.
class CreateCommand : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine_pq.json");
    }

    // Counts the 0x51 commands logged by the whole machine, without regard to slot. The tests here
    // do not clear the log, so the number is a running total and a later check includes the writes
    // of earlier commands.
    std::size_t ConfigurationWrites() { return sim_->machine().Log().Bmic(0x51).size(); }
};

TEST_F(CreateCommand, ThreeDrivesBecomeARaid5DriveOfTheSizeTypedThatANewProcessSees)
{
    // At 2048 blocks to the megabyte, 2048 MB is 4194304 blocks and 2049 MB would be 4196352, so
    // the block count below tells a cut fraction from a rounded one.
    const Turn turn = Begin(std::string(kCreateOnQ) + "drives=1I:1:3-1I:1:5 raid=5 size=2048.9");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.result, 0);
    // The new array and the logical drive on it go out in a single write.
    EXPECT_EQ(ConfigurationWrites(), 1u);
    // The closing quote is part of the search text, so a longer value that merely begins with
    // ATTR_VALUE_RAID_5 cannot match.
    EXPECT_EQ(CountInDump("2", "<Attribute ATTR_NAME_RAID=\"ATTR_VALUE_RAID_5\" />"), 1);
    // 2048 MB (4194304 blocks) down to whole stripes, on the drive and the
    // system's disk: the fraction was cut, not rounded up to 2049 MB.
    EXPECT_EQ(CountInDump("2", "<Attribute ATTR_NAME_USEABLE_BLOCKS=\"4194240\" />"), 2);
}

// Runs a table of bad lines against one machine and compares each message in full, line wrapping
// included.
TEST_F(CreateCommand, RefusalsSendNothing)
{
    // The first row does contain type=logicaldrive but is refused because raid=5 stands before it;
    // the second lacks it altogether. In the size=1.5 row the number is well formed but is cut to
    // 1 MB, below the minimum of 16. That message speaks of array B because the mirror already
    // holds letter A.
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"ctrl slot=2 create raid=5 type=logicaldrive",
         "\nError: Expecting \"type=logicaldrive\" | \"type=ldcache\" | \"type=arrayr0\"\n\n"},
        {"ctrl slot=2 create drives=1I:1:7",
         "\nError: Expecting \"type=logicaldrive\" | \"type=ldcache\" | \"type=arrayr0\"\n\n"},
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:7,1I:1:8 size=1g",
         "\nError: Syntax error at \"1g\", expecting numeric characters (implied size is MB).\n\n"},
        // The fraction is checked before it is dropped, and the size named as typed.
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:7,1I:1:8 size=1.5g",
         "\nError: Syntax error at \"1.5g\", expecting numeric characters (implied size is\n       MB).\n\n"},
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:7,1I:1:8 size=a.5",
         "\nError: Syntax error at \"a.5\", expecting numeric characters (implied size is\n       MB).\n\n"},
        // Whole megabytes are checked against the range, the size named as typed.
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:7,1I:1:8 size=1.5",
         "\nError: \"size=1.5\" is not a valid option for array B\n\nAvailable options are:\n   Max: 614400 (Units "
         "in MB)\n   Min: 16 (Units in MB)\n\n"},
        // The old name wins; the new one beside it is a leftover.
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:7,1I:1:8 stripesize=64 stripsize=128",
         "Warning: stripesize is deprecated. Use stripsize instead.\n\nCommand Line Entered: \n   controller slot=2 "
         "create type=logicaldrive drives=1i:1:7,1i:1:8 stripesize=64 stripsize=128\n\nError: \"stripsize\"  See "
         "help for usage.\n\n"},
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:6,1I:1:7",
         "\nError: The array could not be created because drives of differing types were\n       specified (e.g. you "
         "can't mix sas, sata, solid state sas (ss_sas), or\n       solid state sata (ss_sata) etc). Use the "
         "\"drivetype\" parameter to\n       specify drive type.\n\n"},
        {"ctrl slot=2 array a create type=logicaldrive drivetype=sas",
         "\nError: If you target an array when creating a logical drive, you cannot specify\n       any physical drive "
         "parameters. This is because the logical drive will be\n       created using the physical drives contained "
         "in the array.\n\n"},
        {"ctrl slot=2 ld 1 create type=logicaldrive",
         "\nError: The specified target must either be a controller or an array.\n\n"},
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:7,1I:1:8 volatileencryptionkeys=?",
         "\nError: Encryption not supported.\n\n"},
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:7,1I:1:8 volatileencryptionkeys=yes",
         "\nError: Invalid parameters. volatileencryptionkeys\n\n       Available options are:\n          on\n "
         "         off\n\n\n"},
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:7,1I:1:8 ssdoverprovisioningoptimization=?",
         "\nError: Overprovisioning optimization is not supported on this controller.\n\n"},
    };
    // The rows share one machine with no reset between them. Many name 1I:1:7 and 1I:1:8, which
    // works only as long as no earlier row has used those drives.
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
    // Checked once for the whole table, so a failure here does not tell which row wrote.
    EXPECT_EQ(ConfigurationWrites(), 0u);
}

// The declined rows come first and the forced creation last, because that one really takes its
// drives and adds a write.
TEST_F(CreateCommand, ADeclinedQuestionSendsNothingAndForcedAsksNone)
{
    // The first row pairs a 300 GB drive with a 320 GB one, which would waste 20 GB. The second is
    // asked because of the rapid parity method, not because of the drives, which are equal in
    // size.
    const struct {
        const char* line;
        const char* prompt;
    } cases[] = {
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:5,1I:1:6",
         "Warning: To avoid wasting drive capacity, select physical drives that are the\n         same size for the "
         "new "
         "array. Continue (y/n)?"},
        {"ctrl slot=2 create type=logicaldrive drives=1I:1:3-1I:1:5 raid=5 parityinitializationmethod=rapid",
         "Warning: The new drive will not be available to the operating system until the \n         parity "
         "initialization process completes.  The array's physical drives \n         will be overwritten as part of the "
         "parity initialization process. Any \n         existing data will be lost.\n         \n         "
         "Continue(y/n)?"},
        // The controller whose configuration is disabled.
        {"ctrl slot=3 create type=logicaldrive drives=1I:1:3,1I:1:4",
         "Warning: Any previously existing data on the logical drive may not be valid or \n         recoverable. "
         "Continue? (y/n) "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Begin(c.line).prompt, c.prompt) << c.line;
        // Answers the question that the Begin just above left open, so the two calls must stay
        // together. Declining is no error: the result is 0 with no output, where a refused line
        // gives 3.
        const Turn declined = Continue("n");
        EXPECT_EQ(declined.output, "") << c.line;
        EXPECT_EQ(declined.result, 0) << c.line;
    }
    // Must stay ahead of the forced command: the log is not cleared, so the count of 1 further
    // down relies on zero here.
    EXPECT_EQ(ConfigurationWrites(), 0u);

    // The same unequal pair as in the first row, now accepted without a question.
    const Turn forced = Begin("ctrl slot=2 create type=logicaldrive drives=1I:1:5,1I:1:6 forced");
    EXPECT_EQ(forced.prompt, "");
    EXPECT_EQ(forced.output, "");
    EXPECT_EQ(ConfigurationWrites(), 1u);
}

TEST_F(CreateCommand, TheAcceleratorAndAnArrayTargetReachTheNewDrive)
{
    EXPECT_EQ(Begin(std::string(kCreateOnQ) + "drives=1I:1:7,1I:1:8 raid=1 arrayaccelerator=disable").output, "");
    // An array target supplies its own physical drives, so the line names none. The setting is
    // spelled caching here and arrayaccelerator above, and both spellings must end in the same
    // attribute.
    EXPECT_EQ(Begin("ctrl slot=2 array a create type=logicaldrive size=1024 caching=disable").output, "");
    // One match for each new drive; the mirror's existing drive must not show up as disabled.
    EXPECT_EQ(CountInDump("2", "ATTR_NAME_ARRAY_ACCELERATOR=\"ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED\""), 2);
    // The drive already on the mirror plus the two made here.
    EXPECT_EQ(CountInDump("2", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 3);
}

} // namespace
