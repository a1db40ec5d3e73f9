// The create operation's first step on the configuration machine: the drives
// it may use, the checks and questions before a new array is built, the HBA
// refusal, and what a failed creation leaves behind.
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/tests/ConfigCommandFixture.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;
using VWDCML_PRIVATE::CreateParameterTexts;

// "1I:1:1,1I:1:2,..." for the bays of one box.
std::string Bays(const std::string& port, int box, int first, int last)
{
    std::string list;
    // Both ends are included, and the comma goes before all entries but the first: port 2I, box 2,
    // bays 1 to 3 give "2I:2:1,2I:2:2,2I:2:3". With last below first the result is empty.
    for (int bay = first; bay <= last; ++bay)
        list += (list.empty() ? "" : ",") + port + ":" + std::to_string(box) + ":" + std::to_string(bay);
    return list;
}

// Fills in the two texts that most tests vary. The others keep the values a fresh
// CreateParameterTexts has, so a test that needs a drive type or strip size sets it on the
// returned copy.
CreateParameterTexts WithDrives(const std::string& drives, const std::string& raid = "default")
{
    CreateParameterTexts texts;
    texts.drives = drives;
    texts.raidLevel = raid;
    return texts;
}

// The tests address this machine's controllers by slot, and each slot serves a different
// situation: 1 for drive checks, 5 for HBA mode, 6 for exposed drives and 0 for wide arrays.
class CreateArraySelection : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine.json");
    }

    std::size_t Arrays(const std::string& slot) { return CountAfterRereading(slot, "ATTR_VALUE_TYPE_ARRAY"); }
};

TEST_F(CreateArraySelection, TheDriveQueryListsTheUnassignedDrivesByInterface)
{
    // The failed drive is not offered; the predictive one is.
    const Turn all = Create("ctrl slot=1", WithDrives("?"));
    EXPECT_EQ(all.output,
              "\n\"drives\" Available options are:\n\nSAS\n   physicaldrive 1I:1:1\n   physicaldrive 1I:1:2\n"
              "   physicaldrive 1I:1:3\n   physicaldrive 1I:1:4\n   physicaldrive 1I:1:7\n\nSATA\n"
              "   physicaldrive 1I:1:5\n\n");
    CreateParameterTexts sata = WithDrives("?");
    sata.driveType = "sata";
    const Turn filtered = Create("ctrl slot=1", sata);
    EXPECT_EQ(filtered.output, "\n\"drives\" Available options are:\n\nSATA\n   physicaldrive 1I:1:5\n\n");
    // Neither query may leave an array behind; slot 1 starts with none, so the expected count is
    // zero.
    EXPECT_EQ(Arrays("1"), 0u);
}

TEST_F(CreateArraySelection, TheDriveTypeQueryIsAnsweredBeforeAnythingElse)
{
    CreateParameterTexts texts;
    texts.driveType = "?";
    // On a controller in HBA mode: the answer comes before the refusal.
    const Turn turn = Create("ctrl slot=5", texts);
    EXPECT_EQ(turn.output, "\nAvailable options are:\n   sas\n\n");
}

// The force flag answers questions in advance but does not lift a refusal, so both passes expect
// the same text and result. The drive list is empty because the refusal does not depend on it.
TEST_F(CreateArraySelection, AControllerInHbaModeIsRefusedAlsoWhenForced)
{
    const std::string refusal = "\nError: This operation is not supported in HBA mode, or while HBA mode is\n"
                                "       pending. If HBA mode is pending, cancel the pending HBA mode to perform \n"
                                "       RAID operations.\n\n";
    for (const bool forced : {false, true}) {
        const Turn turn = Create("ctrl slot=5", WithDrives(""), forced);
        EXPECT_EQ(turn.output, refusal) << forced;
        EXPECT_EQ(turn.result, 3);
    }
}

