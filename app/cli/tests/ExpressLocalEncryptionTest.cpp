// expresslocalencryption through the executor: encryption set up in one
// step on a controller with plaintext volumes and on one without volumes,
// with secrets drawn from a fixed source that no output, log or saved file
// may hold.
#include "app/cli/tests/EncryptionMachine.h"
#include "app/client/LibLog.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"

#include <vector>

namespace CliTest {
namespace {

// Drives the one-step encryption set-up turn by turn and checks the questions, the answers and the
// exact commands that reach the simulated controller. The random bytes come from a generator whose
// whole state is this variable, so setting it back to 1 replays the same secrets. The fixture
// installs that generator before the machine starts and clears the command log afterwards, and the
// tests then read the log to see what was sent. A test that starts a command with a question has
// to answer it before the command goes on.
std::uint32_t gExpressNextByte = 1;
// Runs one xorshift step for each byte and hands out the low eight bits of the new state. From a
// state of 1 the first step gives 0x42021, so the first byte is 0x21. The state must not be 0,
// since shifts and exclusive-ors would keep it there and every byte would be 0.
bool ExpressCountingBytes(std::uint8_t* buffer, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        gExpressNextByte ^= gExpressNextByte << 13;
        gExpressNextByte ^= gExpressNextByte >> 17;
        gExpressNextByte ^= gExpressNextByte << 5;
        buffer[i] = static_cast<std::uint8_t>(gExpressNextByte);
    }
    return true;
}

// Leaves the buffer as it was and reports failure, so a caller has to look at the result and not
// at the bytes.
bool ExpressFailingBytes(std::uint8_t*, std::size_t)
{
    return false;
}

// Compared with the whole prompt, so the line breaks and the spaces before them are part of what
// is checked.
const char kExpressSetupQuestion[] = "Warning: Express Local Encryption setup lets you enable encryption using Local \n"
                                     "         Key Management Mode. If you choose this setup, you will not have a\n"
                                     "         crypto officer password nor make changes to encryption configurations \n"
                                     "         unless you Clear Encryption Configuration and start over. Furthermore,\n"
                                     "         you will not be able to recover the data if you move your drives to a \n"
                                     "         different controller. Continue? (y/n)";
const char kExpressEncodeQuestion[] = "Warning: When enabling express local encryption, this is the only opportunity\n"
                                      "         to encrypt existing plaintext logical volumes. Would you like to\n"
                                      "         encrypt existing plaintext logical volumes? (y/n)";

class ExpressLocalEncryption : public EncryptionMachine {
protected:
    void SetUp() override
    {
        // Seed and source are in place before the base class sets up, and each test begins at the
        // same point of the byte stream, whatever ran before it.
        gExpressNextByte = 1;
        Operations::SetRandomByteSourceForTests(&ExpressCountingBytes);
        EncryptionMachine::SetUp();
        VWDCLIENT_PRIVATE::SetLibLogLevelValue(4);
        // Cleared last, so that commands sent during set-up do not count in AnythingWritten or
        // EncryptionCommands.
        sim_->machine().Log().Clear();
    }
    void TearDown() override
    {
        EncryptionMachine::TearDown();
        // The source is shared by the whole process, so it is taken out again, but only once the
        // base class has finished with the machine.
        Operations::SetRandomByteSourceForTests(nullptr);
    }
    // The tests address this machine's adapter "plaintext" as slot 1 and "empty" as slot 2.
    std::string MachineFile() const override { return "app/cli/tests/data/express_encryption_machine.json"; }

