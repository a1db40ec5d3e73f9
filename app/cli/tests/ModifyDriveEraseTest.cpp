// modify erase, stoperase and enableeraseddrive through the executor on
// boot_erase_machine.json: slot 1 holds data drives 1I:1:1-2 (two logical
// drives), unassigned 1I:1:3, 1I:1:4 and the SATA SSD 1I:1:6, and the spare
// 1I:1:5, and 1I:1:7, a drive of another maker; slot 2 cannot erase; slot 3 runs in mixed mode, so its unassigned
// 2I:1:3 is seen by the operating system.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "app/cli/tests/EncryptionMachine.h"

namespace CliTest {
namespace {

const std::string kEraseQuestion = "Warning: The erase process will begin immediately. All drive contents will be\n"
                                   "         lost. Continue? (y/n) ";
const std::string kUnrestrictedQuestion =
    "Warning: Performing a sanitize erase will cause a drive to become unavailable\n"
    "         until the process is complete. The sanitize erase cannot be cancelled \n"
    "         after it has been started. Under certain controllers, drive capacity, \n"
    "         status, and other information may not be available. Continue? (y/n)";

// The lines of a drive the erase leaves out because it cannot take it.
std::string EraseRefusedLines(const std::string& drive, const std::string& reason)
{
    return "\nError: physicaldrive " + drive +
           "\nThis operation is not supported with the current configuration. Use the \"show\" \n"
           "command on devices to show additional details about the configuration.\n\nReason: " +
           reason + "\n\n";
}

class EraseScenario : public EncryptionMachine {
protected:
    std::string MachineFile() const override { return "app/cli/tests/data/boot_erase_machine.json"; }

    // Erase requests (0xE4) the controller in `adapter` took since the log
    // was cleared.
    std::size_t EraseRequests(const std::string& adapter)
    {
        std::size_t count = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0xE4))
            count += record.adapter == adapter && record.write ? 1 : 0;
        return count;
    }

    // Requests of one kind and opcode sent since the log was cleared.
    std::size_t Requests(Sim::RequestKind kind, std::uint8_t opcode)
    {
        return sim_->machine()
            .Log()
            .Find([&](const Sim::CommandRecord& record) { return record.kind == kind && record.opcode == opcode; })
            .size();
    }
};

TEST_F(EraseScenario, AnUnassignedDriveIsErasedAfterOneQuestionAndANewProcessSeesTheErase)
{
    Turn turn = Begin("ctrl slot=1 pd 1I:1:3 modify erase");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.prompt, kEraseQuestion);
    sim_->machine().Log().Clear();
    turn = Continue("y");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(EraseRequests("slot1"), 1u);

    // Still erasing in the next process: it can be stopped there, once.
    NewProcess();
    EXPECT_EQ(Begin("ctrl slot=1 pd 1I:1:3 modify stoperase").output, "");
    const Turn again = Begin("ctrl slot=1 pd 1I:1:3 modify stoperase");
    EXPECT_NE(again.output.find("Reason: Not available because the drive is currently not erasing"), std::string::npos);
    EXPECT_EQ(again.result, 3);
}

TEST_F(EraseScenario, AFinishedEraseLeavesADriveThatEnableeraseddriveReturnsToUse)
{
    Begin("ctrl slot=1 pd 1I:1:4 modify erase forced");
    // A day later the erase is done; the listing reads the controller again.
    sim_->clock().Advance(24ull * 3600 * 1000);
    Begin("ctrl slot=1 show");
    EXPECT_EQ(Begin("ctrl slot=1 modify enableeraseddrive").output,
              ErrorBlock("The specified target must be a physical drive."));
    const Turn turn = Begin("ctrl slot=1 pd 1I:1:4 modify enableeraseddrive");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
}

TEST_F(EraseScenario, RefusedWordsAndQueriesEraseNothing)
{
    const std::string patterns = "physicaldrive 1I:1:3 \nAvailable options are:\n   overwrite\n   crypto\n"
                                 "   random_random_zero (default value)\n   random_zero\n   zero\n\n";
    struct Case {
        const char* line;
        std::string output;
        int result;
    };
    const Case cases[] = {
        {"ctrl slot=1 pd 1I:1:3 modify erase erasepattern=?", patterns, 0},
        {"ctrl slot=1 pd 1I:1:3 modify erase erasepattern=foo", "Error: Invalid parameters. erasepattern\n" + patterns,
         3},
        {"ctrl slot=1 pd 1I:1:3 modify erase erasepattern=zero unrestricted=on",
         "\nError: The specified erase pattern does not support the \"unrestricted=\"\n       parameter.\n\n", 3},
        {"ctrl slot=1 pd 1I:1:3 modify erase erasepattern=crypto",
         "\nError: The sanitize method must be provided using the \"unrestricted=\"\n       parameter.\n\n", 3},
        {"ctrl slot=1 pd 1I:1:3 modify erase erasepattern=zero unrestricted=maybe",
         "Error: Invalid parameters. unrestricted\n"
         "\nError: The specified erase pattern does not support the \"unrestricted=\"\n       parameter.\n\n",
         3},
        // A data drive and a drive of a controller that cannot erase: both
        // refused by checks, so the command fails though it printed lines.
        {"ctrl slot=1 pd 1I:1:1 modify erase",
         EraseRefusedLines("1I:1:1", "Not available because the drive is currently configured"), 3},
        {"ctrl slot=2 pd 1I:1:1 modify erase", EraseRefusedLines("1I:1:1", "Drive erase not supported"), 3},
    };
    sim_->machine().Log().Clear();
    for (const Case& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.prompt, "") << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
    }
    EXPECT_EQ(EraseRequests("slot1"), 0u);
}

