// The "delete" command through the executor: what the targets turn into, the
// warnings and questions, and what is left after an answer.
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// Plays the command as a dialogue: Begin runs a line up to its first question, and Continue gives
// the answer and runs on to the next question or the end. Each Turn carries the text printed, the
// question left open and the result code. Since a refused or kept drive can print nothing, several
// tests then count marks in the controller's dump to see what is really left. The two fixtures
// differ only in the machine they start on, which settles the slots and drives the lines can name.
const char kDataLost[] = "Warning: Deleting the specified device(s) will result in data being lost.\n"
                         "         Continue? (y/n) ";

class DeleteCommand : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because StartOn is called on it.
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine.json");
    }
};

TEST_F(DeleteCommand, TheLastDriveOfAnArrayDeletesTheArrayAfterTheLetterWarning)
{
    const Turn asked = Begin("ctrl slot=0 ld 3 delete");
    // The letter warning is plain output and waits for no answer; only the data-loss text is a
    // question.
    EXPECT_EQ(asked.output, "\nWarning: Deleting an array can cause other array letters to become renamed.\n"
                            "         E.g. Deleting array A from arrays A,B,C will result in two remaining\n"
                            "         arrays A,B ... not B,C\n\n");
    EXPECT_EQ(asked.prompt, kDataLost);
    const Turn kept = Continue("n");
    EXPECT_EQ(kept.output, "");
    // Two arrays are the baseline: "n" must leave both, and the "y" below must leave one.
    EXPECT_EQ(CountInDump("0", "<ATTR_VALUE_TYPE_ARRAY>"), 2);

    // The "n" ended the first command, so the line has to be begun again before "y" has a question
    // to answer.
    Begin("ctrl slot=0 ld 3 delete");
    const Turn deleted = Continue("y");
    EXPECT_EQ(deleted.output, "");
    EXPECT_EQ(deleted.result, 0);
    EXPECT_EQ(CountInDump("0", "<ATTR_VALUE_TYPE_ARRAY>"), 1);
    EXPECT_EQ(CountInDump("0", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"Lower\""), 0);
}

TEST_F(DeleteCommand, AllDrivesOfAControllerClearItsConfiguration)
{
    const Turn asked = Begin("ctrl slot=0 ld all delete");
    // No letter warning here, unlike the delete of a single array's last drive.
    EXPECT_EQ(asked.output, "");
    EXPECT_EQ(asked.prompt, kDataLost);
    const Turn cleared = Continue("y");
    EXPECT_EQ(cleared.output, "");
    EXPECT_EQ(CountInDump("0", "<ATTR_VALUE_TYPE_LOGICAL_DRIVE>"), 0);
}

TEST_F(DeleteCommand, RefusalsComeBeforeAnyQuestion)
{
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"ctrl all delete", "\nError: Deleting all controllers is currently not supported.\n\n"},
        {"ctrl slot=1 delete", "\nError: The specified device does not have any logical drives.\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
}

TEST_F(DeleteCommand, ACacheDriveGetsTheOrrinCacheQuestion)
{
    const Turn asked = Begin("ctrl slot=8 ld 2 delete");
    // Asked in place of the data-loss question; the match is exact, and this text ends without a
    // space.
    EXPECT_EQ(asked.prompt, "Warning: This action will result in the OrrinCache being deleted. The logical\n"
                            "         drive will no longer be accelerated by a OrrinCache. Continue? (y/n)");
    EXPECT_EQ(Continue("n").output, "");
}

class DeleteOnDefaultMachine : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("platform/sim/machines/default.json");
    }
};

TEST_F(DeleteOnDefaultMachine, ADriveThatIsNotTheLastAsksAboutMovingTheOthersUnlessForced)
{
    // "n" skips the drive before the delete operation sees it.
    Begin("ctrl slot=1 ld 4 delete");
    // This "y" answers the data-loss question; the Turn it returns holds the second one.
    const Turn move = Continue("y");
    EXPECT_EQ(move.prompt, "Warning: This operation will cause other logical drives in the array to be\n"
                           "         moved. While these drives are being moved, some operations on this\n"
                           "         array may not be available. Continue? (y/n) ");
    EXPECT_EQ(Continue("n").output, "");

    // Forced, nothing is asked and the operation's own refusal shows: this
    // controller's SSD cache keeps its drives in place.
    const Turn forced = Begin("ctrl slot=1 ld 4 delete forced");
    EXPECT_EQ(forced.prompt, "");
    // Searched for rather than compared whole, so the reason printed with the refusal is left
    // open.
    EXPECT_NE(forced.output.find("Error: Unable to delete logicaldrive 4."), std::string::npos) << forced.output;
    // The refusal must also leave the drive in the configuration.
    EXPECT_EQ(CountInDump("1", "ATTR_NAME_LOGICAL_DRIVE_NAME=\"Logs\""), 1);
}

} // namespace
