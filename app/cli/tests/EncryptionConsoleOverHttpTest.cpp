// The encryption commands over the console's RPC methods: a password is
// asked for with result 8 and answered by ContinueCLICommand, an abort logs
// nobody in, no secret typed reaches an answer, the level-4 library log,
// the controllers' command log or the saved state, and each answer says
// whether a change went to a controller, whatever its words.
#include "app/cli/tests/ConsoleOverHttpFixture.h"
#include "app/cli/tests/EncryptionMachine.h"
#include "app/client/LibLog.h"

namespace CliTest {
namespace {

class EncryptionConsole : public ConsoleOverHttp {
protected:
    void SetUp() override
    {
        ConsoleOverHttp::SetUp();
        VWDCLIENT_PRIVATE::SetLibLogLevelValue(4);
    }
    std::string MachineDescription() const override { return "app/cli/tests/data/encryption_cli_machine.json"; }

    // One console call; its answer is kept for the secrets check.
    nlohmann::json Console(const std::string& method, const std::string& parameter)
    {
        const std::string answer = Call("/" + method + ".json?PV0=" + Encoded(parameter));
        answers_ += answer;
        return nlohmann::json::parse(answer);
    }

    // The bytes every controller command carried, as text.
    std::string CommandLogBytes()
    {
        std::string bytes;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries()) {
            bytes.append(record.cdb.begin(), record.cdb.end());
            bytes.append(record.dataHead.begin(), record.dataHead.end());
        }
        return bytes;
    }

    std::string SavedFiles()
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
            if (entry.is_regular_file())
                text += SimTest::ReadFile(entry.path().string());
        return text;
    }

    std::string answers_;
};

TEST_F(EncryptionConsole, APasswordPromptIsAnsweredByContinueAndAnAbortLogsNobodyIn)
{
    nlohmann::json answer = Console("BeginCLICommand", "ctrl slot=2 login user=crypto");
    EXPECT_EQ(answer["Result"], 8);
    EXPECT_EQ(answer["ParamOut"], "Enter Password: ");
    answer = Console("ContinueCLICommand", kCryptoPassword);
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer["OutputBuffer"], "");
    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=2 setpasswd suser=?")["OutputBuffer"],
              "Available options are:\n   crypto\n   user\n");
    Console("BeginCLICommand", "ctrl slot=2 logout");

    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=2 login user=crypto")["Result"], 8);
    answer = Console("AbortCLICommand", "ARUserDeclined");
    EXPECT_EQ(answer["ReturnCode"], 0);
    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=2 setpasswd suser=?")["OutputBuffer"], ErrorBlock("Not logged in"));
}

TEST_F(EncryptionConsole, AConfirmationAnsweredNoSendsNothingAndYesRuns)
{
    const std::string initialized = "\nError: Encryption has already been initialized. Please use the modify command\n"
                                    "       to change the encryption settings.\n\n";
    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=2 clearencryptionconfig")["Result"], 6);
    // The console's "n" refuses the question.
    sim_->machine().Log().Clear();
    nlohmann::json answer = Console("AbortCLICommand", "ARUserDeclined");
    EXPECT_EQ(answer["OutputBuffer"], "");
    const auto writes = sim_->machine().Log().Find([](const Sim::CommandRecord& record) { return record.write; });
    EXPECT_TRUE(writes.empty()) << "nothing is written to a controller";
    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=2 enableencryption encryption=?")["OutputBuffer"], initialized);

    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=2 clearencryptionconfig")["Result"], 6);
    answer = Console("ContinueCLICommand", "y");
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer["OutputBuffer"], "");
    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=2 enableencryption encryption=?")["OutputBuffer"],
              "\nAvailable options are:\n   on\n   off\n");
}

