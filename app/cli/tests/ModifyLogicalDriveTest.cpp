// The modify groups that change one logical drive in place (label, number,
// size, level and strip), the caching pair's parameters and the array and
// controller maintenance groups, through the executor.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "app/startup/LibraryStartup.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// The answer to a query for either command limit, read or write. The refusal of a bad value ends
// with the same block, so both are checked against this one text.
const char kCommandLimitRange[] = "\nAvailable options are:\n   Max: 64\n   Min: 0\n\n";

// The base for most tests here, on a machine whose logical drives carry labels such as Beta, Gamma
// and Delta. The move and split fixtures further down build on it.
class ModifyVolumes : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        // The command line's process enables the maintenance writes (the
        // rescan, the refresh) through the report library's start-up.
        VWDCOMMON::EnableDiagnosticOperations();
        StartOn("app/cli/tests/data/modify_volume_machine.json");
    }

    // An attribute of the logical drive with that label, as a new process
    // reads the controller in `slot`.
    std::string VolumeInNewProcess(const std::string& slot, const std::string& label, const std::string& name)
    {
        // Narrows a fresh dump in steps: the controller in the slot, the device whose text holds
        // the label, then the attribute. Going by label keeps the lookup valid when a command
        // changes the drive's number or array.
        return Operations::Test::DumpedDeviceAttribute(Operations::Test::ControllerInDump(TreeDump(), slot),
                                                       "ATTR_NAME_LOGICAL_DRIVE_NAME=\"" + label + "\"", name);
    }
};

// Frames a message as the command line prints it: "Invalid array" becomes a blank line, "Error:
// Invalid array" and another blank line. It does not wrap, so longer messages are written out in
// the tests with their line breaks.
std::string ModifyErrorText(const std::string& message)
{
    return "\nError: " + message + "\n\n";
}

TEST_F(ModifyVolumes, ALongLabelWarnsOncePerDriveAndIsShortenedByTheController)
{
    // 65 characters is one more than the 64 that are kept, the smallest label that gets cut.
    const std::string label(65, 'L');
    const Turn turn = Begin("ctrl slot=0 array A ld all modify logicaldrivelabel=" + label);
    const std::string warning = "Warning: The logicaldrivelabel specified has been truncated. Use the \"modify "
                                "logicaldrivelabel\" command to modify it.\n";
    // Array A holds two logical drives, so "ld all" warns twice and the shortened label is then
    // found twice. The warning does not stop the change; the result is 0.
    EXPECT_EQ(turn.output, warning + warning);
    EXPECT_EQ(turn.result, 0);
    // The closing quote belongs to the searched text, so a label stored with all 65 characters
    // would not match.
    EXPECT_EQ(CountInDump("0", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"" + label.substr(0, 64) + "\""), 2);

    // Within the limit nothing is said.
    EXPECT_EQ(Begin("ctrl slot=0 ld 3 modify logicaldrivelabel=" + label.substr(0, 64)).output, "");
}

TEST_F(ModifyVolumes, RenumberingRefusesBadNumbersLeftoversAndSeveralTargets)
{
    // The upper bound depends on the controller: 33 is one too many in slot 0, 65 in slot 2. A
    // value without a leading digit gets the same range message, and a second parameter is refused
    // even though raid is a modify parameter of its own.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"ctrl slot=0 ld 1 modify number=33", "Value must be between 1 and 32"},
        {"ctrl slot=0 ld 1 modify number=abc", "Value must be between 1 and 32"},
        {"ctrl slot=2 ld 1 modify number=65", "Value must be between 1 and 64"},
        {"ctrl slot=0 ld 1 modify number=2 raid=5", "Syntax error at \"raid\""},
        {"ctrl slot=0 array A ld all modify number=2", "Must specify only one device for this operation."},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, ModifyErrorText(c.error)) << c.line;
        EXPECT_NE(turn.result, 0) << c.line;
    }
}

