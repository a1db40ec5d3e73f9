// The encryption command set and the login sessions, against a scripted
// controller: the buffers each command sends, the session's clock and
// roles, the privilege rule, the page decoders and the master-key poll.
#include "devicemodel/operations/encryption/Encryption.h"

#include "common/Clock.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/tests/ScriptedEncryptionController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

using SentData = ScriptedEncryptionController::Bytes;

std::uint64_t SentField(const char* structure, const char* field, const SentData& data)
{
    return Structures::ReadField(structure, field, data).value_or(~0ull);
}

SentData SentBytes(const char* structure, const char* field, const SentData& data)
{
    const auto bytes = Structures::FieldBytes(structure, field, std::span<const std::uint8_t>(data));
    return bytes ? SentData(bytes->begin(), bytes->end()) : SentData();
}

SentData PaddedText(const std::string& text, std::size_t width)
{
    SentData bytes(width, 0);
    std::copy_n(text.begin(), std::min(width, text.size()), bytes.begin());
    return bytes;
}

class EncryptionSession : public ::testing::Test {
protected:
    void SetUp() override { Encryption::ResetSessionsForTests(); }
    void TearDown() override { Encryption::ResetSessionsForTests(); }

    bool LogIn(int role, std::string password)
    {
        return Encryption(&controller).VerifyPassword(role, password);
    }

    static Core::OperationReturn Success() { return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS"); }

    // The credential fields of the last command sent with `subFunction`.
    using Credential = std::pair<SentData, std::uint64_t>;
    Credential Credentials(std::uint32_t subFunction, const char* structure)
    {
        const auto sent = controller.SentWith(subFunction);
        if (sent.empty())
            return {};
        return {SentBytes(structure, "bPassword", sent.back().data), SentField(structure, "dwRole", sent.back().data)};
    }

    Common::FakeClock clock;
    Common::ScopedClock clockScope{clock};
    ScriptedEncryptionController controller;
};

TEST_F(EncryptionSession, CommandsCarryTheSessionsCredentials)
{
    Core::OperationReturn result = Success();
    // Nobody logged in: 16 zero bytes and the no-login role.
    Encryption(&controller).RescanKeys(result);
    Encryption(&controller).SetRecoveryParams("Where was I born, then?", "In a small town by the sea", result);
    EXPECT_EQ(Credentials(21, "ENCRYPTION_PASSWORD_RECOVERY_PARAMS"), Credential(SentData(16, 0), 0xFFFFFFFF));

    // A 16-byte password fills its field with no terminator.
    controller.password = "Sixteen-Chars-1!";
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, controller.password));
    EXPECT_EQ(SentBytes("ENCRYPTION_VERIFY_PASSWORD", "bPassword", controller.SentWith(20).back().data),
              PaddedText("Sixteen-Chars-1!", 16));
    Encryption(&controller).SetLocalKEKCache(0x3, 5, 30, result);
    ASSERT_TRUE(result.IsSuccess());
    EXPECT_EQ(Credentials(14, "ENCRYPTION_LOCAL_KEK_CACHE"), Credential(PaddedText("Sixteen-Chars-1!", 16), 0));
    const SentData cache = controller.SentWith(14).back().data;
    EXPECT_EQ(SentField("ENCRYPTION_LOCAL_KEK_CACHE", "dwControl", cache), 3u);
    EXPECT_EQ(SentField("ENCRYPTION_LOCAL_KEK_CACHE", "wRetryAttempts", cache), 5u);
    EXPECT_EQ(SentField("ENCRYPTION_LOCAL_KEK_CACHE", "wRetryInterval", cache), 30u);

    // The password command names its own role and the session's password.
    std::string user = "User-Pass-22";
    Encryption(&controller).SetPassword(0, 1, user, false, result);
    const SentData change = controller.SentWith(12).back().data;
    EXPECT_EQ(SentField("ENCRYPTION_PASSWORD", "dwMyRole", change), 0u);
    EXPECT_EQ(SentBytes("ENCRYPTION_PASSWORD", "bMyPassword", change), PaddedText("Sixteen-Chars-1!", 16));
    EXPECT_EQ(SentField("ENCRYPTION_PASSWORD", "dwRoleToChange", change), 1u);
    EXPECT_EQ(SentBytes("ENCRYPTION_PASSWORD", "bNewPassword", change), PaddedText(user, 16));

    // Recovery check and unlock carry no credentials.
    std::string fresh = "Brand-New-Pw9";
    controller.refused.insert(20);
    Encryption(&controller).RecoveryCheck(fresh, "In a small town by the sea", result);
    const SentData check = controller.SentWith(22).back().data;
    EXPECT_EQ(SentBytes("ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK", "bAnswer", check),
              PaddedText("In a small town by the sea", 64));
    EXPECT_EQ(SentBytes("ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK", "bNewPassword", check), PaddedText(fresh, 16));
    Encryption(&controller).UnlockVolumes("boot-password", result);
    const SentData unlock = controller.SentWith(26).back().data;
    ASSERT_EQ(unlock.size(), 4096u);
    EXPECT_EQ(unlock[0], 1u);
    EXPECT_EQ(SentData(unlock.begin() + 1, unlock.begin() + 33), PaddedText("boot-password", 32));
}