TEST_F(EncryptionConsole, NoSecretTypedIsAnsweredLoggedSentInTheClearOrSaved)
{
    const std::string secrets[] = {kCryptoPassword,   kUserPassword,        kRecoveryAnswer,
                                   "New-Crypto-2#",   "Recovery-Answer-22", "Recovered-Pass1!",
                                   "First-Master-01", "Abcdef1#",           "Renamed-Key-02"};
    // On the line and at the prompts: logins, new passwords, a recovery
    // question and its answer, a recovery, set-up and a new master key.
    Console("BeginCLICommand", std::string("ctrl slot=2 login user=user password=") + kUserPassword);
    Console("BeginCLICommand", "ctrl slot=2 logout");
    Console("BeginCLICommand", "ctrl slot=2 login user=crypto");
    Console("ContinueCLICommand", kCryptoPassword);
    Console("BeginCLICommand", "ctrl slot=2 setpasswd suser=crypto");
    Console("ContinueCLICommand", "New-Crypto-2#");
    EXPECT_EQ(Console("ContinueCLICommand", "New-Crypto-2#")["Result"], 0);
    EXPECT_EQ(Console("BeginCLICommand",
                      "ctrl slot=2 setrecoveryparams question=Sixteen-bytes-qq answer=Recovery-Answer-22")["Result"],
              0);
    Console("BeginCLICommand", "ctrl slot=2 logout");
    Console("BeginCLICommand", "ctrl slot=2 recoverpassword password=Recovered-Pass1!");
    EXPECT_EQ(Console("ContinueCLICommand", "Recovery-Answer-22")["Result"], 0);
    EXPECT_EQ(Console("BeginCLICommand",
                      "ctrl slot=1 enableencryption encryption=on eula=yes masterkey=First-Master-01 password=Abcdef1#")
                  ["Result"],
              0);
    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=1 setmasterkey masterkey=Renamed-Key-02 user=crypto "
                                         "password=Abcdef1#")["Result"],
              0);
    // A leftover parameter echoes the line, its secrets masked.
    EXPECT_NE(Console("BeginCLICommand", "ctrl slot=1 login user=crypto password=Abcdef1# forced")["OutputBuffer"]
                  .get<std::string>()
                  .find("password=**** forced"),
              std::string::npos);

    const std::string log = LogText();
    const std::string commands = CommandLogBytes();
    const std::string saved = SavedFiles();
    ASSERT_FALSE(log.empty());
    ASSERT_FALSE(commands.empty());
    ASSERT_FALSE(saved.empty());
    for (const std::string& secret : secrets) {
        EXPECT_EQ(answers_.find(secret), std::string::npos) << secret;
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        EXPECT_EQ(commands.find(secret), std::string::npos) << secret;
        EXPECT_EQ(saved.find(secret), std::string::npos) << secret;
    }
}

TEST_F(EncryptionConsole, AMasterKeySetThroughModifyIsShownMaskedAndKeptNowhere)
{
    const std::string key = "Modify-Local-Key-31";
    const nlohmann::json answer =
        Console("BeginCLICommand", "ctrl slot=2 modify encryption=on eula=yes masterkey=" + key +
                                       " user=crypto password=" + kCryptoPassword);
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_NE(answer["OutputBuffer"].get<std::string>().find("Master Key: ****\n"), std::string::npos)
        << answer["OutputBuffer"];
    const std::string log = LogText();
    const std::string commands = CommandLogBytes();
    const std::string saved = SavedFiles();
    for (const std::string& secret : {key, std::string(kCryptoPassword)}) {
        EXPECT_EQ(answers_.find(secret), std::string::npos) << secret;
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        EXPECT_EQ(commands.find(secret), std::string::npos) << secret;
        EXPECT_EQ(saved.find(secret), std::string::npos) << secret;
    }
}

// The page reads the machine again after a line from what the answer's
// ChangeSent says: a line that made a logical drive and then could not set
// one of its settings ends in errors, and one refused before anything went
// ends in errors too.
TEST_F(EncryptionConsole, EachAnswerSaysWhetherAChangeWentToAControllerWhateverItsWords)
{
    struct Case {
        const char* line;
        int result;
        bool changeSent;
    };
    const Case cases[] = {
        {"ctrl slot=5 show config", 0, false},
        // Nobody is logged in: the logical drive is made, its volatile keys
        // are not.
        {"ctrl slot=5 array A create type=ld size=1000 volatileencryptionkeys=on", 3, true},
        {"ctrl slot=5 ld 1 modify volatileencryptionkeys=on", 3, false},
        {"ctrl slot=5 create type=ld drives=1I:0:9 raid=1", 3, false},
        {"ctrl slot=5 ld 1 modify raid=?", 0, false},
        {"ctrl slot=5 ld all modify led=on", 0, true},
    };
    for (const Case& c : cases) {
        const nlohmann::json answer = Console("BeginCLICommand", c.line);
        EXPECT_EQ(answer["Result"], c.result) << c.line << "\n" << answer["OutputBuffer"];
        EXPECT_EQ(answer.value("ChangeSent", nlohmann::json()), c.changeSent) << c.line << "\n" << answer["OutputBuffer"];
    }
    const std::string config = Console("BeginCLICommand", "ctrl slot=5 show config")["OutputBuffer"];
    EXPECT_NE(config.find("logicaldrive 2 ("), std::string::npos) << config;

    // A question: nothing is sent before it, nor when it is declined; the
    // answer that lets the command go on says it sent the change.
    nlohmann::json answer = Console("BeginCLICommand", "ctrl slot=5 ld 2 delete");
    EXPECT_EQ(answer["Result"], 6);
    EXPECT_EQ(answer.value("ChangeSent", nlohmann::json()), false);
    EXPECT_EQ(Console("AbortCLICommand", "ARUserDeclined").value("ChangeSent", nlohmann::json()), false);
    EXPECT_EQ(Console("BeginCLICommand", "ctrl slot=5 ld 2 delete")["Result"], 6);
    answer = Console("ContinueCLICommand", "y");
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer.value("ChangeSent", nlohmann::json()), true);
}

} // namespace
} // namespace CliTest