// Together with the refusals above this fixes how the number is read: "abc" has no digit to start
// with and is refused, while "9abc" counts as 9.
TEST_F(ModifyVolumes, RenumberingGivesTheControllerTheZeroBasedNumber)
{
    // The number is read up to its first non-digit.
    const Turn turn = Begin("ctrl slot=0 ld 4 modify number=9abc");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    // The user counts from 1 and the controller from 0, so the 9 that was typed is stored as 8.
    EXPECT_EQ(VolumeInNewProcess("0", "Delta", "ATTR_NAME_DRIVE_NUMBER"), "8");
}

// A query changes nothing and so needs no warning; a real size is asked about first and applied
// only after "y".
TEST_F(ModifyVolumes, ExtensionAsksUnlessQueriedAndExtends)
{
    const Turn query = Begin("ctrl slot=0 ld 2 modify size=?");
    EXPECT_EQ(query.prompt, "");
    EXPECT_NE(query.output.find("Available options are:"), std::string::npos) << query.output;

    const std::string before = VolumeInNewProcess("0", "Beta", "ATTR_NAME_USEABLE_BLOCKS");
    const Turn asked = Begin("ctrl slot=0 ld 2 modify size=max");
    EXPECT_EQ(asked.prompt, "Warning: Extension may not be supported on certain operating systems.\n"
                            "         Performing extension on these operating systems can cause data to\n"
                            "         become inaccessible. See ARVO documentation for details. Continue?\n"
                            "         (y/n) ");
    const Turn extended = Continue("y");
    EXPECT_EQ(extended.output, "");
    EXPECT_EQ(extended.result, 0);
    // Compared as numbers, since as text "9" would sort after "10". An attribute that was not
    // found would come back as an empty string, and stoull would throw on it.
    EXPECT_GT(std::stoull(VolumeInNewProcess("0", "Beta", "ATTR_NAME_USEABLE_BLOCKS")), std::stoull(before));
}

// Beta holds 50 GiB (104,857,600 blocks); below 261 GB sizes are laid out in
// whole cylinders of 8,160 blocks, so it grows to 12,851 cylinders at least:
// 104,864,160 blocks, 51,203.2 MiB.
TEST_F(ModifyVolumes, TheShownMinimumExtendsAndASizeBelowItIsRefusedBeforeAnythingIsSent)
{
    const Turn query = Begin("ctrl slot=0 ld 2 modify size=?");
    // The minimum is shown in whole units: 51,203.2 MiB is cut to 51203. The user can only type
    // back what is shown, so that cut value has to be accepted below.
    EXPECT_NE(query.output.find("   Min: 51203 (Units in MB)\n"), std::string::npos) << query.output;

    // Cleared after the query, so that the two empty lookups below speak for the refused command
    // alone.
    sim_->machine().Log().Clear();
    // 51202 is more than the 51,200 MiB the drive holds now, yet it is refused because it lies
    // below the minimum shown. "forced" skips the question, not this check.
    const Turn refused = Begin("ctrl slot=0 ld 2 modify size=51202 forced");
    // Only the first sentence is compared. The search for the blank line starts at 1, past the
    // leading newline, and whatever follows the sentence is cut off.
    EXPECT_EQ(refused.output.substr(0, refused.output.find("\n\n", 1)),
              "\nError: \"size=51202\" is not a valid option for logicaldrive 2");
    EXPECT_NE(refused.result, 0);
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x51).empty());
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x54).empty());

    // Taken literally, 51203 MiB is 51,203 × 2,048 = 104,863,744 blocks, 416 short of the 12,851
    // cylinders. The typed minimum must still lead to the full cylinder count, which the last
    // check confirms.
    const Turn extended = Begin("ctrl slot=0 ld 2 modify size=51203 forced");
    EXPECT_EQ(extended.output, "");
    EXPECT_EQ(extended.result, 0);
    EXPECT_EQ(VolumeInNewProcess("0", "Beta", "ATTR_NAME_USEABLE_BLOCKS"), "104864160");
}