TEST_F(EncryptionSession, EachCommandUsesItsSubFunctionAndFields)
{
    Core::OperationReturn result = Success();
    Encryption e(&controller);
    const struct {
        std::function<void()> send;
        std::uint32_t subFunction;
        const char* structure;
        const char* field;
        std::uint64_t value;
    } cases[] = {
        {[&] { e.RekeyController(result); }, 16, "ENCRYPTION_REKEY", "dwKeyType", 1},
        {[&] { e.RekeyPhysicalDrive(7, result); }, 16, "ENCRYPTION_REKEY", "dwDriveType", 1},
        {[&] { e.EncodeUnit(1, 9, true, result); }, 16, "ENCRYPTION_REKEY", "dwKeyType", 4},
        {[&] { e.EncodeLogicalDriveDiscardData(3, result); }, 16, "ENCRYPTION_REKEY", "dwKeyType", 8},
        {[&] { e.DisableOnLogicalDrive(2, result); }, 16, "ENCRYPTION_REKEY", "dwKeyType", 16},
        {[&] { e.SetMode(false, true, false, true, result); }, 13, "ENCRYPTION_SET_MODE", "dwAction", 5},
        {[&] { e.LockFirmware(false, result); }, 17, "ENCRYPTION_LOCK_FIRMWARE", "dwAction", 1},
        {[&] { e.ReturnToFactory("key", result); }, 18, "ENCRYPTION_RETURN_TO_FACTORY", "dwAction", 1},
        {[&] { e.SetBootPasswordState(1, result); }, 28, "ENCRYPTION_BOOT_PASSWORD", "dwRole", 0xFFFFFFFF},
        {[&] { e.SetRoleServices(0x44, 1, result); }, 32, "ENCRYPTION_ROLE_SERVICES", "dwNewCaps", 0x44},
        {[&] { e.SetDriveFeatures(5, 2, 3, 1, result); }, 34, "ENCRYPTION_DRIVE_FEATURES", "wOption", 3},
    };
    for (const auto& c : cases) {
        controller.sets.clear();
        c.send();
        ASSERT_EQ(controller.sets.size(), 1u) << c.structure;
        EXPECT_EQ(controller.sets[0].subFunction, c.subFunction) << c.structure;
        EXPECT_EQ(SentField(c.structure, c.field, controller.sets[0].data), c.value) << c.structure << " " << c.field;
    }
    // A state other than remove, suspend or resume sends nothing; a failed
    // result sends nothing either.
    controller.sets.clear();
    e.SetBootPasswordState(3, result);
    Core::OperationReturn failed("ATTR_VALUE_STATUS_FAILURE");
    e.RescanKeys(failed);
    EXPECT_TRUE(controller.sets.empty());
    // Key texts are cut to their fields.
    e.ImportForeignLocalKey(std::string(40, 'k'), result);
    EXPECT_EQ(SentBytes("ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "bKeyName", controller.sets.back().data),
              SentData(32, 'k'));
}

TEST_F(EncryptionSession, SessionTimesOutAfter1200SecondsAndIsNotRevived)
{
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, "Secret-Pass1"));
    EXPECT_EQ(controller.GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    clock.Advance(1199 * 1000);
    Encryption e(&controller);
    EXPECT_TRUE(e.IsSessionActive());
    // A command restarts the clock.
    Core::OperationReturn result = Success();
    e.RescanKeys(result);
    clock.Advance(1199 * 1000);
    EXPECT_TRUE(e.IsSessionActive());
    clock.Advance(1000);
    EXPECT_FALSE(e.IsSessionActive());
    EXPECT_EQ(controller.GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT");
    // The role is still known, the password is gone, and touching does not
    // bring the session back.
    EXPECT_TRUE(e.HasSessionCredentials());
    EXPECT_EQ(e.GetSessionRole(), Encryption::kCryptoOfficer);
    e.TouchSession();
    EXPECT_FALSE(e.IsSessionActive());
    e.RescanKeys(result);
    e.SetIKEK("key", result);
    EXPECT_EQ(Credentials(10, "ENCRYPTION_IKEK"), Credential(SentData(16, 0), 0));
}

TEST_F(EncryptionSession, LoginsOfTheOtherRoleAndFailures)
{
    Encryption e(&controller);
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, "Secret-Pass1"));
    controller.password = "User-Pass-22";
    ASSERT_TRUE(LogIn(Encryption::kUser, "User-Pass-22"));
    EXPECT_EQ(e.GetSessionRole(), Encryption::kUser);
    EXPECT_FALSE(e.HasSessionCredential(Encryption::kCryptoOfficer));

    // A refused user login ends the user's session.
    EXPECT_FALSE(LogIn(Encryption::kUser, "Wrong-Pass-1"));
    EXPECT_FALSE(e.HasSessionCredentials());
    EXPECT_FALSE(controller.HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));

    // A refused user login while the crypto officer is logged in times the
    // crypto officer's session out.
    controller.password = "Secret-Pass1";
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, "Secret-Pass1"));
    EXPECT_FALSE(LogIn(Encryption::kUser, "Wrong-Pass-1"));
    EXPECT_EQ(e.GetSessionRole(), Encryption::kCryptoOfficer);
    EXPECT_FALSE(e.IsSessionActive());
    EXPECT_EQ(controller.GetValueFor("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"), "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT");

    // The caller's text is emptied by a successful login only; a password
    // over 16 bytes is refused before anything is sent.
    std::string password = "Secret-Pass1";
    EXPECT_TRUE(e.VerifyPassword(Encryption::kCryptoOfficer, password));
    EXPECT_TRUE(password.empty());
    const std::size_t sent = controller.sets.size();
    std::string tooLong = "Secret-Pass1-and-more";
    EXPECT_FALSE(e.VerifyPassword(Encryption::kCryptoOfficer, tooLong));
    EXPECT_EQ(controller.sets.size(), sent);
    EXPECT_EQ(tooLong, "Secret-Pass1-and-more");
    EXPECT_TRUE(e.IsSessionActive());

    EXPECT_TRUE(e.EndSession());
    EXPECT_FALSE(e.HasSessionCredentials());
    EXPECT_FALSE(controller.HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
}

