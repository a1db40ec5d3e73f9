// Login, passwords, roles, firmware lock and boot password against a
// scripted controller: each filter's sequence as rows of attributes,
// session and role words; the buffers the visits send and the requests
// they refuse before sending.
#include "common/Clock.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionCapabilityBits.h"
#include "devicemodel/operations/encryption/EncryptionOperations.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/operations/tests/ScriptedEncryptionController.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

using RoleBytes = ScriptedEncryptionController::Bytes;
using RoleArguments = std::vector<std::pair<std::string, std::string>>;

constexpr std::uint32_t kOfficerWord = 0x00FFFFFF;
constexpr std::uint32_t kUserRoleWord = 0x00124400;
constexpr std::uint32_t kAnonymousWord = 0x00001408;

enum class LoginState { None, Crypto, User, Expired };

// "ENABLED=FALSE" stands for the attribute "ATTR_NAME_ENCRYPTION_ENABLED"
// with "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"; a value that is not an upper-case
// word ("3", "x", "") is set as it stands; "-" removes the attribute.
void SetShort(Core::Device& device, const std::string& entry)
{
    const std::size_t equals = entry.find('=');
    const std::string key = entry.substr(0, equals);
    const std::string value = entry.substr(equals + 1);
    const std::string name = "ATTR_NAME_ENCRYPTION_" + key;
    if (value == "-")
        device.RemoveAttribute(name);
    else if (value.empty() || !std::isupper(static_cast<unsigned char>(value[0])))
        device.SetAttribute(Core::NamedAttribute(name, value));
    else
        device.SetAttribute(Core::NamedAttribute(name, "ATTR_VALUE_ENCRYPTION_" + key + "_" + value));
}

std::string RoleOutcome(const Core::OperationReturn& result)
{
    if (result.IsSuccess())
        return "ok";
    for (const char* name : {"ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_NAME_ARGUMENT_NAME"})
        if (result.HasAttribute(name))
            return result.GetValueFor("ATTR_NAME_STATUS") + " " + result.GetValueFor(name);
    return result.GetValueFor("ATTR_NAME_STATUS");
}

class EncryptionRoleOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        Encryption::ResetSessionsForTests();
        Fresh();
    }
    void TearDown() override { Encryption::ResetSessionsForTests(); }

    // A set-up controller: both passwords, encryption on, a boot password.
    void Fresh()
    {
        Encryption::ResetSessionsForTests();
        device = Common::shared_ptr<Core::Device>(controller = new ScriptedEncryptionController);
        for (const char* entry : {"SUPPORTED=TRUE", "SELFTEST_STATUS=PASSED", "CRYPTO_OFFICER_PASSWORD_SET=TRUE",
                                  "USER_PASSWORD_SET=TRUE", "ENABLED=TRUE", "BOOT_PASSWORD_SET=TRUE",
                                  "HAS_SUSPENDED_BOOT_PASSWORD=FALSE", "CONTROLLER_LOCKED=FALSE",
                                  "ONE_BUTTON_MODE=FALSE", "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO=3",
                                  "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER=3"})
            SetShort(*controller, entry);
        controller->SetRoles(kOfficerWord, kUserRoleWord, kAnonymousWord);
    }

    void Enter(LoginState session)
    {
        if (session == LoginState::None)
            return;
        std::string password = controller->password;
        ASSERT_TRUE(Encryption(device).VerifyPassword(
            session == LoginState::User ? Encryption::kUser : Encryption::kCryptoOfficer, password));
        if (session == LoginState::Expired)
            clock.Advance(Encryption::kSessionTimeoutSeconds * 1000);
        controller->sets.clear();
    }

    template <class Operation>
    Core::OperationReturn Run(const RoleArguments& arguments)
    {
        Operation operation;
        for (const auto& [name, value] : arguments)
            operation.AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(value));
        return operation.visit(*controller);
    }

    RoleBytes LastSent(std::uint32_t subFunction) const
    {
        const auto sent = controller->SentWith(subFunction);
        return sent.empty() ? RoleBytes() : sent.back().data;
    }

    static std::uint64_t Field(const char* structure, const char* field, const RoleBytes& data)
    {
        return Structures::ReadField(structure, field, data).value_or(~0ull);
    }

    static RoleBytes Padded(const std::string& text, std::size_t width)
    {
        RoleBytes bytes(width, 0);
        std::copy_n(text.begin(), std::min(width, text.size()), bytes.begin());
        return bytes;
    }

    static RoleBytes FieldBytes(const char* structure, const char* field, const RoleBytes& data)
    {
        const auto bytes = Structures::FieldBytes(structure, field, std::span<const std::uint8_t>(data));
        return bytes ? RoleBytes(bytes->begin(), bytes->end()) : RoleBytes();
    }

    Common::FakeClock clock;
    Common::ScopedClock clockScope{clock};
    ScriptedEncryptionController* controller = nullptr;
    Common::shared_ptr<Core::Device> device;
};

