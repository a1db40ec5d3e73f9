// The controller encryption operations on simulated controllers: one in
// remote key manager mode with a boot password and a persistent key cache,
// one in local mode and one without a key cache. Logins are real: the
// simulated engine checks passwords, capabilities and spent attempts.
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionOperations.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Operations::Test {
namespace {

constexpr const char* kEncryptionMachine = "data/encryption_machine.json";
constexpr const char* kOfficer = "Crypto-Officer1!";
constexpr const char* kAnswer = "The first rack was blue";

std::string EncryptionOutcome(const Core::OperationReturn& result)
{
    if (result.IsSuccess())
        return "ok";
    for (const char* name : {"ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_NAME_UNAVAILABLE_REASON",
                             "ATTR_NAME_ARGUMENT_NAME"})
        if (result.HasAttribute(name))
            return result.GetValueFor("ATTR_NAME_STATUS") + " " + result.GetValueFor(name);
    if (result.HasAttribute("ATTR_NAME_SCSI_SENSE_KEY"))
        return "sense " + result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY") + "/" + result.GetValueFor("ATTR_NAME_SCSI_ASC");
    return result.GetValueFor("ATTR_NAME_STATUS");
}

std::string FilterReason(const Core::FilterReturn& answer)
{
    return answer.IsAvailable() ? "-" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
}

std::string StateFilesText(const std::string& folder)
{
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        std::stringstream content;
        content << in.rdbuf();
        text += content.str();
    }
    return text;
}

class EncryptionOperations : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        Encryption::ResetSessionsForTests();
    }
    void TearDown() override
    {
        Encryption::ResetSessionsForTests();
        ConfigurationMachine::TearDown();
    }

    static bool LogIn(const Core::DevicePtr& controller, int role, std::string password)
    {
        return Encryption(controller).VerifyPassword(role, password);
    }

    // The controller's attributes as a new read of the machine gives them.
    Core::DevicePtr Reread(const std::string& slot)
    {
        root_ = BuildTree();
        return Controller(slot);
    }

    static std::string Repeat(char c, std::size_t n) { return std::string(n, c); }
};

TEST_F(EncryptionOperations, EngineRefusesWrongCredentialsAndSpentAttempts)
{
    OpenMachine(kEncryptionMachine);
    Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    Encryption encryption(controller);
    // Nobody logged in: the no-login word lacks the key cache bit.
    Core::OperationReturn refused("ATTR_VALUE_STATUS_SUCCESS");
    encryption.SetLocalKEKCache(1, 3, 20, refused);
    EXPECT_EQ(EncryptionOutcome(refused), "sense 5/38");

    // A user whose word lacks the key cache bit is refused the same way.
    ASSERT_TRUE(LogIn(controller, Encryption::kCryptoOfficer, kOfficer));
    std::string user = "Plain-User-77";
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    encryption.SetPassword(Encryption::kCryptoOfficer, Encryption::kUser, user, true, result);
    ASSERT_EQ(EncryptionOutcome(result), "ok");
    EXPECT_EQ(encryption.GetSessionRole(), Encryption::kUser);
    encryption.SetLocalKEKCache(1, 3, 20, result);
    EXPECT_EQ(EncryptionOutcome(result), "sense 5/38");

    // Three wrong passwords spend the attempts; then even the right one is
    // refused until the lock-out has passed on the machine's clock.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(LogIn(controller, Encryption::kCryptoOfficer, "Wrong-Officer1!"));
    EXPECT_FALSE(LogIn(controller, Encryption::kCryptoOfficer, kOfficer));
    EXPECT_EQ(Reread("1")->GetValueFor("ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO"), "0");
    sim_->clock().Advance(60 * 1000);
    controller = Controller("1");
    EXPECT_TRUE(LogIn(controller, Encryption::kCryptoOfficer, kOfficer));
    EXPECT_EQ(Reread("1")->GetValueFor("ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO"), "3");
}