    // The encryption commands ("1e:<sub-function>") an adapter received
    // since the log was cleared, and the volume status reads ("12:<volume>")
    // between them.
    std::vector<std::string> EncryptionCommands(const std::string& adapter)
    {
        std::vector<std::string> sent;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            if (record.adapter != adapter || record.kind != Sim::RequestKind::Bmic)
                continue;
            // The prefix is the opcode in hexadecimal, but the sub-function after it is printed in
            // decimal. Status reads are kept only after a first encryption command, which leaves
            // out the reads made while the command was still being prepared.
            if (record.opcode == 0x1E && record.write)
                sent.push_back("1e:" + std::to_string(record.target32));
            else if (record.opcode == 0x12 && !sent.empty())
                sent.push_back("12:" + std::to_string(record.target16));
        }
        return sent;
    }

    // Looks at writes of any kind on any adapter, which is wider than EncryptionCommands: a
    // refused command must not have changed anything anywhere.
    bool AnythingWritten()
    {
        return !sim_->machine().Log().Find([](const Sim::CommandRecord& record) { return record.write; }).empty();
    }
};

TEST_F(ExpressLocalEncryption, RefusalsComeBeforeAnyQuestionAndSendNothing)
{
    const std::string eulaError = "\nError: Invalid parameters. eula\n"
                                  "       Available options are:\n"
                                  "          yes\n"
                                  "\n"
                                  "       You must accept the EULA using the \"eula=yes\" option when turning\n"
                                  "       encryption on. Use the \"controller slot=X show eula\" command to view the\n"
                                  "       EULA.\n\n";
    const struct {
        std::string line;
        std::string output;
    } cases[] = {
        {"ctrl slot=1 expresslocalencryption", eulaError},
        {"ctrl slot=1 expresslocalencryption eula=no", eulaError},
        {"ctrl slot=1 expresslocalencryption eula=yes encryptplaintext=no",
         "\nError: Invalid parameters. encryptplaintext\n       Available options are:\n          yes\n\n\n"},
        {"ctrl slot=1 ld 1 expresslocalencryption eula=yes", ErrorBlock("The specified target must be a controller.")},
        // No login of its own: user= is left over.
        {"ctrl slot=1 expresslocalencryption eula=yes user=crypto",
         "\nCommand Line Entered: \n   controller slot=1 expresslocalencryption eula=yes user=crypto\n\nError: "
         "\"user\"  See help for usage.\n\n"},
    };
    // Each refusal ends its command within the first turn, so the next case can begin without an
    // answer in between.
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.prompt, "") << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
    EXPECT_FALSE(AnythingWritten());
}

