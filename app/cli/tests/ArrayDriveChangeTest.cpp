// "modify drives=" on an array through the executor: the drive list turned
// into a shrink, an expansion, a move or a replacement, the queries and the
// questions.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "app/startup/LibraryStartup.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// Array A of slot 0 has three SAS data drives (1I:1:1-1I:1:3); 2I:2:4-2I:2:8
// are like unassigned SAS drives, 3I:3:1-3I:3:3 SAS SSDs; array B keeps a
// spare.
class ArrayDriveChange : public CliTest::ConfigCommandFixture {
protected:
    // Each test starts again from the machine file, so a change made by one test does not reach
    // the next.
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        VWDCOMMON::EnableDiagnosticOperations();
        StartOn("app/cli/tests/data/modify_volume_machine.json");
    }

    // The array's data-drive association as a new process reads it.
    std::string ArrayDrivesInNewProcess(const std::string& volumeLabel)
    {
        // The volume is found by its label, and the search then runs backwards to the nearest
        // array tag before it, which opens the array that holds the volume. The text returned runs
        // from the data-drive association up to its closing tag, so spare drives listed in other
        // associations are not mistaken for data drives.
        const std::string controller = Operations::Test::ControllerInDump(TreeDump(), "0");
        const std::size_t volume = controller.find("ATTR_NAME_LOGICAL_DRIVE_NAME=\"" + volumeLabel + "\"");
        if (volume == std::string::npos)
            return "";
        const std::string array = controller.substr(controller.rfind("<ATTR_VALUE_TYPE_ARRAY>", volume));
        const std::size_t from = array.find("<Association name=\"ASSOCIATION_DATA_DRIVE\">");
        return from == std::string::npos ? "" : array.substr(from, array.find("</Association>", from) - from);
    }

    // The prefix and the closing quote fence in the number, so asking for "1" does not match drive
    // "11". Empty association text gives false, so a check that a drive is absent means something
    // only beside one that finds a drive in the same array.
    static bool Holds(const std::string& association, const char* drive)
    {
        return association.find(std::string(",PD:") + drive + "\"") != std::string::npos;
    }
};

TEST_F(ArrayDriveChange, TheSameDrivesInAnotherOrderChangeNothing)
{
    // Cleared so that commands sent while the machine started do not count. The move test expects
    // the same opcode in the log after a real change, so an empty result here shows that the
    // reordered list was not sent as one.
    sim_->machine().Log().Clear();
    const Turn turn = Begin("ctrl slot=0 array A modify drives=1I:1:3,1I:1:2,1I:1:1");
    EXPECT_EQ(turn.output, "\nError: No changes to the current array configuration have been made.\n\n");
    EXPECT_NE(turn.result, 0);
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x54).empty());
}

TEST_F(ArrayDriveChange, FewerDrivesShrinkTheArray)
{
    const Turn turn = Begin("ctrl slot=0 array A modify drives=1I:1:1,1I:1:2");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    // The third drive stays transient while the data leaves it.
    const std::string drives = ArrayDrivesInNewProcess("Alpha");
    // Drives 0 and 1 are 1I:1:1 and 1I:1:2. Finding them also proves that the association was
    // read, which gives the check for the missing drive 2 its weight.
    EXPECT_TRUE(Holds(drives, "0") && Holds(drives, "1")) << drives;
    EXPECT_FALSE(Holds(drives, "2")) << drives;
}

TEST_F(ArrayDriveChange, MoreDrivesExpandTheArray)
{
    // Four drives against the present three, with all three old ones kept, make this an expansion;
    // the added 2I:2:4 is drive 11 in the dump.
    const Turn turn = Begin("ctrl slot=0 array A modify drives=1I:1:1,1I:1:2,1I:1:3,2I:2:4 forced");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_TRUE(Holds(ArrayDrivesInNewProcess("Alpha"), "11"));
}