// A fraction typed after the shown minimum is cut to it, and still grows.
TEST_F(ModifyVolumes, AFractionAfterTheShownMinimumExtends)
{
    // Uncut, 51203.5 MiB would be 104,864,768 blocks, 608 past the 12,851 cylinders. The expected
    // size is exactly the one that plain 51203 gives.
    const Turn extended = Begin("ctrl slot=0 ld 2 modify size=51203.5 forced");
    EXPECT_EQ(extended.output, "");
    EXPECT_EQ(extended.result, 0);
    EXPECT_EQ(VolumeInNewProcess("0", "Beta", "ATTR_NAME_USEABLE_BLOCKS"), "104864160");
}

TEST_F(ModifyVolumes, MigrationChangesTheLevel)
{
    const Turn turn = Begin("ctrl slot=0 ld 4 modify raid=6");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    // Success prints nothing, so the new level is read back from a fresh dump to show that the
    // migration reached the controller.
    EXPECT_EQ(VolumeInNewProcess("0", "Delta", "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_6");
}

TEST_F(ModifyVolumes, TheOldStripeSizeNameWarnsAndStillMigrates)
{
    // The old name only adds a warning; the command runs on without a question. The 256 is in KiB,
    // which makes 256 × 1,024 / 512 = 512 blocks in the check below.
    const Turn turn = Begin("ctrl slot=0 ld 5 modify stripesize=256");
    EXPECT_EQ(turn.output, "Warning: stripesize is deprecated. Use stripsize instead.\n");
    EXPECT_EQ(turn.result, 0);
    // The strip is kept in 512-byte blocks.
    EXPECT_EQ(VolumeInNewProcess("0", "Epsilon", "ATTR_NAME_STRIPE_SIZE"), "512");
}

// The controller moves the data drive by drive; the progress shown is the
// part of the volume moved: nothing yet, on a machine that holds its work.
TEST_F(ModifyVolumes, AStripChangeJustStartedShowsNothingDone)
{
    // An ASSERT, because the "show" below has a progress to report only if this change was
    // accepted and started.
    ASSERT_EQ(Begin("ctrl slot=0 ld 5 modify stripsize=256").result, 0);
    const Turn shown = Begin("ctrl slot=0 ld 5 show");
    EXPECT_NE(shown.output.find("Transforming, 0.00% complete"), std::string::npos) << shown.output;
}

// Gamma is a RAID 5 volume, and RAID 0 has no redundancy for a spare to restore. Once the last
// protected volume gives up its level, the array's spares have no use left, hence the question.
TEST_F(ModifyVolumes, MigratingTheLastProtectedVolumeBesideASpareAsks)
{
    const Turn asked = Begin("ctrl slot=0 ld 3 modify raid=0");
    EXPECT_EQ(asked.prompt, "Warning: Please note any spare(s) assigned to this array will become unassigned\n"
                            "         drive(s) after the logical drive migration has completed. Continue?\n"
                            "         (y/n)");
    EXPECT_EQ(Continue("n").output, "");
    // The level is read back after "n": the question has to come before the change, and declining
    // must leave RAID 5 in place.
    EXPECT_EQ(VolumeInNewProcess("0", "Gamma", "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_5");
}

TEST_F(ModifyVolumes, AFullStripeTooLargeForTheTransformationMemoryIsRefusedBeforeAnythingIsSent)
{
    // Clears what start-up logged. The refusal has to come from what is already known about the
    // controller, so the migration command must not show up afterwards.
    sim_->machine().Log().Clear();
    const Turn turn = Begin("ctrl slot=1 ld 1 modify stripsize=128");
    EXPECT_EQ(turn.output, "\nError: The logical drive full stripe size exceeds the transformation\n"
                           "       capabilities of this controller. Migration is not be available for this \n"
                           "       logical drive or its parent array.\n\n");
    EXPECT_NE(turn.result, 0);
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x51).empty());
}