TEST(EncryptionCapabilityBitTable, NamesBitsZeroToTwentyTwoInOrder)
{
    const auto bits = EncryptionCapabilityBits();
    ASSERT_EQ(bits.size(), 23u);
    for (std::size_t i = 0; i < bits.size(); ++i)
        EXPECT_EQ(bits[i].mask, 1u << i) << bits[i].attribute;
    EXPECT_STREQ(bits[7].attribute, "ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_FWLOCK");
    EXPECT_STREQ(bits[18].attribute, "ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_DELEGATE_SERVICE");
    EXPECT_EQ(CapabilityValueText(bits[0].attribute, true), "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_TRUE");
    EXPECT_EQ(CapabilityValueText(bits[22].attribute, false),
              "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_MASTER_KEY_NAME_FALSE");
}

TEST_F(EncryptionRoleOperations, FiltersChainTheirStepsInOrder)
{
    using Make = std::function<Core::DeviceOperationPtr()>;
    const auto make = [](auto* tag) -> Make {
        using Operation = std::remove_pointer_t<decltype(tag)>;
        return [] { return Core::DeviceOperationPtr(new Operation); };
    };
    const Make login = make((WriteSetEncryptionLogin*)nullptr);
    const Make logout = make((WriteSetEncryptionLogout*)nullptr);
    const Make passwords = make((WriteSetEncryptionPasswords*)nullptr);
    const Make reset = make((WriteSetEncryptionResetRoles*)nullptr);
    const Make manage = make((WriteSetEncryptionManageUser*)nullptr);
    const Make lock = make((WriteSetEncryptionFirmwareLock*)nullptr);
    const Make boot = make((WriteSetEncryptionBootPassword*)nullptr);
    const Make state = make((WriteSetEncryptionEnableBootPassword*)nullptr);
    const Make remove = make((WriteSetEncryptionRemoveBootPassword*)nullptr);
    const struct {
        Make operation;
        std::vector<const char*> attributes;
        LoginState session;
        std::uint32_t cryptoWord, userWord;
        const char* reason;
    } rows[] = {
        {login, {}, LoginState::None, kOfficerWord, kUserRoleWord, "-"},
        {login, {}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "ENCRYPTION_ALREADY_LOGGED_IN"},
        {login, {}, LoginState::Expired, kOfficerWord, kUserRoleWord, "-"},
        {login, {"CRYPTO_OFFICER_PASSWORD_SET=FALSE"}, LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_NO_PASSWORD_SET"},
        {login, {"CRYPTO_OFFICER_PASSWORD_SET=-"}, LoginState::None, kOfficerWord, kUserRoleWord, "-"},
        {login, {"SUPPORTED=-", "CONTROLLER_LOCKED=TRUE"}, LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_NOT_SUPPORTED"},
        {login, {"ONE_BUTTON_MODE=TRUE"}, LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE"},
        {login, {"SELFTEST_STATUS=FAILED"}, LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_SELFTEST_FAILED"},
        // Both roles out of attempts replace whatever was found before.
        {login, {"PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO=0", "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER=0"},
         LoginState::Crypto, kOfficerWord, kUserRoleWord, "ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED"},
        {login, {"PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO=2", "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER=0"},
         LoginState::None, kOfficerWord, kUserRoleWord, "-"},
        {login, {"PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO=x", "PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER="},
         LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_LOGIN_ATTEMPTS_EXCEEDED"},
        {logout, {}, LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_NOT_LOGGED_IN"},
        {logout, {}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "-"},
        {logout, {}, LoginState::Expired, kOfficerWord, kUserRoleWord, "ENCRYPTION_NOT_LOGGED_IN"},
        {logout, {"CRYPTO_OFFICER_PASSWORD_SET=FALSE", "USER_PASSWORD_SET=FALSE"}, LoginState::Crypto, kOfficerWord,
         kUserRoleWord, "ENCRYPTION_NO_PASSWORD_SET"},
        {passwords, {"CRYPTO_OFFICER_PASSWORD_SET=FALSE"}, LoginState::None, kOfficerWord, kUserRoleWord, "-"},
        {passwords, {}, LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_NEEDS_LOGIN"},
        {passwords, {}, LoginState::Crypto, kOfficerWord & ~kCanChangeCryptoPassword, kUserRoleWord, "INSUFFICIENT_PRIVILEGE"},
        {passwords, {}, LoginState::User, kOfficerWord, kUserRoleWord, "-"},
        {passwords, {}, LoginState::Expired, kOfficerWord, kUserRoleWord, "ENCRYPTION_LOGIN_TIMEOUT"},
        {reset, {}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "-"},
        {reset, {}, LoginState::User, kOfficerWord, kUserRoleWord, "INSUFFICIENT_PRIVILEGE"},
        {reset, {"ENABLED=FALSE"}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "NOT_APPLICABLE"},
        {reset, {}, LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_NOT_LOGGED_IN"},
        {reset, {}, LoginState::Expired, kOfficerWord, kUserRoleWord, "ENCRYPTION_LOGIN_TIMEOUT"},
        {manage, {}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "-"},
        {manage, {}, LoginState::Crypto, kOfficerWord & ~kCanDelegateService, kUserRoleWord, "INSUFFICIENT_PRIVILEGE"},
        {manage, {}, LoginState::User, kOfficerWord, kUserRoleWord | kCanDelegateService, "-"},
        {manage, {"CRYPTO_OFFICER_PASSWORD_SET=FALSE", "USER_PASSWORD_SET=FALSE"}, LoginState::Crypto, kOfficerWord,
         kUserRoleWord, "ENCRYPTION_NO_PASSWORD_SET"},
        {lock, {}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "-"},
        {lock, {}, LoginState::User, kOfficerWord, kUserRoleWord, "INSUFFICIENT_PRIVILEGE"},
        {lock, {}, LoginState::User, kOfficerWord, kUserRoleWord | kCanSetFirmwareLock, "-"},
        {lock, {"ENABLED=FALSE"}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "NOT_APPLICABLE"},
        {boot, {}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "-"},
        {boot, {}, LoginState::None, kOfficerWord, kUserRoleWord, "ENCRYPTION_NEEDS_LOGIN"},
        {boot, {}, LoginState::Expired, kOfficerWord, kUserRoleWord, "ENCRYPTION_LOGIN_TIMEOUT"},
        {boot, {"ENABLED=FALSE"}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "NOT_APPLICABLE"},
        {boot, {}, LoginState::User, kOfficerWord, kUserRoleWord, "INSUFFICIENT_PRIVILEGE"},
        {boot, {"CONTROLLER_LOCKED=TRUE"}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "ENCRYPTION_CONTROLLER_LOCKED"},
        {boot, {"HAS_SUSPENDED_BOOT_PASSWORD=TRUE"}, LoginState::None, kOfficerWord, kUserRoleWord,
         "HAS_SUSPENDED_BOOT_PASSWORD"},
        {state, {}, LoginState::User, kOfficerWord, kUserRoleWord, "-"},
        {state, {"BOOT_PASSWORD_SET=FALSE"}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "NOT_APPLICABLE"},
        {state, {"CONTROLLER_LOCKED=TRUE"}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "ENCRYPTION_CONTROLLER_LOCKED"},
        {remove, {"CONTROLLER_LOCKED=TRUE"}, LoginState::Crypto, kOfficerWord, kUserRoleWord, "-"},
        {remove, {"HAS_SUSPENDED_BOOT_PASSWORD=TRUE"}, LoginState::None, kOfficerWord, kUserRoleWord, "NOT_APPLICABLE"},
        {remove, {}, LoginState::User, kOfficerWord, kUserRoleWord, "INSUFFICIENT_PRIVILEGE"},
    };
    int index = 0;
    for (const auto& row : rows) {
        Fresh();
        for (const char* entry : row.attributes)
            SetShort(*controller, entry);
        controller->SetRoles(row.cryptoWord, row.userWord, kAnonymousWord);
        Enter(row.session);
        const Core::DeviceOperationPtr operation = row.operation();
        const Core::FilterReturn answer = operation->pFilterImpl()->Apply(device);
        const std::string reason = answer.IsAvailable() ? "-" : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
        EXPECT_EQ(reason, row.reason[0] == '-' ? "-" : std::string("ATTR_VALUE_UNAVAILABLE_REASON_") + row.reason)
            << "row " << index << " " << operation->GetOperationName();
        ++index;
    }
}

TEST_F(EncryptionRoleOperations, FilterCommentsAndTimedOutStatus)
{
    SetShort(*controller, "ENABLED=FALSE");
    Enter(LoginState::Crypto);
    EXPECT_EQ(WriteSetEncryptionFirmwareLock().pFilterImpl()->Apply(device).GetValueFor(
                  "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "Encryption is not enabled");
    EXPECT_EQ(WriteSetEncryptionManageUser().pFilterImpl()->Apply(device).GetValueFor(
                  "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "Encryption is not enabled on the controller");

    // 1199 s after the last command the login is live; at 1200 s the
    // controller is marked timed out and the login is offered again.
    Fresh();
    Enter(LoginState::Crypto);
    clock.Advance(1199 * 1000);
    EXPECT_FALSE(WriteSetEncryptionLogin().pFilterImpl()->Apply(device).IsAvailable());
    EXPECT_TRUE(WriteSetEncryptionLogout().pFilterImpl()->Apply(device).IsAvailable());
    clock.Advance(1000);
    EXPECT_TRUE(WriteSetEncryptionLogin().pFilterImpl()->Apply(device).IsAvailable());
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT");
}

TEST_F(EncryptionRoleOperations, LoginRefusesWithoutSendingWhereItCannotSucceed)
{
    const std::string longPassword(20, 'A');
    const struct {
        RoleArguments arguments;
        const char* attempts;  // the user's attempts left
        const char* outcome;
        std::size_t verifies;
    } cases[] = {
        {{}, "3", "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_CURRENT_PASSWORD", 0},
        {{{"ATTR_NAME_CURRENT_PASSWORD", "Secret-Pass1"}}, "3",
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_ENCRYPTION_MYROLE", 0},
        // Never cut: a password over 16 bytes is refused before the
        // controller can count an attempt.
        {{{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"},
          {"ATTR_NAME_CURRENT_PASSWORD", longPassword}},
         "3", "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD", 0},
        {{{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"},
          {"ATTR_NAME_CURRENT_PASSWORD", "Secret-Pass1"}},
         "0", "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED", 0},
        {{{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"},
          {"ATTR_NAME_CURRENT_PASSWORD", "Wrong-Pass1"}},
         "3", "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD", 1},
        // Any role text but the user's logs the crypto officer in.
        {{{"ATTR_NAME_ENCRYPTION_MYROLE", ""}, {"ATTR_NAME_CURRENT_PASSWORD", "Secret-Pass1"}}, "0", "ok", 1},
    };
    for (const auto& c : cases) {
        Fresh();
        SetShort(*controller, std::string("PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER=") + c.attempts);
        EXPECT_EQ(RoleOutcome(Run<WriteSetEncryptionLogin>(c.arguments)), c.outcome);
        EXPECT_EQ(controller->SentWith(20).size(), c.verifies) << c.outcome;
    }
    EXPECT_EQ(Field("ENCRYPTION_VERIFY_PASSWORD", "dwRole", LastSent(20)), 0u);
    EXPECT_EQ(Encryption(device).GetSessionRole(), Encryption::kCryptoOfficer);
    EXPECT_EQ(controller->GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");

    // Logout sends nothing and ends even a timed-out login.
    clock.Advance(Encryption::kSessionTimeoutSeconds * 1000);
    controller->sets.clear();
    EXPECT_EQ(RoleOutcome(Run<WriteSetEncryptionLogout>({})), "ok");
    EXPECT_FALSE(controller->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    EXPECT_EQ(RoleOutcome(Run<WriteSetEncryptionLogout>({})),
              "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    EXPECT_TRUE(controller->sets.empty());
}

TEST_F(EncryptionRoleOperations, PasswordsNameTheRolesAndRenewOnlyAnOwnLogin)
{
    const char* newPassword = "New-Secret-9";
    const struct {
        LoginState session;
        RoleArguments arguments;
        const char* outcome;
        std::uint64_t myRole, roleToChange;
        bool renewed;
        int roleAfter;
    } cases[] = {
        {LoginState::Crypto, {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"}}, "ok",
         0, 1, false, Encryption::kCryptoOfficer},
        {LoginState::Crypto, {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO"}},
         "ok", 0, 0, true, Encryption::kCryptoOfficer},
        {LoginState::User, {}, "ok", 1, 1, true, Encryption::kUser},
        {LoginState::User, {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO"}}, "ok",
         1, 0, false, Encryption::kUser},
        {LoginState::None, {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO"}}, "ok",
         0, 0, true, Encryption::kCryptoOfficer},
        {LoginState::Crypto, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", 0, 0, false,
         Encryption::kCryptoOfficer},
        {LoginState::Crypto, {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "USER"}},
         "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT", 0, 0, false,
         Encryption::kCryptoOfficer},
    };
    for (const auto& c : cases) {
        Fresh();
        Enter(c.session);
        controller->password = newPassword;  // what the controller now accepts
        RoleArguments arguments = c.arguments;
        arguments.emplace_back("ATTR_NAME_NEW_PASSWORD", newPassword);
        ASSERT_EQ(RoleOutcome(Run<WriteSetEncryptionPasswords>(arguments)), c.outcome);
        if (std::string(c.outcome) != "ok") {
            EXPECT_TRUE(controller->sets.empty());
            continue;
        }
        const RoleBytes sent = LastSent(12);
        EXPECT_EQ(Field("ENCRYPTION_PASSWORD", "dwMyRole", sent), c.myRole);
        EXPECT_EQ(Field("ENCRYPTION_PASSWORD", "dwRoleToChange", sent), c.roleToChange);
        EXPECT_EQ(FieldBytes("ENCRYPTION_PASSWORD", "bNewPassword", sent), Padded(newPassword, 16));
        if (c.session == LoginState::None) {
            EXPECT_EQ(FieldBytes("ENCRYPTION_PASSWORD", "bMyPassword", sent), RoleBytes(16, 0));
        }
        EXPECT_EQ(controller->SentWith(20).size(), c.renewed ? 1u : 0u);
        EXPECT_EQ(Encryption(device).GetSessionRole(), c.roleAfter);
    }
    // The rule: 8 to 16 bytes, both cases, a digit, a sign, no blank.
    for (const char* weak : {"Short-1", "Seventeen-Chars-1", "NoSigns123", "Has Blank-1", "lower-case-1"}) {
        Fresh();
        Enter(LoginState::Crypto);
        EXPECT_EQ(RoleOutcome(Run<WriteSetEncryptionPasswords>(
                      {{"ATTR_NAME_NEW_PASSWORD", weak},
                       {"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"}})),
                  "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD")
            << weak;
        EXPECT_TRUE(controller->sets.empty()) << weak;
    }
}

TEST_F(EncryptionRoleOperations, PasswordChoicesFollowTheLogin)
{
    const auto choices = [this] { return ChoiceMarks(WriteSetEncryptionPasswords().GetCapability(device),
                                                     "ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE"); };
    SetShort(*controller, "CRYPTO_OFFICER_PASSWORD_SET=FALSE");
    EXPECT_EQ(choices(), (std::vector<std::string>{"ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO default"}));
    Fresh();
    Enter(LoginState::Crypto);
    EXPECT_EQ(choices(), (std::vector<std::string>{"ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO default current",
                                                   "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"}));
    Fresh();
    Enter(LoginState::User);
    EXPECT_TRUE(choices().empty());
    EXPECT_EQ(ChoiceMarks(WriteSetEncryptionLogin().GetCapability(device), "ATTR_NAME_ENCRYPTION_MYROLE"),
              (std::vector<std::string>{"ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO default", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"}));
}

TEST_F(EncryptionRoleOperations, ManageUserRewritesTheMatchedRolesWord)
{
    // Two entries carry "User": the later one (role value 7, word 0x0F001000)
    // is the one changed, from its own word.
    RoleBytes page(512, 0);
    const char* s = "ENCRYPTION_ROLE_ATTRIBUTES";
    // The controller claims twelve roles; the table holds ten.
    Structures::WriteField(s, "dwNumberOfROles", page, 12);
    const std::pair<const char*, std::uint32_t> entries[] = {{"Officer", kOfficerWord}, {"User", kUserRoleWord},
                                                             {"User", 0x0F001000}};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        Structures::WriteField(s, "bRoleValue" + n, page, i == 2 ? 7 : i);
        Structures::WriteFieldBytes(s, "bRoleType" + n, page,
                                    std::span(reinterpret_cast<const std::uint8_t*>(entries[i].first),
                                              std::strlen(entries[i].first)));
        Structures::WriteField(s, "dwSupportedDetailField" + n, page, entries[i].second);
    }
    controller->pages[2] = page;
    Enter(LoginState::Crypto);
    const std::string setTime = "ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_TIME";
    const std::string suspend = "ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SUSPEND_RESUME_BOOT_PASSWORD";
    const std::string check = "ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_CHECK_RECOVERY_PARAMS";
    const struct {
        RoleArguments arguments;
        const char* outcome;
        std::uint64_t word;  // 0: nothing sent
    } cases[] = {
        {{{"ATTR_NAME_ENCRYPTION_USER_CAPS_USER", "User"}}, "ok", 0},
        {{{"ATTR_NAME_ENCRYPTION_USER_CAPS_USER", "User"}, {check, "ATTR_VALUE_X_TRUE"}}, "ok", 0},
        {{{"ATTR_NAME_ENCRYPTION_USER_CAPS_USER", "User"}, {setTime, "TRUE"}, {suspend, "ATTR_VALUE_TRUE"}}, "ok",
         0x0F005001},
        {{{"ATTR_NAME_ENCRYPTION_USER_CAPS_USER", "User"}, {check, "true"}, {setTime, "T"}}, "ok", 0x0F000000},
        {{{"ATTR_NAME_ENCRYPTION_USER_CAPS_USER", "Auditor"}, {setTime, "TRUE"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_USER_CAPS_USER", 0},
        {{{setTime, "TRUE"}}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_ENCRYPTION_USER_CAPS_USER", 0},
    };
    for (const auto& c : cases) {
        controller->sets.clear();
        EXPECT_EQ(RoleOutcome(Run<WriteSetEncryptionManageUser>(c.arguments)), c.outcome);
        const RoleBytes sent = LastSent(32);
        if (c.word == 0) {
            EXPECT_TRUE(sent.empty()) << c.outcome;
            continue;
        }
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(Field("ENCRYPTION_ROLE_SERVICES", "dwRoleToModify", sent), 7u);
        EXPECT_EQ(Field("ENCRYPTION_ROLE_SERVICES", "dwNewCaps", sent), c.word);
        EXPECT_EQ(Field("ENCRYPTION_ROLE_SERVICES", "dwRole", sent), 0u);
        EXPECT_EQ(FieldBytes("ENCRYPTION_ROLE_SERVICES", "bPassword", sent), Padded(controller->password, 16));
    }

    // The count is walked to the table's ten entries (three reads each), no
    // further; equal names make one choice. Each role offers 22
    // capabilities (suspend and resume is not among them).
    controller->senses.clear();
    const auto tree = WriteSetEncryptionManageUser().GetCapability(device);
    EXPECT_EQ(controller->senses[2], 30u);
    const auto roles = *tree->SubCapabilitiesBegin();
    std::vector<Common::shared_ptr<Core::Capability>> instances;
    for (auto it = roles->SubCapabilitiesBegin(); it != roles->SubCapabilitiesEnd(); ++it)
        instances.push_back(*it);
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances[0]->GetValueFor("ATTR_NAME_ENCRYPTION_USER_CAPS_USER"), "Officer");
    EXPECT_EQ(instances[2]->GetValueFor("ATTR_NAME_ENCRYPTION_USER_CAPS_USER"), "");
    std::size_t offered = 0;
    for (auto it = instances[1]->SubCapabilitiesBegin(); it != instances[1]->SubCapabilitiesEnd(); ++it)
        ++offered;
    EXPECT_EQ(offered, 22u);
    EXPECT_EQ(ChoiceMarks(instances[1], setTime.c_str()),
              (std::vector<std::string>{"ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_TRUE",
                                        "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_FALSE default current"}));
}

TEST_F(EncryptionRoleOperations, LockAndBootPasswordSendOnlyTheirTwoValues)
{
    const std::string bootPassword40(40, 'b');
    const struct {
        std::function<Core::OperationReturn()> run;
        const char* outcome;
        std::uint32_t subFunction;  // 0: nothing sent
        const char* field;
        std::uint64_t value;
    } cases[] = {
        {[&] { return Run<WriteSetEncryptionFirmwareLock>({{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
                                                            "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK"}}); },
         "ok", 17, "dwAction", 0},
        {[&] { return Run<WriteSetEncryptionFirmwareLock>({{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
                                                            "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"}}); },
         "ok", 17, "dwAction", 1},
        {[&] { return Run<WriteSetEncryptionFirmwareLock>({{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
                                                            "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOK"}}); },
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", 0, nullptr, 0},
        {[&] { return Run<WriteSetEncryptionFirmwareLock>({}); },
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", 0, nullptr, 0},
        {[&] { return Run<WriteSetEncryptionEnableBootPassword>({{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
                                                                  "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND"}}); },
         "ok", 28, "dwRole", 0},
        {[&] { return Run<WriteSetEncryptionEnableBootPassword>({{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
                                                                  "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME"}}); },
         "ok", 29, "dwRole", 0},
        {[&] { return Run<WriteSetEncryptionEnableBootPassword>({{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
                                                                  "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_REMOVE"}}); },
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION", 0, nullptr, 0},
        {[&] { return Run<WriteSetEncryptionRemoveBootPassword>({}); }, "ok", 27, "dwRole", 0},
        {[&] { return Run<WriteSetEncryptionBootPassword>({{"ATTR_NAME_NEW_PASSWORD", bootPassword40}}); },
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_NEW_PASSWORD", 0, nullptr, 0},
        {[&] { return Run<WriteSetEncryptionBootPassword>({}); },
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_NEW_PASSWORD", 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        Fresh();
        Enter(LoginState::Crypto);
        EXPECT_EQ(RoleOutcome(c.run()), c.outcome);
        if (c.subFunction == 0) {
            EXPECT_TRUE(controller->sets.empty()) << c.outcome;
            continue;
        }
        ASSERT_EQ(controller->sets.size(), 1u) << c.outcome;
        EXPECT_EQ(controller->sets[0].subFunction, c.subFunction);
        const char* structure = c.subFunction == 17 ? "ENCRYPTION_LOCK_FIRMWARE" : "ENCRYPTION_BOOT_PASSWORD";
        EXPECT_EQ(Field(structure, c.field, controller->sets[0].data), c.value);
        EXPECT_EQ(FieldBytes(structure, "bPassword", controller->sets[0].data), Padded(controller->password, 16));
    }

    // 32 bytes fill their part of the 128-byte field; 3 bytes go as given.
    for (const std::string& text : {std::string(32, 'b'), std::string("abc")}) {
        Fresh();
        Enter(LoginState::Crypto);
        EXPECT_EQ(RoleOutcome(Run<WriteSetEncryptionBootPassword>({{"ATTR_NAME_NEW_PASSWORD", text}})), "ok");
        EXPECT_EQ(FieldBytes("ENCRYPTION_BOOT_PASSWORD", "bBootPassword", LastSent(25)), Padded(text, 128));
    }

    // A login that ran out since the filter: a time-out, nothing sent.
    for (const auto& run : std::vector<std::function<Core::OperationReturn()>>{
             [&] { return Run<WriteSetEncryptionBootPassword>({{"ATTR_NAME_NEW_PASSWORD", "Boot-Secret-1"}}); },
             [&] { return Run<WriteSetEncryptionRemoveBootPassword>({}); },
             [&] { return Run<WriteSetEncryptionEnableBootPassword>({{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
                                                                      "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND"}}); }}) {
        Fresh();
        Enter(LoginState::Expired);
        EXPECT_EQ(RoleOutcome(run()), "ATTR_VALUE_STATUS_FAILURE ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
        EXPECT_TRUE(controller->sets.empty());
    }

    // The choices mark the controller's state.
    SetShort(*controller, "FW_LOCKED=TRUE");
    EXPECT_EQ(ChoiceMarks(WriteSetEncryptionFirmwareLock().GetCapability(device), "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION"),
              (std::vector<std::string>{"ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK current",
                                        "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"}));
    SetShort(*controller, "HAS_SUSPENDED_BOOT_PASSWORD=TRUE");
    EXPECT_EQ(ChoiceMarks(WriteSetEncryptionEnableBootPassword().GetCapability(device),
                          "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION"),
              (std::vector<std::string>{"ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME default"}));
}

} // namespace
} // namespace Operations::Test