TEST_F(EncryptionSession, ReturnToFactoryLogsEveryControllerOut)
{
    ScriptedEncryptionController other("OTHER");
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, "Secret-Pass1"));
    std::string password = "Secret-Pass1";
    ASSERT_TRUE(Encryption(&other).VerifyPassword(Encryption::kCryptoOfficer, password));
    Core::OperationReturn result = Success();
    Encryption(&controller).ReturnToFactory("", result);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_FALSE(Encryption(&controller).HasSessionCredentials());
    EXPECT_FALSE(Encryption(&other).HasSessionCredentials());
    EXPECT_FALSE(controller.HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
}

TEST_F(EncryptionSession, PrivilegeFollowsTheLoggedInRole)
{
    controller.SetRoles(0x00FFFFFF, 0x00124400, 0x00001408);
    Encryption e(&controller);
    const struct {
        int role; // -1 nobody
        std::uint32_t mask;
        bool granted;
    } cases[] = {
        {-1, 0, true},         {-1, 8, true},        {-1, 0x400, true},     {-1, 0x20, false},
        {0, 0x20, true},       {0, 0x1000000, false}, {1, 0x400, true},     {1, 0x20, false},
    };
    for (const auto& c : cases) {
        Encryption::ResetSessionsForTests();
        if (c.role >= 0) {
            controller.password = "Secret-Pass1";
            ASSERT_TRUE(LogIn(c.role, "Secret-Pass1"));
        }
        EXPECT_EQ(e.HasPrivilege(c.mask), c.granted) << c.role << " " << c.mask;
    }
    // A crypto-officer entry with another role value falls to the user test.
    controller.SetRoles(0x00FFFFFF, 0x00124400, 0x00001408, 5);
    Encryption::ResetSessionsForTests();
    ASSERT_TRUE(LogIn(Encryption::kCryptoOfficer, "Secret-Pass1"));
    EXPECT_FALSE(e.HasPrivilege(0x20));
    // An unreadable page refuses every mask but 0, and reads as two roles.
    controller.pages.clear();
    Encryption::ResetSessionsForTests();
    EXPECT_FALSE(e.HasPrivilege(8));
    EXPECT_TRUE(e.HasPrivilege(0));
    EXPECT_EQ(e.GetRoleCount(), 2u);
}