// Logical drive 4 of slot 1 has lost a drive of its mirror.
TEST_F(ModifyVolumes, ADegradedVolumeIsNeitherMigratedNorExtended)
{
    const Turn migrate = Begin("ctrl slot=1 ld 4 modify raid=0");
    EXPECT_EQ(migrate.output, "\nError: The logical drive is in a state which prevents this operation from\n"
                              "       completing. Use the \"show\" command for more information.\n\n");
    const Turn extend = Begin("ctrl slot=1 ld 4 modify size=max");
    // size=max asks about operating systems on a healthy drive. Here the prompt stays empty, so
    // the state of the drive is checked before the question is put.
    EXPECT_EQ(extend.prompt, "");
    EXPECT_EQ(extend.output, "\nError: This operation is not supported with the current configuration. Use the \n"
                             "       \"show\" command on devices to show additional details about the\n"
                             "       configuration.\n"
                             "       Reason: Array is transforming\n\n");
}

TEST_F(ModifyVolumes, CacheVolumeParameters)
{
    // Write-back over a RAID 0 cache volume is asked about, unless forced.
    const Turn asked = Begin("ctrl slot=3 ld 1 modify writepolicy=writeback");
    EXPECT_EQ(asked.prompt, "Warning: Specifying the writeback cache write policy when using a RAID 0 cache \n"
                            "         volume could result in data loss in the event of failure of the cache \n"
                            "         volume. Continue? (y/n)");
    // After "n" the same change is entered with "forced". It then goes through in one turn, with
    // neither prompt nor output.
    EXPECT_EQ(Continue("n").output, "");
    const Turn forced = Begin("ctrl slot=3 ld 1 modify writepolicy=writeback forced");
    EXPECT_EQ(forced.prompt, "");
    EXPECT_EQ(forced.output, "");
    EXPECT_EQ(forced.result, 0);
    EXPECT_EQ(CountInDump("3", "ATTR_NAME_CACHE_WRITE_POLICY=\"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK\""), 2);

    // A query asks nothing and changes nothing.
    const Turn query = Begin("ctrl slot=3 ld 2 modify maxlureadcmds=?");
    EXPECT_EQ(query.prompt, "");
    EXPECT_EQ(query.output, kCommandLimitRange);
    EXPECT_EQ(query.result, 0);

    // The same parameter and value were accepted on logical drive 1. What is refused here is the
    // target, a logical drive without a cache volume.
    const Turn plain = Begin("ctrl slot=3 ld 3 modify writepolicy=writeback");
    EXPECT_EQ(plain.output, ModifyErrorText("The selected logical drive does not have a cache LUN."));
}

// Logical drive 6 of the default machine's slot 1 is the cache volume of
// logical drive 2.
class CacheLunOnDefaultMachine : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("platform/sim/machines/default.json");
    }

    // The command limits of the caching-parameters changes sent since the
    // log was cleared: write limit, read limit.
    std::vector<std::pair<int, int>> LimitsSent()
    {
        // Keeps the order in which the changes were sent. Reads are left out, and so are records
        // with 12 bytes or fewer, because the read limit is taken from index 12. In each pair the
        // write limit (index 11) comes first.
        std::vector<std::pair<int, int>> sent;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0xC0))
            if (record.write && record.dataHead.size() > 12)
                sent.emplace_back(record.dataHead[11], record.dataHead[12]);
        return sent;
    }
};