TEST_F(CreateArraySelection, DrivesTheControllerCannotTakeTogetherAreRefusedBeforeAnyQuestion)
{
    // Four drives exceed the limit of three; 1I:1:1 is SAS while 1I:1:5 is SATA. The last pair
    // joins 1I:1:7, which alone would raise the predictive failure question, with the failed
    // 1I:1:6, so the error has to win over the question.
    const struct {
        const char* drives;
        const char* error;
    } cases[] = {
        {"1I:1:1,1I:1:2,1I:1:3,1I:1:4",
         "Error: The number of drives specified exceeds the maximum number of drives per \n"
         "       array for this controller which is 3"},
        {"1I:1:1,1I:1:5", "Error: The array could not be created because drives of differing types were"},
        {"1I:1:7,1I:1:6", "Error: One or more drives specified are currently in a state that is preventing"},
    };
    for (const auto& c : cases) {
        const Turn turn = Create("ctrl slot=1", WithDrives(c.drives));
        EXPECT_NE(turn.output.find(c.error), std::string::npos) << c.drives << "\n" << turn.output;
        EXPECT_EQ(turn.result, 3) << c.drives;
        // An empty prompt shows that the refusal came first; the user is not asked to confirm
        // something that cannot be done.
        EXPECT_EQ(turn.prompt, "") << c.drives;
    }
    EXPECT_EQ(Arrays("1"), 0u);
}

TEST_F(CreateArraySelection, ADeclinedPredictiveFailureQuestionCreatesNothing)
{
    const Turn asked = Create("ctrl slot=1", WithDrives("1I:1:1,1I:1:7"));
    // In these tests result 6 goes with a prompt and means that the command is waiting for an
    // answer; 3 is a refusal or a decline, and 0 a finished command.
    EXPECT_EQ(asked.result, 6);
    EXPECT_NE(asked.prompt.find("predictive failure state"), std::string::npos) << asked.prompt;
    const Turn declined = Continue("n");
    EXPECT_EQ(declined.output, "\nError: Array not created.\n\n");
    EXPECT_EQ(declined.result, 3);
    EXPECT_EQ(Arrays("1"), 0u);

    // Forced, the same drives go through without the question. This also shows that the declined
    // attempt left them unassigned.
    const Turn forced = Create("ctrl slot=1", WithDrives("1I:1:1,1I:1:7", "1"), true);
    EXPECT_EQ(forced.prompt, "");
    EXPECT_EQ(forced.result, 0) << forced.output;
    EXPECT_EQ(Arrays("1"), 1u);
}

// The same course as for a predictive drive, with another cause: asking, declining and then
// forcing. The array count goes from 0 to 1 in the forced run alone.
TEST_F(CreateArraySelection, DrivesExposedToTheOperatingSystemAreConfirmedUnlessForced)
{
    const Turn asked = Create("ctrl slot=6", WithDrives("2I:2:1,2I:2:2"));
    EXPECT_EQ(asked.result, 6);
    EXPECT_NE(asked.prompt.find("currently exposed to the OS"), std::string::npos) << asked.prompt;
    EXPECT_EQ(Continue("n").output, "\nError: Array not created.\n\n");
    EXPECT_EQ(Arrays("6"), 0u);

    const Turn forced = Create("ctrl slot=6", WithDrives("2I:2:1,2I:2:2", "1"), true);
    EXPECT_EQ(forced.prompt, "");
    EXPECT_EQ(forced.result, 0) << forced.output;
    EXPECT_EQ(Arrays("6"), 1u);
}