TEST_F(EncryptionSession, RolePageAndKeyCachePageDecoders)
{
    controller.SetRoles(0x00FFFFFF, 0x00124400, 0x00001408);
    Structures::WriteFieldBytes("ENCRYPTION_ROLE_ATTRIBUTES", "bRoleType1", controller.pages[2], PaddedText("User", 4));
    Encryption e(&controller);
    EXPECT_EQ(e.GetRoleCount(), 3u);
    EXPECT_EQ(e.GetRoleCapabilities(1), 0x00124400u);
    EXPECT_EQ(e.GetRoleValue(2), 2);
    EXPECT_EQ(e.GetRoleTypeName(1), "User");
    EXPECT_EQ(e.GetRoleValue(3), -1);  // beyond the count
    Structures::WriteField("ENCRYPTION_ROLE_ATTRIBUTES", "dwNumberOfROles", controller.pages[2], 12);
    EXPECT_EQ(e.GetRoleCapabilities(10), 0u);

    SentData page(512, 0);
    const char* s = "ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES";
    Structures::WriteField(s, "dwSupportedBits", page, 0xB);  // supported, attempts, persistence
    Structures::WriteField(s, "wMinRetryAttempts", page, 1);
    Structures::WriteField(s, "wMaxRetryAttempts", page, 10);
    Structures::WriteField(s, "wCurrentRetryAttempts", page, 3);
    Structures::WriteField(s, "wCurrentRetryInterval", page, 99);  // not marked valid
    Structures::WriteField(s, "dwFlags", page, 3);
    controller.pages[1] = page;
    Encryption::LocalKEKCacheAttributes a;
    Core::OperationReturn result = Success();
    e.SenseLocalKEKCacheAttributes(a, result);
    EXPECT_TRUE(a.supported && a.attemptsValid && a.persistenceSupported && a.skipPassword);
    EXPECT_FALSE(a.intervalValid);
    EXPECT_EQ(a.maxRetryAttempts, 10u);
    EXPECT_EQ(a.currentRetryAttempts, 3u);
    EXPECT_EQ(a.currentRetryInterval, 0u);
    EXPECT_TRUE(e.IsLocalKEKCacheSupported());
    controller.pages.erase(1);
    EXPECT_FALSE(e.IsLocalKEKCacheSupported());
}

TEST_F(EncryptionSession, PasswordComplexity)
{
    const struct {
        const char* text;
        bool complex;
    } cases[] = {
        {"Abcdefg1!", true}, {"Abcdef g1!", false}, {"Abcde1!", false}, {"Abcdefghijklmn1!x", false},
        {"abcdefg1!", false}, {"ABCDEFG1!", false}, {"Abcdefgh!", false}, {"Abcdefgh1", false},
        {"Sixteen-Chars-1!", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encryption::IsPasswordComplex(c.text), c.complex) << c.text;
}

TEST_F(EncryptionSession, MasterKeyPollEndsOnTheKeyStatus)
{
    const auto status = [](std::uint8_t ikek, std::uint8_t reset, std::uint8_t controllerKey) {
        SentData page(512, 0);
        page[0] = ikek;
        page[1] = reset;
        page[2] = controllerKey;
        return page;
    };
    const struct {
        std::vector<SentData> replies;
        bool remote;
        const char* outcome;
        unsigned polls;
    } cases[] = {
        {{status(1, 0, 1), status(3, 0, 3)}, false, "ok", 2},
        {{status(1, 0, 1), status(4, 0, 1)}, false, "ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND", 2},
        {{status(3, 1, 3), status(0, 3, 0)}, true, "ok", 2},
        {{status(1, 0, 1)}, false, "ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY", 480},
        {{status(5, 0, 1)}, false, "ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_COMM_FAILURE", 480},
    };
    for (const auto& c : cases) {
        controller.ikekReplies.assign(c.replies.begin(), c.replies.end());
        controller.senses.clear();
        controller.SetAttribute(Core::NamedAttribute(
            "ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET",
            c.remote ? "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE" : "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_FALSE"));
        Core::OperationReturn result = Success();
        const unsigned sleeps = clock.SleepCalls();
        Encryption(&controller).SenseIKEKStatus("master-key", false, result);
        EXPECT_EQ(result.IsSuccess() ? "ok" : result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"), c.outcome);
        EXPECT_EQ(controller.senses[7], c.polls) << c.outcome;
        EXPECT_EQ(clock.SleepCalls() - sleeps, c.polls - 1) << c.outcome;
    }
    // A refused set and an unreadable status end at once with their failure.
    controller.refused.insert(10);
    controller.senses.clear();
    Core::OperationReturn refused = Success();
    Encryption(&controller).SenseIKEKStatus("master-key", false, refused);
    EXPECT_FALSE(refused.IsSuccess());
    EXPECT_FALSE(refused.HasAttribute("ATTR_NAME_OPERATION_FAILURE_REASON"));
    EXPECT_EQ(controller.senses[7], 0u);
    controller.refused.clear();
    controller.ikekReplies.clear();
    controller.pages.erase(7);
    Core::OperationReturn unreadable = Success();
    Encryption(&controller).SenseIKEKStatus("master-key", false, unreadable);
    EXPECT_FALSE(unreadable.IsSuccess());
    EXPECT_EQ(controller.senses[7], 1u);
    // The local form sets the local key and does not poll.
    Encryption(&controller).SenseIKEKStatus("local-key", true, unreadable = Success());
    EXPECT_EQ(controller.SentWith(19).size(), 1u);
}

} // namespace
} // namespace Operations::Test