TEST_F(EncryptionOperations, FiltersFollowModeCacheAndLogin)
{
    OpenMachine(kEncryptionMachine);
    const struct {
        const char* slot;
        bool login;
        Core::DeviceOperationPtr operation;
        const char* reason;
    } cases[] = {
        {"1", false, Core::DeviceOperationPtr(new WriteSetEncryptionLocalKEKCache),
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN"},
        {"1", true, Core::DeviceOperationPtr(new WriteSetEncryptionLocalKEKCache), "-"},
        {"1", true, Core::DeviceOperationPtr(new WriteSetEncryptionControllerPasswordSkip), "-"},
        {"1", true, Core::DeviceOperationPtr(new WriteSetEncryptionSetServerName), "-"},
        {"1", true, Core::DeviceOperationPtr(new WriteSetEncryptionRecoveryParams), "-"},
        {"1", true, Core::DeviceOperationPtr(new WriteSetEncryptionRecoverPassword),
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_RECOVERY_QUESTION_SET"},
        {"2", true, Core::DeviceOperationPtr(new WriteSetEncryptionLocalKEKCache),
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"},
        {"2", true, Core::DeviceOperationPtr(new WriteSetEncryptionControllerPasswordSkip),
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE"},
        {"3", true, Core::DeviceOperationPtr(new WriteSetEncryptionLocalKEKCache),
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED"},
    };
    for (const auto& c : cases) {
        Encryption::ResetSessionsForTests();
        Core::DevicePtr controller = Controller(c.slot);
        ASSERT_TRUE(controller);
        if (c.login) {
            ASSERT_TRUE(LogIn(controller, Encryption::kCryptoOfficer,
                              std::string(c.slot) == "2" ? "Local-Officer1!" : kOfficer));
        }
        EXPECT_EQ(FilterReason(c.operation->pFilterImpl()->Apply(controller)), c.reason)
            << c.slot << " " << c.operation->GetOperationName();
    }
    // A visit applies its filter first: refused, and nothing sent.
    Encryption::ResetSessionsForTests();
    sim_->machine().Log().Clear();
    const Core::OperationReturn refused = Run<WriteSetEncryptionSetServerName>(
        Controller("1"), {{"ATTR_NAME_ENCRYPTION_SERVER_NAME", "keys.example.test"}});
    EXPECT_EQ(EncryptionOutcome(refused), "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN");
    EXPECT_TRUE(refused.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x1E).empty());
}

TEST_F(EncryptionOperations, SettingsAndPasswordRecoveryReachTheController)
{
    const std::string state = SimTest::FreshStateDirectory();
    OpenMachine(kEncryptionMachine, state);
    Core::DevicePtr controller = Controller("1");
    ASSERT_TRUE(controller);
    ASSERT_TRUE(LogIn(controller, Encryption::kCryptoOfficer, kOfficer));
    using Args = std::vector<std::pair<std::string, std::string>>;
    const struct {
        std::function<Core::OperationReturn(const Args&)> run;
        Args arguments;
        const char* outcome;
    } steps[] = {
        {[&](const Args& a) { return Run<WriteSetEncryptionSetServerName>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_SERVER_NAME", "keys.example.test"}}, "ok"},
        {[&](const Args& a) { return Run<WriteSetEncryptionSetServerName>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_SERVER_NAME", "keys example"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_SERVER_NAME"},
        {[&](const Args& a) { return Run<WriteSetEncryptionSetServerName>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_SERVER_NAME", Repeat('k', 65)}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_SERVER_NAME"},
        {[&](const Args& a) { return Run<WriteSetEncryptionLocalKEKCache>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "11"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS"},
        {[&](const Args& a) { return Run<WriteSetEncryptionLocalKEKCache>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "+5"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS"},
        {[&](const Args& a) { return Run<WriteSetEncryptionLocalKEKCache>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE"},
          {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "5"},
          {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL", "30"}},
         "ok"},
        {[&](const Args& a) { return Run<WriteSetEncryptionControllerPasswordSkip>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD", "YES"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD"},
        {[&](const Args& a) { return Run<WriteSetEncryptionControllerPasswordSkip>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD", "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE"}},
         "ok"},
        {[&](const Args& a) { return Run<WriteSetEncryptionRecoveryParams>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", Repeat('q', 15)}, {"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", kAnswer}},
         "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT"},
        {[&](const Args& a) { return Run<WriteSetEncryptionRecoveryParams>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", Repeat(' ', 20)}, {"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", kAnswer}},
         "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT"},
        {[&](const Args& a) { return Run<WriteSetEncryptionRecoveryParams>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", Repeat('q', 256)}, {"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", kAnswer}},
         "ok"},
        {[&](const Args& a) { return Run<WriteSetEncryptionRecoveryParams>(controller, a); },
         {{"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", "Which rack first?"},
          {"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", kAnswer}},
         "ok"},
    };
    for (const auto& step : steps)
        EXPECT_EQ(EncryptionOutcome(step.run(step.arguments)), step.outcome) << step.arguments.front().second;

    // The skip switch kept the cache bit and the retries just set.
    Encryption::LocalKEKCacheAttributes cache;
    Core::OperationReturn read("ATTR_VALUE_STATUS_SUCCESS");
    Encryption(controller).SenseLocalKEKCacheAttributes(cache, read);
    EXPECT_EQ(cache.flags, 3u);
    EXPECT_EQ(cache.currentRetryAttempts, 5u);
    EXPECT_EQ(cache.currentRetryInterval, 30u);

    // Recovery: offered once logged out; a wrong answer costs an attempt,
    // the right one sets the password and logs the crypto officer in.
    Encryption(controller).EndSession();
    controller = Reread("1");
    EXPECT_EQ(FilterReason(WriteSetEncryptionRecoverPassword().pFilterImpl()->Apply(controller)), "-");
    const auto recover = [&](const char* answer, const char* password) {
        return EncryptionOutcome(Run<WriteSetEncryptionRecoverPassword>(
            controller, {{"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", answer}, {"ATTR_NAME_NEW_PASSWORD", password}}));
    };
    EXPECT_EQ(recover(kAnswer, "too-simple"),
              "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    EXPECT_EQ(recover("A wrong answer, surely", "New-Officer-22!"), "sense 5/38");
    EXPECT_EQ(recover(kAnswer, "New-Officer-22!"), "ok");
    EXPECT_EQ(Encryption(controller).GetSessionRole(), Encryption::kCryptoOfficer);
    EXPECT_TRUE(Encryption(controller).IsSessionActive());
    // One wrong login leaves an attempt lost for the next process to see.
    EXPECT_FALSE(LogIn(controller, Encryption::kCryptoOfficer, kOfficer));

    const std::string dump = ControllerInDump(TreeDumpOf(kEncryptionMachine, state), "1");
    for (const char* expected :
         {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED=\"ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED_TRUE\"",
          "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED=\"ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_"
          "ENABLED_TRUE\"",
          "ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET=\"ATTR_VALUE_ENCRYPTION_RECOVERY_PARAMS_SET_TRUE\"",
          "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO=\"2\""})
        EXPECT_NE(dump.find(expected), std::string::npos) << expected;

    // Secrets reach the state only as digests.
    const std::string files = StateFilesText(state);
    EXPECT_NE(files.find("pbkdf2-sha256$"), std::string::npos);
    for (const char* secret : {kOfficer, "New-Officer-22!", kAnswer})
        EXPECT_EQ(files.find(secret), std::string::npos) << secret;
    EXPECT_NE(files.find("keys.example.test"), std::string::npos);

    // A restarted machine takes the new password.
    Encryption::ResetSessionsForTests();
    OpenMachine(kEncryptionMachine, state);
    EXPECT_TRUE(LogIn(Controller("1"), Encryption::kCryptoOfficer, "New-Officer-22!"));
}

} // namespace
} // namespace Operations::Test