TEST_F(CreateArraySelection, ABootTargetIsConfirmedEvenWhenForced)
{
    // The drive becomes the controller's primary boot volume first.
    RecordWholeTree();
    // Taking the first element needs at least one controller below slot 6; an empty result must
    // not be dereferenced.
    const Core::DevicePtr controller = *Below("6", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER").begin();
    Core::DevicePtr drive;
    for (const Core::DevicePtr& candidate : Below("6", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
        // The drive is found by its displayed name, as the tree is not searched by port, box and
        // bay here. The pointer stays empty if no name matches, which the assertion below turns
        // into a clear failure.
        if (VWDCML_PRIVATE::GetCLIDeviceName(candidate, 0) == "physicaldrive 2I:2:3")
            drive = candidate;
    }
    ASSERT_TRUE(drive);
    const Core::DeviceOperationPtr boot = controller->GetOperation("OPERATION_WRITE_SET_BOOT_VOLUME");
    ASSERT_TRUE(boot);
    // The boot volume is recorded by the drive's unique identifier and not by its displayed name.
    boot->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BOOT_VOLUME_PRIMARY",
                      Core::AttributeValue(drive->GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID")));
    // The rest of the test depends on this write: without a recorded boot target there is nothing
    // to ask about.
    ASSERT_TRUE(controller->PerformOperation(boot).IsSuccess());

    // The last argument forces the command, which silences the exposed-drive question for these
    // drives but not the one about the boot target.
    const Turn asked = Create("ctrl slot=6", WithDrives("2I:2:3,2I:2:1", "1"), true);
    EXPECT_EQ(asked.result, 6);
    EXPECT_EQ(asked.prompt, "Warning: physicaldrive 2I:2:3 This drive is visible to the OS and has been set \n"
                            "         as a boot target. This may result in data might be lost. Continue?\n"
                            "         (y/n)");
    const Turn declined = Continue("n");
    // Declining here prints nothing, whereas declining the exposed-drive question prints that the
    // array was not created.
    EXPECT_EQ(declined.output, "");
    EXPECT_EQ(Arrays("6"), 0u);
}

TEST_F(CreateArraySelection, FifteenDrivesInRaid5AskAboutTheRiskFourteenDoNot)
{
    // Eight bays on 1I and seven on 2I make 15 drives, one above the bound in the question. The
    // second attempt takes six on 2I, which makes 14 and stays just within it.
    const std::string fifteen = Bays("1I", 1, 1, 8) + "," + Bays("2I", 2, 1, 7);
    const Turn asked = Create("ctrl slot=0", WithDrives(fifteen, "5"));
    EXPECT_EQ(asked.result, 6);
    EXPECT_NE(asked.prompt.find("more than 14"), std::string::npos) << asked.prompt;
    const Turn declined = Continue("n");
    EXPECT_EQ(declined.output, "");
    // Slot 0 starts with two arrays, so 2 means that nothing was added and the 3 further down
    // means one new array.
    EXPECT_EQ(Arrays("0"), 2u);

    CreateParameterTexts fourteen = WithDrives(Bays("1I", 1, 1, 8) + "," + Bays("2I", 2, 1, 6), "5");
    fourteen.stripSize = "16";
    const Turn created = Create("ctrl slot=0", fourteen);
    EXPECT_EQ(created.prompt, "");
    EXPECT_EQ(created.result, 0) << created.output;
    EXPECT_EQ(Arrays("0"), 3u);
}

TEST_F(CreateArraySelection, AFailedCreationTakesBackTheNewArrayButNotAnArrayWithLogicalDrives)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51, "wide"), Sim::Fault::CommandStatus(4));
    const Turn failed = Create("ctrl slot=0", WithDrives("1I:1:1,1I:1:2", "1"));
    EXPECT_NE(failed.output.find("Error: This command did not complete properly."), std::string::npos) << failed.output;
    EXPECT_EQ(failed.result, 3);
    // The new array must be gone after the failure, both when the configuration is read again and
    // in the dump, which leaves the two arrays the slot had before.
    EXPECT_EQ(Arrays("0"), 2u);
    EXPECT_EQ(CountInDump("0", "<ATTR_VALUE_TYPE_ARRAY>"), 2);

    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51, "wide"), Sim::Fault::CommandStatus(4));
    // No drives are given because the existing array b is the target. The same failure must not
    // remove it: clean-up that took back the targeted array would leave one array instead of two.
    const Turn onExisting = Create("ctrl slot=0 array b", CreateParameterTexts());
    EXPECT_EQ(onExisting.result, 3);
    EXPECT_EQ(Arrays("0"), 2u);
}

} // namespace