TEST_F(CacheLunOnDefaultMachine, TheCommandLimitsAreOfferedWithTheirRangeAndSetAsAsked)
{
    const Turn query = Begin("ctrl slot=1 ld 6 modify maxluwritecmds=?");
    EXPECT_EQ(query.output, kCommandLimitRange);
    EXPECT_EQ(query.result, 0);

    // The cases run on one machine and build on each other. The first sets the read limit to 10,
    // with the write limit still 0; the second sends that 10 along with its new write limit of 64.
    // Reordering them would change the expected pairs.
    const struct {
        const char* parameters;
        std::vector<std::pair<int, int>> sent;
    } accepted[] = {
        {"maxlureadcmds=10", {{0, 10}}},
        // The limit not given keeps its value.
        {"maxluwritecmds=64", {{64, 10}}},
        {"writepolicy=writethrough maxluwritecmds=5 maxlureadcmds=0", {{5, 0}}},
    };
    for (const auto& c : accepted) {
        // The log is cleared for each case, so the comparison below also shows that exactly one
        // change was sent, even when three parameters are given together.
        sim_->machine().Log().Clear();
        const Turn turn = Begin(std::string("ctrl slot=1 ld 6 modify ") + c.parameters);
        EXPECT_EQ(turn.output, "") << c.parameters;
        EXPECT_EQ(turn.result, 0) << c.parameters;
        EXPECT_EQ(LimitsSent(), c.sent) << c.parameters;
    }

    // Out of range or not a plain number: refused in words the user typed,
    // before anything is sent.
    for (const char* value : {"65", "-1", "1e1"}) {
        sim_->machine().Log().Clear();
        const Turn turn = Begin(std::string("ctrl slot=1 ld 6 modify maxlureadcmds=") + value);
        EXPECT_EQ(turn.output, std::string("\nError: \"maxlureadcmds=") + value +
                                   "\" is not a valid option for logicaldrive 6\n" + kCommandLimitRange)
            << value;
        EXPECT_EQ(turn.result, 3) << value;
        EXPECT_TRUE(LimitsSent().empty()) << value;
    }
}

TEST_F(ModifyVolumes, DriveWriteCacheIsAskedForWhenEnabledAndKept)
{
    const Turn asked = Begin("ctrl slot=3 modify drivewritecache=enable");
    // Only the beginning and the end of this long warning are compared; the wording in between is
    // left open.
    EXPECT_TRUE(asked.prompt.starts_with("Warning: Without the proper safety precautions, use of write cache"))
        << asked.prompt;
    EXPECT_TRUE(asked.prompt.ends_with("unless these precautions are followed.\n         Continue? (y/n) "))
        << asked.prompt;
    const Turn enabled = Continue("y");
    EXPECT_EQ(enabled.output, "");
    EXPECT_EQ(enabled.result, 0);
    EXPECT_EQ(CountInDump("3", "ATTR_NAME_DRIVE_WRITE_CACHE=\"ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED\""), 1);

    // Turning the cache off needs no confirmation, so the question depends on the value and not on
    // the parameter alone.
    EXPECT_EQ(Begin("ctrl slot=3 modify drivewritecache=disable").prompt, "");
}

TEST_F(ModifyVolumes, RescanAndRefreshReachTheController)
{
    sim_->machine().Log().Clear();
    const Turn rescan = Begin("ctrl slot=3 modify pdrescan");
    EXPECT_EQ(rescan.output, "");
    // The rescan prints nothing on success, so the log is the only evidence. Both commands have to
    // be sent; one alone does not pass.
    EXPECT_FALSE(sim_->machine().Log().Bmic(0x98).empty());
    EXPECT_FALSE(sim_->machine().Log().Bmic(0x99).empty());

    // Only an array still marked by a drive failure needs its volumes taken
    // up again; the device model says why this one does not.
    const Turn refresh = Begin("ctrl slot=3 array A modify ldrefresh");
    EXPECT_EQ(refresh.output, "\nError: This operation is not supported with the current configuration. Use the \n"
                              "       \"show\" command on devices to show additional details about the\n"
                              "       configuration.\n"
                              "       Reason: Array status ok\n\n");
}

TEST_F(ModifyVolumes, ConsolidationAsksAndGathersTheGaps)
{
    // The target type is checked before the question: a logical drive gets the error at once, with
    // an empty prompt.
    const Turn wrongTarget = Begin("ctrl slot=1 ld 2 modify consolidatespace");
    EXPECT_EQ(wrongTarget.prompt, "");
    EXPECT_EQ(wrongTarget.output, ModifyErrorText("The specified target must be an array."));

    const Turn asked = Begin("ctrl slot=1 array B modify consolidatespace");
    EXPECT_TRUE(asked.prompt.ends_with("until the process is\n         finished.\n         \n         Contiue(y/n)?"))
        << asked.prompt;
    const Turn gathered = Continue("y");
    EXPECT_EQ(gathered.output, "");
    // 10 GiB is 10 × 2,097,152 = 20,971,520 blocks of 512 bytes, the offset at which the second
    // volume has to start once the gap is closed.
    EXPECT_EQ(gathered.result, 0);
    // The second volume now follows the first directly (10 GiB per drive).
    EXPECT_EQ(CountInDump("1", "ATTR_NAME_DATA_OFFSET=\"20971520\""), 1);
}

