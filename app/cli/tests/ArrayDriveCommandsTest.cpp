// Arrays grown by "add drives=" and shrunk by "remove drives=" through the
// executor: the checks of each drive, the count rules of the controller, the
// questions of mirrored levels, and what a new process sees afterwards.
#include "app/cli/tests/ArrayCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// The controller command that rewrites a volume onto a changed drive set:
// one per logical drive of the array.
const std::uint8_t kVolumeRelayoutOpcode = 0x54;
// Kept in the quoted form in which the dump writes an attribute, so that counting this text in a
// dump counts the unassigned drives.
const char kUnassignedRole[] = "ATTR_NAME_DRIVE_TYPE=\"ATTR_VALUE_DRIVE_TYPE_UNASSIGNED\"";

// The tests read sent_ as the number of volume rewrites. Because there is one such command per
// logical drive, an accepted change gives the number of volumes on the array, however many drives
// were named, and a refused or declined one gives 0.
class ArrayDriveCommands : public CliTest::ArrayCommandFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so without the call nothing that the base fixture
        // prepares would exist.
        ArrayCommandFixture::SetUp();
        // From here on sent_ follows the relayout opcode; counting starts before a test issues its
        // first command.
        StartCounting(kVolumeRelayoutOpcode);
    }
};

// Array A of slot 0 carries two logical drives, so the expected 2 stands for two volumes and not
// for the two drives added. The shrink test below shows the difference: it takes one drive from
// the same array and also expects 2.
TEST_F(ArrayDriveCommands, TwoDrivesGrowARaid5ArrayOnEachOfItsVolumes)
{
    const Turn added = Run("ctrl slot=0 array A add drives=1I:1:12,1I:1:13");
    EXPECT_EQ(added.output, "");
    EXPECT_EQ(added.result, 0);
    EXPECT_EQ(sent_, 2u);
    // Three of the five unassigned drives are left (one SATA, one too small).
    EXPECT_EQ(CountInDump("0", kUnassignedRole), 3);
}