TEST_F(EraseScenario, ADataDriveAmongTheTargetsIsLeftOutAndTheOthersAreErased)
{
    Turn turn = Begin("ctrl slot=1 pd 1I:1:3,1I:1:1,1I:1:4 modify erase");
    EXPECT_EQ(turn.output, EraseRefusedLines("1I:1:1", "Not available because the drive is currently configured"));
    EXPECT_EQ(turn.prompt, kEraseQuestion);
    sim_->machine().Log().Clear();
    turn = Continue("y");
    // The others erase, yet the command as typed was not done in full.
    EXPECT_EQ(turn.returnCode, 1);
    EXPECT_EQ(turn.result, 3);
    EXPECT_EQ(EraseRequests("slot1"), 2u);
}

TEST_F(EraseScenario, ASanitizeAsksTwiceAndForcedAsksNothing)
{
    Turn turn = Begin("ctrl slot=1 pd 1I:1:6 modify erase erasepattern=crypto unrestricted=on");
    EXPECT_EQ(turn.prompt, kUnrestrictedQuestion);
    turn = Continue("y");
    EXPECT_EQ(turn.prompt, kEraseQuestion);
    sim_->machine().Log().Clear();
    turn = Continue("y");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    // The drive sanitizes itself: the controller takes no erase request.
    EXPECT_EQ(EraseRequests("slot1"), 0u);
    EXPECT_NE(Requests(Sim::RequestKind::Ata, 0xB4), 0u);

    // Declining the first question erases nothing; forced asks nothing.
    turn = Begin("ctrl slot=1 pd 1I:1:3 modify erase erasepattern=overwrite unrestricted=on");
    EXPECT_EQ(turn.prompt, kUnrestrictedQuestion);
    sim_->machine().Log().Clear();
    turn = Continue("n");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(Requests(Sim::RequestKind::Scsi, 0x48), 0u);
    turn = Begin("ctrl slot=1 pd 1I:1:3 modify erase erasepattern=overwrite unrestricted=on forced");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_NE(Requests(Sim::RequestKind::Scsi, 0x48), 0u);
}

TEST_F(EraseScenario, ASanitizeOfADriveOfAnotherMakerIsAskedForOnItsOwn)
{
    Turn turn = Begin("ctrl slot=1 pd 1I:1:7,1I:1:3 modify erase erasepattern=overwrite unrestricted=off");
    EXPECT_EQ(turn.prompt, "Warning: physicaldrive 1I:1:7 This drive reports that it supports sanitize\n"
                           "         erase and is not a full featured QSN qualified drive. Continuing may\n"
                           "         cause unexpected behavior and could render the drive inoperable.\n"
                           "         Continue? (y/n)");
    // Declined: the other drive still goes through the restricted sanitize.
    turn = Continue("n");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.prompt.substr(0, 60), "Warning: Once started, until the drive SUCCESSFULLY complete");
    turn = Continue("y");
    EXPECT_EQ(turn.prompt, kEraseQuestion);
    sim_->machine().Log().Clear();
    turn = Continue("y");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(Requests(Sim::RequestKind::Scsi, 0x48), 1u);
}

TEST_F(EraseScenario, ADriveOnAMixedModePortIsAskedForAndAnswerNoErasesNothing)
{
    Turn turn = Begin("ctrl slot=3 pd 2I:1:3 modify erase");
    EXPECT_EQ(turn.prompt, "Warning: physicaldrive 2I:1:3 This drive is connected to a mixed mode port. It \n"
                           "         will become unavailable to the operating system when the erase starts.\n"
                           "         Continue? (y/n)");
    sim_->machine().Log().Clear();
    turn = Continue("n");
    // A declined question is no failure.
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(EraseRequests("slot3"), 0u);
}

// Slot 1 of the default machine keeps no erase word per drive (it takes at
// most 128 drives): its drive offers only its own sanitize, none of the
// overwrite patterns, and an overwrite asked for all the same is refused
// with the reason before anything is sent.
class EraseOnDefaultMachine : public ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("platform/sim/machines/default.json");
    }
};

TEST_F(EraseOnDefaultMachine, AControllerWithoutEraseWordsOffersNoPatternAndSaysWhy)
{
    sim_->machine().Log().Clear();
    const Turn asked = Begin("ctrl slot=1 pd 1I:1:8 modify erase erasepattern=?");
    EXPECT_EQ(asked.output.find("zero"), std::string::npos) << asked.output;
    const Turn refused = Begin("ctrl slot=1 pd 1I:1:8 modify erase erasepattern=zero forced");
    EXPECT_EQ(refused.output,
              "Error: physicaldrive 1I:1:8 The specified erasepattern is not supported on this physical drive.\n");
    EXPECT_NE(refused.result, 0);
    EXPECT_EQ(sim_->machine().Log().Bmic(0xE4).size(), 0u);

    // Without a pattern there is none to fall back on: said before the
    // question, forced or not.
    for (const char* line : {"ctrl slot=1 pd 1I:1:8 modify erase", "ctrl slot=1 pd 1I:1:8 modify erase forced"}) {
        const Turn turn = Begin(line);
        EXPECT_EQ(turn.output, "\nError: physicaldrive 1I:1:8 has no default erase pattern. Choose one with\n"
                               "       \"erasepattern=\"; \"erasepattern=?\" lists the patterns it offers.\n\n")
            << line;
        EXPECT_EQ(turn.prompt, "") << line;
        EXPECT_EQ(turn.result, 3) << line;
    }
    EXPECT_EQ(sim_->machine().Log().Bmic(0xE4).size(), 0u);
}

} // namespace
} // namespace CliTest