class LogicalDriveMove : public ModifyVolumes {
protected:
    // An attribute of the array that holds the logical drive, as a new
    // process reads the controller in `slot`; "drives" gives the array's
    // data-drive association (array numbers and letters follow the order of
    // the volumes, the drives stay).
    std::string ArrayOfVolumeInNewProcess(const std::string& slot, const std::string& label,
                                          const std::string& name = "drives")
    {
        const std::string controller = Operations::Test::ControllerInDump(TreeDump(), slot);
        const std::size_t volume = controller.find("ATTR_NAME_LOGICAL_DRIVE_NAME=\"" + label + "\"");
        // An unknown label gives an empty string, which callers have to rule out before comparing
        // two results, since two empty strings are equal.
        if (volume == std::string::npos)
            return "";
        // Searches backwards from the volume for the nearest opening array tag, which is the array
        // that encloses it. With no such tag before the volume, rfind gives npos and substr
        // throws.
        const std::string array = controller.substr(controller.rfind("<ATTR_VALUE_TYPE_ARRAY>", volume));
        if (name != "drives")
            return Operations::Test::DumpedDeviceAttribute(array, "<ATTR_VALUE_TYPE_ARRAY>", name);
        // Cuts out the association's text from its opening tag up to the closing one. Two volumes
        // share an array when these texts are equal.
        const std::size_t from = array.find("<Association name=\"ASSOCIATION_DATA_DRIVE\">");
        return from == std::string::npos ? "" : array.substr(from, array.find("</Association>", from) - from);
    }
};

// The general question for a move. Moving the last volume of an array into another array asks a
// different one, about the array that disappears.
const char kMoveQuestion[] = "Warning: Moving a logical drive is a time-consuming operation. It may take a\n"
                             "         long time to complete. Continue (y/n)?";

TEST_F(LogicalDriveMove, ToAnotherArrayNamedInLowerCase)
{
    // Logical drive 1 lies in array A, so the query offers only B: the drive's own array is no
    // destination.
    const Turn query = Begin("ctrl slot=0 ld 1 modify newarray=?");
    EXPECT_EQ(query.output, "Available options are:\n   array B\n");

    // Gamma's array is remembered by its drives before the move. Afterwards Alpha must report the
    // same drives, whatever letter the array then has.
    const std::string arrayB = ArrayOfVolumeInNewProcess("0", "Gamma");
    ASSERT_FALSE(arrayB.empty());
    const Turn asked = Begin("ctrl slot=0 ld 1 modify newarray=b");
    EXPECT_EQ(asked.prompt, kMoveQuestion);
    const Turn moved = Continue("y");
    EXPECT_EQ(moved.output, "");
    EXPECT_EQ(moved.result, 0);
    EXPECT_EQ(ArrayOfVolumeInNewProcess("0", "Alpha"), arrayB);
}

// Gamma is the only volume in array B, so moving it away deletes B. The warning about that takes
// the place of the general question.
TEST_F(LogicalDriveMove, TheLastVolumeOfItsArrayAsksAboutTheArrayFirst)
{
    const Turn asked = Begin("ctrl slot=0 ld 3 modify newarray=a");
    EXPECT_EQ(asked.prompt, "Warning: Array B will be deleted as soon as the move operation is started.  The\n"
                            "         physical drives assigned to this array will be in a transient state\n"
                            "         will not be available until the move operation completes. Continue\n"
                            "         (y/n)?");
    EXPECT_EQ(Continue("n").output, "");
    // Declining leaves the array alone: Gamma is still in an array labelled B.
    EXPECT_EQ(ArrayOfVolumeInNewProcess("0", "Gamma", "ATTR_NAME_ARRAY_LABEL"), "B");
}