// Each row must end without a relayout command. All rows run in turn on one machine, so a row that
// changed the array would alter the drives and counts that the later rows rely on; changes that
// succeed belong in tests of their own.
TEST_F(ArrayDriveCommands, EachDriveIsCheckedBeforeAnythingIsSent)
{
    // A row holds the command, its complete output and its result. The result is 0 for the three
    // rows that only ask for the options with "?", and 3 for each refusal, even where the refusal
    // lists options as well.
    const struct {
        const char* line;
        // Compared as a whole, so line breaks, doubled blanks and blanks at a line's end all
        // count.
        const char* output;
        int result;
    } cases[] = {
        {"ctrl slot=0 array A add drives=1I:1:12 drivetype=sata_smr_dm",
         "\nError: Invalid drive type specified.\nAvailable options are:\n   sas\n", 3},
        {"ctrl slot=0 array A add drives=?", "\nAvailable options are:\n   1I:1:12\n   1I:1:13\n   1I:1:15\n\n", 0},
        {"ctrl slot=0 array A add modifyparitygroups=maybe",
         "\nError: \"modifyparitygroups=maybe\" is not a valid option for array A\n\n\nAvailable options are:\n"
         "   no (increase number of drives in each parity group) (default value)\n\n",
         3},
        {"ctrl slot=0 array A add drives=1I:1:20", "\nError: Invalid drive specified: 1I:1:20\n\n", 3},
        {"ctrl slot=0 array A add drives=1I:1:12,1I:1:12", "\nError: Duplicate PD specified: 1I:1:12\n\n", 3},
        {"ctrl slot=0 array A add drives=1I:1:12-1I:1:13,1I:1:9",
         "\nError: Drive 1I:1:9  could not be added to the array because it is not an\n"
         "       existing unassigned drive.\n\n",
         3},
        {"ctrl slot=0 array A add drives=1I:1:16",
         "\nError: Could not add drive 1I:1:16 due to drive mixing. To move an array to a\n"
         "       different drive type, the number of drives specified for the new array\n"
         "       must be the same as the existing array.\n\n",
         3},
        {"ctrl slot=0 array A add drives=1I:1:14",
         "\nError: Drive 1I:1:14 can not be added to the array. Make sure that the size of \n"
         "       each drive specified is greater than or equal to the smallest physical\n"
         "       drive on the array.\n\n",
         3},
        {"ctrl slot=0 array all add drives=1I:1:12",
         "\nError: You cannot add drives to more than one logicaldrive or array.\n\n", 3},
        {"ctrl slot=0 array A add", "\nError: Expecting \"<target> add [param[=value]]\"\n\n", 3},
        {"ctrl slot=3 array A add drives=1I:1:12",
         "\nError: Drive 1I:1:12 can not be added to the array because it is in predictive \n"
         "       failure.\n\n",
         3},
        // Adding parity groups: the controller counts the array's drives too.
        {"ctrl slot=5 array A add modifyparitygroups=yes",
         "\nError: There are no unassigned physical drives of the desired size currently\n"
         "       available for array expansion.\n\n",
         3},
        {"ctrl slot=5 array A add drives=1I:1:7 modifyparitygroups=yes",
         "\nError: You have selected 7 physical drive(s). In order to expand this array,\n"
         "       you must select exactly 3 physical drives.\n\n",
         3},
        {"ctrl slot=0 array A remove drives=?",
         "Available options are:\n   physicaldrive 1I:1:1\n   physicaldrive 1I:1:2\n   physicaldrive 1I:1:3\n"
         "   physicaldrive 1I:1:4\n",
         0},
        {"ctrl slot=0 array A remove drives=1I:1:4 modifyparitygroups=?",
         "\nAvailable options are:\n   no (reduce number of drives in each parity group) (default value)\n\n", 0},
        // The refusal names the parameter as typed.
        {"ctrl slot=0 array A remove drives=1I:1:4 modifyparitygroups=yes",
         "\nError: \"modifyparitygroups=yes\" is not a valid option for array A\n\n", 3},
        {"ctrl slot=0 ld 1 remove drives=1I:1:4", "\nError: The specified target must be an array.\n\n", 3},
        {"ctrl slot=0 array A remove drives=1I:1:1,1I:1:2,1I:1:3",
         "\nError: To shrink this array please select at most 1 drive(s). At least one or\n"
         "       more of the original physical drives must be specified.\n\n",
         3},
    };
    // The line is streamed into each check, because the rows share these four expectations and a
    // failure would otherwise not tell which row it came from.
    for (const auto& c : cases) {
        const Turn turn = Run(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
        // An empty prompt shows that the command was decided at once and did not stop to ask
        // something.
        EXPECT_EQ(turn.prompt, "") << c.line;
        EXPECT_EQ(sent_, 0u) << c.line;
    }
}

// An array with only RAID 1+0 needs an even number of drives: two pass and three ask. An array
// that also has a KTW volume needs a multiple of 3 that is even as well, so three drives fail
// there too, and six is the smallest number that fits.
TEST_F(ArrayDriveCommands, MirroredLevelsAskForPairsAndTriples)
{
    // RAID 1+0 alone: two drives pass, three ask.
    EXPECT_EQ(Run("ctrl slot=3 array A add drives=2I:2:1,2I:2:2,2I:2:3").prompt,
              "Warning: An even number of physical drives is required for this array because\n"
              "         it has one or more logical drives with a fault tolerance of RAID\n"
              "         1(+0). However, you can migrate all RAID 1(+0) logical drives on this \n"
              "         array to the highest available fault tolerance. Would you like to\n"
              "         migrate all RAID 1(+0) logical drives to the highest available fault\n"
              "         tolerance? (y/n) ");
    // The leading "> " marks an answer to the question left open by the Run before it. Declining
    // ends the command without output.
    EXPECT_EQ(Run("> n").output, "");
    EXPECT_EQ(sent_, 0u);
    // With a RAID 1+0 (KTW) volume beside it, three drives ask the combined
    // question; the range passes over the bays without drives.
    EXPECT_EQ(Run("ctrl slot=3 array B add drives=2I:2:1,2I:2:2,2I:2:3").prompt,
              "Warning: The number of physical drives must be a multiple of 3 and an even\n"
              "         number because this array contains both RAID 1(+0) and RAID 1(+0)\n"
              "         (KTW) logical drives. However, you can migrate all RAID 1(+0) (KTW)\n"
              "         logical drives on this array to the highest available fault tolerance.\n"
              "         Would you like to migrate all RAID 1(+0) (KTW) logical drives to the\n"
              "         highest available fault tolerance? (y/n) ");
    // This question has to be declined as well, because the next command needs 2I:2:1 and 2I:2:2
    // to be still unassigned.
    EXPECT_EQ(Run("> n").output, "");
    // The same array that asked about three drives takes two of them without a question.
    const Turn grown = Run("ctrl slot=3 array A add drives=2I:2:1,2I:2:2");
    EXPECT_EQ(grown.prompt, "");
    EXPECT_EQ(grown.output, "");
    // Array A of slot 3 holds a single logical drive, hence one command.
    EXPECT_EQ(sent_, 1u);
}

// The range names eight bays but only six drives are added: eight were unassigned and two are
// left. The bays without a drive cause neither a warning nor an error.
TEST_F(ArrayDriveCommands, ARangeFillsTheMissingBaysQuietly)
{
    const Turn grown = Run("ctrl slot=3 array B add drives=2I:2:1-2I:2:8");
    EXPECT_EQ(grown.output, "");
    // Array B has the combined rule of the test above. Six drives are even and a multiple of 3, so
    // the question that three drives raise does not come.
    EXPECT_EQ(grown.prompt, "");
    // One command each for the RAID 1+0 volume and the KTW volume of array B.
    EXPECT_EQ(sent_, 2u);
    // Of eight unassigned drives, 1I:1:11 and the failing 1I:1:12 are left.
    EXPECT_EQ(CountInDump("3", kUnassignedRole), 2);
}

// The list has three entries but only one drive that can go. What cannot be taken is skipped with
// a warning and does not stop the rest.
TEST_F(ArrayDriveCommands, AShrinkSkipsWhatItCannotTakeAndCountsADriveOnce)
{
    // 1I:1:9 belongs to array C; 1I:1:4 named again by the range goes once.
    const Turn shrunk = Run("ctrl slot=0 array A remove drives=1I:1:4,1I:1:9,1I:1:4-1I:1:4");
    EXPECT_EQ(shrunk.output, "Warning: One or more drives you explicitly indicated or which may have fallen\n"
                             "         within a specified range could not be removed because they were either\n"
                             "         invalid, did not exist within that range or the range contained drives\n"
                             "         which did not exist. Use the \"show config\" command to make sure the\n"
                             "         desired drives were removed. The \"modifyparitygroups=yes\" option may\n"
                             "         need to be added to the command for this operation to succeed.\n");
    // A warning about skipped drives is not a failure: the result stays 0 because the shrink
    // itself was carried out.
    EXPECT_EQ(shrunk.result, 0);
    // One command for each of the two volumes of array A. Naming 1I:1:4 twice does not raise the
    // number.
    EXPECT_EQ(sent_, 2u);
    EXPECT_EQ(CountInDump("0", kUnassignedRole), 5);
}

// A drive the operating system sees, and boots from, on a mixed-mode port.
class BootDriveCommands : public CliTest::ConfigCommandFixture {
protected:
    // Makes the drive in bay 4 the controller's boot target, since the machine file alone raises
    // only the exposure question. The order matters: load the machine, have the controller read,
    // find the drive, set it, then read again.
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_exposed_drive_machine.json");
        const Core::DeviceList controllers = Below("1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        // The controller is read on first use.
        CountAfterRereading("1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        // Looked up after the read above, because the drives appear below the controller only once
        // it has been read.
        const Core::DeviceList drives = Below("1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_BAY", "4");
        // Both lists are checked before their first element is used. A fatal failure in SetUp also
        // keeps the test body from running.
        ASSERT_FALSE(controllers.IsEmpty());
        ASSERT_FALSE(drives.IsEmpty());
        const Core::DevicePtr controller = *controllers.begin();
        const Core::DevicePtr drive = *drives.begin();
        const Core::DeviceOperationPtr boot = controller->GetOperation("OPERATION_WRITE_SET_BOOT_VOLUME");
        ASSERT_TRUE(boot);
        // The boot target is named by the drive's own unique ID, so the drive must have been read
        // by now.
        boot->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                          Core::AttributeValue(drive->GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID")));
        ASSERT_TRUE(controller->PerformOperation(boot).IsSuccess());
        // Cleared after use, so that the operation object no longer holds this drive's ID.
        boot->ClearArguments();
        // Read again so that the drive is seen with its new boot role before a test asks about it;
        // the count itself is not used.
        CountAfterRereading("1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    }
};

// Two questions follow each other for one drive. Only a "y" to the boot question leads to the
// exposure question, and an "n" at either ends the command quietly.
TEST_F(BootDriveCommands, TheBootDriveIsAskedAboutBeforeTheExposureQuestion)
{
    // Ends directly after "(y/n)", unlike the questions of the mirrored levels, which end with a
    // blank.
    const char kBootQuestion[] = "Warning: physicaldrive 1I:1:4 This drive is visible to the OS and has been set \n"
                                 "         as a boot target. This may result in data might be lost. Continue?\n"
                                 "         (y/n)";
    const char kExposureQuestion[] = "Warning: One or more selected drive are currently exposed to the OS. This\n"
                                     "         action will cause the physical drive(s) to be removed from the\n"
                                     "         operating system. Continue? (y/n)";
    // Naming the drive and taking it through allunassigned must ask the same. The second pass
    // works only because the first ends with "n" and leaves the drive unassigned.
    for (const char* line : {"ctrl slot=1 array A add drives=1I:1:4", "ctrl slot=1 array A add drives=allunassigned"}) {
        EXPECT_EQ(Begin(line).prompt, kBootQuestion) << line;
        EXPECT_EQ(Continue("y").prompt, kExposureQuestion) << line;
        EXPECT_EQ(Continue("n").output, "") << line;
    }
    // Healing array B's failed drive with it: "n" to the drive's own
    // question skips the exposure question and sends nothing.
    EXPECT_EQ(Begin("ctrl slot=1 array B heal drives=1I:1:4").prompt, kBootQuestion);
    // Cleared between question and answer, so the last check sees only what the "n" brought about.
    sim_->machine().Log().Clear();
    const Turn declined = Continue("n");
    EXPECT_EQ(declined.prompt, "");
    EXPECT_EQ(declined.output, "");
    // This fixture does not count into sent_ here, so the log is searched for the opcode directly.
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x54).empty());
}

} // namespace