TEST_F(ExpressLocalEncryption, BothQuestionsAnsweredYesSetUpAndEncryptThePlaintextVolumes)
{
    Turn turn = Begin("ctrl slot=1 expresslocalencryption eula=yes");
    // In these tests 6 comes with a pending question, 0 with a command that finished and 3 with
    // one that was refused.
    EXPECT_EQ(turn.result, 6);
    EXPECT_EQ(turn.prompt, kExpressSetupQuestion);
    turn = Continue("y");
    EXPECT_EQ(turn.prompt, kExpressEncodeQuestion);
    turn = Continue("y");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    // Password, recovery question, key, mode and firmware lock, then each
    // volume read and encoded.
    const std::vector<std::string> expected = {"1e:12", "1e:20", "1e:21", "1e:19", "1e:13",
                                               "1e:17", "12:0",  "1e:16", "12:1",  "1e:16"};
    EXPECT_EQ(EncryptionCommands("plaintext"), expected);

    // The same source again gives the secrets the set-up drew.
    gExpressNextByte = 1;
    // Each call goes on in the byte stream where the one before stopped, and a braced list is
    // evaluated from left to right, so the order of the three calls matters. In an order other
    // than the set-up's they would give different strings, and the searches below would find
    // nothing whatever had been saved.
    const std::string secrets[] = {Operations::MakeRandomKeyName(), Operations::MakeRandomPassword(),
                                   Operations::MakeRandomRecoveryAnswer()};
    // Taken before the new process starts, so that it covers the set-up itself.
    const std::string log = LogText();
    NewProcess();
    EXPECT_EQ(ValueWords(1, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"), "TRUE ");
    // The volumes convert on the machine's clock.
    sim_->clock().Advance(200 * 1000);
    EXPECT_EQ(ValueWords(1, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION"), "ON ON ");
    turn = Begin("ctrl slot=1 expresslocalencryption eula=yes");
    EXPECT_EQ(turn.output, "\nError: Encryption has already been initialized. Please use the modify command\n"
                           "       to change the encryption settings.\n\n");
    EXPECT_EQ(turn.prompt, "");

    const std::string saved = SavedStateText();
    // An empty text holds no secret either, so without these two checks the searches could pass on
    // nothing.
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(log.empty());
    for (const std::string& secret : secrets) {
        // An empty string is found in every text and a very short one may turn up by chance. On
        // failure only the length is printed, which keeps the secret out of the test's own output.
        ASSERT_GE(secret.size(), 12u);
        EXPECT_EQ(saved.find(secret), std::string::npos) << secret.size();
        EXPECT_EQ(log.find(secret), std::string::npos) << secret.size();
    }
}

TEST_F(ExpressLocalEncryption, ForcedAndEncryptPlaintextAnswerTheQuestionsTheControllerAsks)
{
    const std::vector<std::string> setup = {"1e:12", "1e:20", "1e:21", "1e:19", "1e:13", "1e:17"};
    // Forced asks nothing and encodes where the controller can.
    Turn turn = Begin("ctrl slot=1 expresslocalencryption eula=yes forced");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.output, "");
    std::vector<std::string> encoded = setup;
    encoded.insert(encoded.end(), {"12:0", "1e:16", "12:1", "1e:16"});
    EXPECT_EQ(EncryptionCommands("plaintext"), encoded);
    // Without volumes nothing is asked about them, and encryptplaintext=yes
    // changes nothing.
    turn = Begin("ctrl slot=2 expresslocalencryption eula=yes encryptplaintext=yes");
    // encryptplaintext=yes answers only the question about volumes; the set-up question still
    // needs its own answer unless forced is given.
    EXPECT_EQ(turn.prompt, kExpressSetupQuestion);
    turn = Continue("y");
    EXPECT_EQ(turn.prompt, "");
    EXPECT_EQ(turn.output, "");
    // The log still holds the commands for slot 1, and choosing by adapter keeps them out of this
    // comparison.
    EXPECT_EQ(EncryptionCommands("empty"), setup);
}

TEST_F(ExpressLocalEncryption, ANoToTheSetUpSendsNothingAndANoToEncodingStillSetsUp)
{
    Begin("ctrl slot=1 expresslocalencryption eula=yes");
    EXPECT_EQ(Continue("n").output, "");
    // Has to be checked before the second attempt, because the log is not cleared in between and
    // that attempt does write.
    EXPECT_FALSE(AnythingWritten());
    Begin("ctrl slot=1 expresslocalencryption eula=yes");
    Continue("y");
    // The second answer decides only about the volumes: the six set-up commands are sent and the
    // result is 0, but no volume is read or encoded.
    const Turn turn = Continue("n");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(EncryptionCommands("plaintext"),
              (std::vector<std::string>{"1e:12", "1e:20", "1e:21", "1e:19", "1e:13", "1e:17"}));
}

TEST_F(ExpressLocalEncryption, AFailedSetUpIsReportedAsTheOneButtonSetUpNotSupported)
{
    // Replaces the source that SetUp installed. With forced there is no question, so the failure
    // shows in the first turn.
    Operations::SetRandomByteSourceForTests(&ExpressFailingBytes);
    const Turn turn = Begin("ctrl slot=2 expresslocalencryption eula=yes forced");
    EXPECT_EQ(turn.output, "\nError: This operation is not supported with the current configuration. Use the \n"
                           "       \"show\" command on devices to show additional details about the\n"
                           "       configuration.\n\n");
    EXPECT_EQ(turn.result, 3);
}

} // namespace
} // namespace CliTest