TEST_F(LogicalDriveMove, OntoNewDrivesOfAnotherType)
{
    const Turn types = Begin("ctrl slot=0 ld 3 modify drivetype=?");
    EXPECT_EQ(types.output, "Available options are:\n   ss_sas\n   sas\n");

    // The range names three drives, and drivetype narrows the choice instead of naming a
    // destination. The same logical drive as in the test above gets the general question here,
    // because it moves onto new drives and not into an existing array.
    const Turn asked = Begin("ctrl slot=0 ld 3 modify drives=3I:3:1-3I:3:3 drivetype=ss_sas");
    EXPECT_EQ(asked.prompt, kMoveQuestion);
    const Turn moved = Continue("y");
    EXPECT_EQ(moved.output, "");
    EXPECT_EQ(moved.result, 0);
    // The interface is read from the array that now holds Gamma, so the check shows that the
    // volume sits on the solid-state drives.
    EXPECT_EQ(ArrayOfVolumeInNewProcess("0", "Gamma", "ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_SAS_SSD");
}

TEST_F(LogicalDriveMove, Refusals)
{
    const char kOneDestination[] = "\nError: Either an existing array must be specified using the 'newarray=' option,\n"
                                   "       or a list of unassigned physical drive must be specified using the\n"
                                   "       'drives=' option.\n\n";
    // A move takes exactly one destination, in whichever order the parameters stand. "newarray=2"
    // together with drives gets this message and not "Invalid array", so the count of destinations
    // is checked before the array's name. drivetype alone names no destination at all.
    const struct {
        const char* line;
        std::string output;
    } cases[] = {
        {"ctrl slot=0 ld 1 modify drives=2I:2:4 newarray=b", kOneDestination},
        {"ctrl slot=0 ld 1 modify newarray=2 drives=2I:2:4", kOneDestination},
        {"ctrl slot=0 ld 1 modify drivetype=sas", kOneDestination},
        {"ctrl slot=0 ld 1 modify newarray=d", ModifyErrorText("Invalid array")},
        // Ten data drives: the count has two digits, and predictive spare
        // activation adds its note on a line of its own.
        {"ctrl slot=2 ld 1 modify drives=2I:2:1",
         "\nError: The number of physical drives you may select is constrained by the\n"
         "       existing logical drive configuration to 10 drive(s).\n"
         "       Note that predictive failure drive(s) cannot be used if the controller\n"
         "       is in Predictive Spare Activation mode\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        // All refusals come before the question; nobody is asked to confirm a move that cannot
        // start.
        EXPECT_EQ(turn.prompt, "") << c.line;
        EXPECT_NE(turn.result, 0) << c.line;
    }
}

// Splitting and joining are offered only offline.
class SplitMirrorCommand : public ModifyVolumes {
protected:
    void SetUp() override
    {
        ModifyVolumes::SetUp();
        // This switch is set through a free function and not on the fixture's machine, so TearDown
        // has to turn it off again or it would still be on for tests that run later in the same
        // process.
        Schema::SetOfflineCapabilityMaskEnabled(true);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the switch, then the base fixture.
        Schema::SetOfflineCapabilityMaskEnabled(false);
        ModifyVolumes::TearDown();
    }

    // A backup made by splitting shows up as a hidden volume, so this count tells how many backups
    // exist. It is read from a fresh dump.
    int HiddenVolumesInNewProcess(const std::string& slot)
    {
        return CountInDump(slot, "ATTR_NAME_IS_VOLUME_HIDDEN=\"ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE\"");
    }
};

// An array that has not been split has no backup to remirror, roll back or activate, so one action
// is offered. A known but unsuitable action is refused with the same list.
TEST_F(SplitMirrorCommand, AMirrorOffersOnlyTheSplitWithBackup)
{
    const Turn query = Begin("ctrl slot=4 array A splitmirror action=?");
    EXPECT_EQ(query.output, "\nAvailable options are:\n   splitwithbackup\n\n");
    EXPECT_EQ(query.result, 0);

    const Turn refused = Begin("ctrl slot=4 array A splitmirror action=rollback");
    EXPECT_EQ(refused.output, "\nError: Invalid parameters.\"action\"\n\n\n"
                              "\nAvailable options are:\n   splitwithbackup\n\n");
    EXPECT_NE(refused.result, 0);

    const Turn wrongTarget = Begin("ctrl slot=4 ld 1 splitmirror action=splitwithbackup");
    EXPECT_EQ(wrongTarget.output, ModifyErrorText("The specified target must be an array."));
}

TEST_F(SplitMirrorCommand, ABackupIsMadeHiddenAndRemirrored)
{
    const Turn asked = Begin("ctrl slot=4 array A splitmirror action=splitwithbackup");
    EXPECT_TRUE(asked.prompt.starts_with("Warning: Please note that any spare drives assigned to this array will"))
        << asked.prompt;
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_EQ(HiddenVolumesInNewProcess("4"), 0);

    // The declined command is over, so the split is started again. The log is cleared between
    // question and answer, which leaves only what the "y" sends.
    Begin("ctrl slot=4 array A splitmirror action=splitwithbackup");
    sim_->machine().Log().Clear();
    const Turn split = Continue("y");
    EXPECT_EQ(split.output, "");
    EXPECT_EQ(split.result, 0);
    EXPECT_FALSE(sim_->machine().Log().Bmic(0x5E).empty());
    EXPECT_EQ(HiddenVolumesInNewProcess("4"), 1);

    // The choice of actions follows the state of the array: now that a backup exists, the split is
    // gone from the list and the three ways of ending it appear.
    const Turn actions = Begin("ctrl slot=4 array A splitmirror action=?");
    EXPECT_EQ(actions.output, "\nAvailable options are:\n   remirror (default value)\n   rollback\n"
                              "   activate backup\n\n");
    const Turn remirrored = Begin("ctrl slot=4 array A splitmirror action=remirror");
    EXPECT_EQ(remirrored.output, "");
    EXPECT_EQ(HiddenVolumesInNewProcess("4"), 0);
    // The array that held the backup is gone as well, not merely its hidden volume.
    EXPECT_EQ(CountInDump("4", "<ATTR_VALUE_TYPE_ARRAY>"), 3);
}

TEST_F(SplitMirrorCommand, ABackupIsRolledBackOrActivated)
{
    // Both mirrors are split first, forced so that no question interrupts. The ASSERT stops the
    // test here, since the steps below need a backup for each array.
    for (const char* array : {"A", "B"})
        ASSERT_EQ(
            Begin(std::string("ctrl slot=4 array ") + array + " splitmirror action=splitwithbackup forced").output, "");
    ASSERT_EQ(HiddenVolumesInNewProcess("4"), 2);
    // B first: the fate of A's backup letters the arrays after it anew.
    EXPECT_EQ(Begin("ctrl slot=4 array B splitmirror action=activatebackup").output, "");
    EXPECT_EQ(Begin("ctrl slot=4 array A splitmirror action=rollback").output, "");
    // The two actions end differently for the data, yet neither may leave a hidden volume behind.
    EXPECT_EQ(HiddenVolumesInNewProcess("4"), 0);
}

TEST_F(SplitMirrorCommand, APlainSplitIsJoinedAgain)
{
    const Turn split = Begin("ctrl slot=5 array A splitmirror action=splitwithbackup");
    // In slot 4 the same action asks about spare drives first; here it runs through without a
    // question.
    EXPECT_EQ(split.prompt, "");
    EXPECT_EQ(split.output, "");
    // The half that was split off counts as an array of its own. Joining takes the slot from two
    // arrays back to one, which the last check confirms.
    EXPECT_EQ(CountInDump("5", "<ATTR_VALUE_TYPE_ARRAY>"), 2);

    const Turn joined = Begin("ctrl slot=5 array A splitmirror action=remirror");
    EXPECT_EQ(joined.output, "");
    EXPECT_EQ(joined.result, 0);
    EXPECT_EQ(CountInDump("5", "<ATTR_VALUE_TYPE_ARRAY>"), 1);
}

} // namespace