TEST_F(ArrayDriveChange, AsManyOtherDrivesMoveTheArray)
{
    // The query offers the array's own drives, marked as current, and then the unassigned SAS
    // drives. The SAS SSDs are unassigned too but are not offered, since no drive type was named.
    const Turn query = Begin("ctrl slot=0 array A modify drives=?");
    EXPECT_EQ(query.output, "Available options are:\n"
                            "   physicaldrive 1I:1:1 (current value)\n"
                            "   physicaldrive 1I:1:2 (current value)\n"
                            "   physicaldrive 1I:1:3 (current value)\n"
                            "   physicaldrive 2I:2:4\n   physicaldrive 2I:2:5\n   physicaldrive 2I:2:6\n"
                            "   physicaldrive 2I:2:7\n   physicaldrive 2I:2:8\n");

    sim_->machine().Log().Clear();
    // The range stands for three drives, as many as the array has and none of them its own, so the
    // data moves to drives 11, 12 and 13.
    const Turn moved = Begin("ctrl slot=0 array A modify drives=2I:2:4-2I:2:6");
    EXPECT_EQ(moved.output, "");
    EXPECT_EQ(moved.result, 0);
    EXPECT_FALSE(sim_->machine().Log().Bmic(0x54).empty());
    const std::string drives = ArrayDrivesInNewProcess("Alpha");
    EXPECT_TRUE(Holds(drives, "11") && Holds(drives, "12") && Holds(drives, "13")) << drives;
}

// A move keeps the drive type; onto SSDs it fails and the replacement runs.
TEST_F(ArrayDriveChange, AnotherDriveTypeReplacesTheArray)
{
    const Turn types = Begin("ctrl slot=0 array A modify drivetype=?");
    EXPECT_EQ(types.output, "Available options are:\n   ss_sas\n   sas\n");
    // A type that the query did not offer is refused with result 3, and the error repeats the list
    // of valid types.
    const Turn shingled = Begin("ctrl slot=0 array A modify drivetype=sata_smr_dm");
    EXPECT_EQ(shingled.output,
              "\nError: Invalid drive type specified.\n\nAvailable options are:\n   ss_sas\n   sas\n");
    EXPECT_EQ(shingled.result, 3);

    // Three drives for three, as in the move test, but of another type. The new data drives are
    // 16, 17 and 18.
    const Turn replaced = Begin("ctrl slot=0 array A modify drives=3I:3:1-3I:3:3 drivetype=ss_sas");
    EXPECT_EQ(replaced.output, "");
    EXPECT_EQ(replaced.result, 0);
    const std::string drives = ArrayDrivesInNewProcess("Alpha");
    EXPECT_TRUE(Holds(drives, "16") && Holds(drives, "17") && Holds(drives, "18")) << drives;
}

TEST_F(ArrayDriveChange, AnArrayWithSparesAsksUnlessSparesAreNamed)
{
    // Array B has a spare and the line says nothing about spares, so the command stops at a
    // question before changing anything.
    const Turn asked = Begin("ctrl slot=0 array B modify drives=2I:2:4-2I:2:6");
    EXPECT_EQ(asked.prompt, "Warning: The \"spares=\" keyword may be used to designate drives you wish to be\n"
                            "         added or preserved as spares, otherwise any spare(s) assigned to this \n"
                            "         array will become unassigned drive(s) after the array replacement.\n"
                            "         \n"
                            "         Continue? (y/n) ");
    // The refusal must leave the array as it was, because the next command starts from the same
    // state and expects drive 11 to arrive only then.
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_FALSE(Holds(ArrayDrivesInNewProcess("Gamma"), "11"));

    // Even "none" counts as naming the spares: the question is not asked and the same drive list
    // goes through.
    const Turn named = Begin("ctrl slot=0 array B modify drives=2I:2:4-2I:2:6 spares=none");
    EXPECT_EQ(named.prompt, "");
    EXPECT_EQ(named.output, "");
    EXPECT_TRUE(Holds(ArrayDrivesInNewProcess("Gamma"), "11"));
}

TEST_F(ArrayDriveChange, Refusals)
{
    // The texts are compared whole, including the echoed command line, where "ctrl" comes back as
    // "controller" and the drive names in lower case. A drive type alone is not enough without a
    // drive list, and "raid" is not accepted beside one here.
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"ctrl slot=0 array A modify drivetype=sas",
         "\nError: No drive list (drives=xxx) was supplied with the command.\n\n"},
        {"ctrl slot=0 array A modify drives=2I:2:4-2I:2:6 raid=5",
         "\nCommand Line Entered: \n   controller slot=0 array A modify drives=2i:2:4-2i:2:6 raid=5\n\n"
         "Error: \"raid\"  See help for usage.\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        // Any non-zero result will do; the line is printed on failure to show which case broke.
        EXPECT_NE(turn.result, 0) << c.line;
    }
}

} // namespace
