// The controller's encryption state: feature flags and the status word from
// IDENTIFY CONTROLLER, then seven status senses that share one result, so
// the first failure stops every later sense of the read. Each sense first
// removes its attributes, so what a failed or skipped sense would have said
// is absent rather than stale.
//
// The recovery-parameters answer can hold the one-button key: it is compared
// in place, never published, and every answer buffer is cleared after use.
#include "common/SecureZero.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/ControllerAttributePublishers.h"
#include "devicemodel/sysmod/ControllerStatusCommands.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/OneButtonKey.h"

#include <cstring>
#include <string_view>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// Ties one published attribute to one bit number, counted from 0 at the low end of the word. The
// tables below feed it to BitSet and YesNo in a loop, so a new flag needs only a new row.
struct StatusFlag {
    const char* name;
    unsigned bit;
};

// Bit numbers within the feature field that PublishIdentifyState reads, not within the status
// word. Each row is published on every read, as a yes or a no.
constexpr StatusFlag kFeatureFlags[] = {
    {"ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED", 2},
    {"ATTR_NAME_ENCRYPTION_YARWICK_MIXING_SUPPORTED", 3},
    {"ATTR_NAME_ENCRYPTION_ACOUSTICS_MIXING_SUPPORTED", 4},
    {"ATTR_NAME_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED", 5},
    {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED", 6},
};

// Bits of dwEncryptionStatus that mean a plain yes or no. The gaps matter: PublishIdentifyState
// decodes bits 3 to 5 as passed or failed, bits 20 to 23 as a reason code and bit 24 with its
// sense inverted, so none of those belongs in this table.
constexpr StatusFlag kStatusFlags[] = {
    {"ATTR_NAME_ENCRYPTION_ENABLED", 0},
    {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", 2},
    {"ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS", 8},
    {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED", 10},
    {"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", 11},
    {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", 12},
    {"ATTR_NAME_ENCRYPTION_FW_LOCKED", 14},
    {"ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", 16},
    {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", 17},
    {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD", 18},
    {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", 19},
    {"ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED", 25},
    {"ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH", 26},
    {"ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", 27},
    {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED", 28},
};

// These three repeat bit numbers from kStatusFlags because the code also branches on them. A
// change to either place has to be made in both.
constexpr unsigned kStandaloneBit = 2;
constexpr unsigned kRecoveryParamsSetBit = 16;
constexpr unsigned kRemoteKekSetBit = 27;

// Indexed directly by the status byte in PublishInitialKeyStatus, so the order is the meaning:
// code 0 is NOT_APPLICABLE, code 3 OBTAINED and code 13 KEY_BEING_IMPORTED. From 14 on, the caller
// falls back to UNKNOWN.
constexpr const char* kInitialStatuses[] = {
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_REQUESTED",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_MISMATCH",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_VERIFY",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_IN_PROGRESS",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_FAILED",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_CHECK_REPLICATION",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CHECK_REPLICATION",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_FAILED_REPLICATION",
    "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_BEING_IMPORTED",
};

// Uses the code as an index into the texts, so their order at each call must follow the
// controller's codes. The returned pointer is to a string literal, not into the list, and so stays
// valid after the temporary list is gone.
const char* TextOrEmpty(std::uint64_t code, std::initializer_list<const char*> texts)
{
    // The unsigned comparison is the only bound check: with three texts, codes 0 to 2 give a text
    // and 3 or more the empty string.
    return code < texts.size() ? texts.begin()[code] : "";
}

void Remove(Schema::ArrayController& controller, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        controller.RemoveAttribute(name);
}

template <class T>
void SetEncryption(Schema::ArrayController& controller, const char* name, T value)
{
    // Every caller removes the attribute beforehand. Without that, a code with no text could leave
    // the value of an earlier read in place.
    controller.SetAttributeUnlessEmpty(Core::NamedAttribute(name, Core::AttributeValue(value)));
}

// The senses of one read: the first failure is kept and nothing is sent after it.
class EncryptionSenses {
public:
    // Keeps a reference to the controller, so the object must not outlive it.
    // PublishEncryptionStatus makes one per read and passes it to each sense by reference; a fresh
    // one per sense would lose the memory of an earlier failure.
    explicit EncryptionSenses(Schema::ArrayController& controller) : controller_(controller) {}

    template <class Command>
    bool Send(Command& command)
    {
        // Both the call's own outcome and the shared result must be good. On false the answer must
        // not be read, which is why each caller returns at once.
        return SysMod::ExecuteBmicAndReportFailure(command, controller_, result_) && result_.IsSuccess();
    }

private:
    Schema::ArrayController& controller_;
    // Shared by all the sends made through this object, and never reset between them.
    Core::OperationReturn result_;
};

// The answer's bytes, whatever the command sent: cleared when it goes.
template <class Command>
class ClearedAnswer {
public:
    ClearedAnswer() = default;
    // A copy would be a second buffer holding the same sensitive bytes. Deleting the copy
    // operations also leaves the class without implicit moves, so the answer stays in the one
    // object that clears it.
    ClearedAnswer(const ClearedAnswer&) = delete;
    ClearedAnswer& operator=(const ClearedAnswer&) = delete;
    // Runs on each way out of the publishing function, early returns included. The command member
    // is destroyed only after this body, so its buffer still exists while it is being cleared.
    ~ClearedAnswer() { Common::SecureZero(command.Data().Bytes(), command.Data().Size()); }

    std::uint64_t Field(const char* structure, const char* field) const
    {
        return AnswerField(structure, command.Data(), field);
    }

    // Public because Send needs the command itself to fill it, and LeadingText needs its data.
    Command command;
};

// The zero-ended text at the start of the recovery-parameters answer, read in
// place so that no copy of the key is left behind.
std::string_view LeadingText(const Common::copy_ptr<SysMod::SetEncryptionRecoveryParamsTrait::Structure>& answer)
{
    // The returned view points into the answer's own buffer. It may be used only while the
    // ClearedAnswer that owns the buffer is alive.
    const auto* bytes = reinterpret_cast<const char*>(answer.Bytes());
    const std::size_t size = static_cast<std::size_t>(answer.Size());
    // The search is bounded by the buffer size, as the answer need not hold a zero byte. With no
    // zero the whole buffer is the text; bytes 'a', 'b', 0 give a view of length 2, and a zero in
    // front gives an empty view.
    const void* end = std::memchr(bytes, 0, size);
    return std::string_view(bytes, end != nullptr ? static_cast<const char*>(end) - bytes : size);
}

bool StatusFalse(const Schema::ArrayController& controller, const char* name, const char* trueValue)
{
    // An absent attribute counts as false too, so a state that was never published cannot pass for
    // a true one.
    return !controller.HasAttributeWithValue(name, trueValue);
}

// One-button mode is set up wrong when the controller is not in local-key
// mode with encryption on and a local key, or it has a boot password or
// locked firmware.
bool OneButtonSetupError(const Schema::ArrayController& controller)
{
    // Works on published attributes rather than the raw status word. The encryption, standalone,
    // local-KEK and firmware-lock values come from PublishIdentifyState, which therefore has to
    // run first.
    return StatusFalse(controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE") ||
           StatusFalse(controller, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                       "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE") ||
           StatusFalse(controller, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE") ||
           controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET",
                                            "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE") ||
           controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_FW_LOCKED", "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE");
}

// Publishes everything that the IDENTIFY answer alone can tell. It sends no command, so a failing
// sense has no effect on these attributes, and later steps can test them.
void PublishIdentifyState(Schema::ArrayController& controller, const Answers::Identify& identify)
{
    const std::uint64_t features = IdentifyField(identify, "pbFeaturesSupported[8]");
    for (const StatusFlag& flag : kFeatureFlags)
        controller.SetAttribute(YesNo(flag.name, BitSet(features, flag.bit)));

    controller.RemoveAttribute("ATTR_NAME_ENCRYPTION_MODE");
    // The mask keeps the low two bits, giving 0 to 3, but only 0 to 2 have a text. Code 3 yields
    // the empty string, and the removal above keeps an older mode from surviving it.
    SetEncryption(controller, "ATTR_NAME_ENCRYPTION_MODE",
        TextOrEmpty(IdentifyField(identify, "dwExtraControllerFlags") & 3,
                    {"ATTR_VALUE_ENCRYPTION_MODE_BYPASS", "ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS",
                     "ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS"}));

    const std::uint64_t status = IdentifyField(identify, "dwEncryptionStatus");
    for (const StatusFlag& flag : kStatusFlags)
        controller.SetAttribute(YesNo(flag.name, BitSet(status, flag.bit)));
    // For these bits a set bit means failure: bit 3 set gives the self-test stem followed by
    // _FAILED, and bit 3 clear gives _PASSED.
    const auto passedFailed = [&](const char* name, const char* stem, unsigned bit) {
        const std::string value = std::string(stem) + (BitSet(status, bit) ? "_FAILED" : "_PASSED");
        controller.SetAttribute(Core::NamedAttribute(name, value));
    };
    // The master key's home: the controller with local key management, the
    // key manager once a remote key is set; neither before a key exists.
    controller.RemoveAttribute("ATTR_NAME_ENCRYPTION_KEK_MODE");
    // Local management is tested first and wins when both bits are set: a status of 0x08000004 has
    // bits 27 and 2 on and publishes LOCAL.
    if (BitSet(status, kStandaloneBit))
        SetEncryption(controller, "ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_LOCAL");
    else if (BitSet(status, kRemoteKekSetBit))
        SetEncryption(controller, "ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE");
    passedFailed("ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS", 3);
    passedFailed("ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS", "ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS", 4);
    passedFailed("ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS", "ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS", 5);
    // The reason is a four-bit number in bits 20 to 23, not a set of flags. A status of 0x00200000
    // gives 2, SRAM_POWER_LOST; codes 5 to 15 have no text and are published as UNKNOWN below.
    const std::uint64_t reason = (status >> 20) & 0x0F;
    const char* reasonText = TextOrEmpty(reason, {"ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME",
                                                  "ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM",
                                                  "ATTR_VALUE_ENCRYPTION_REASON_RTF_SRAM_POWER_LOST",
                                                  "ATTR_VALUE_ENCRYPTION_REASON_RTF_CACHE_MODULE_CHANGED",
                                                  "ATTR_VALUE_ENCRYPTION_REASON_RTF_ZMR_MODE"});
    controller.SetAttribute(Core::NamedAttribute(
        "ATTR_NAME_ENCRYPTION_REASON_RTF", *reasonText != 0 ? reasonText : "ATTR_VALUE_ENCRYPTION_REASON_RTF_UNKNOWN"));
    // The controller reports creation blocked.
    controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED", !BitSet(status, 24)));
}

void PublishOneButtonMode(Schema::ArrayController& controller, EncryptionSenses& senses, std::uint64_t status)
{
    // Starts from a definite no instead of an absent attribute, so both early returns below leave
    // the mode reported as off.
    controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", false));
    controller.RemoveAttribute("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR");
    // With no recovery parameters set there is nothing to compare, so the command is not sent at
    // all and cannot fail the shared result.
    if (!BitSet(status, kRecoveryParamsSetBit))
        return;
    ClearedAnswer<SysMod::SenseEncryptionRecoveryParams> answer;
    if (!senses.Send(answer.command))
        return;
    // The leading :: is needed because inside Operations the plain name Encryption refers to what
    // PublishEncryptionStatus uses for the login status. The key text is passed as a view, so no
    // second copy arises here.
    const bool oneButton = ::Encryption::MatchesOneButtonKey(LeadingText(answer.command.Data()));
    controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", oneButton));
    if (OneButtonSetupError(controller))
        controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR", true));
}

void PublishLocalKeyCache(Schema::ArrayController& controller, EncryptionSenses& senses, std::uint64_t status)
{
    // All four go, not only the persistence flag: after a failed sense none
    // of them may stay from an earlier read.
    Remove(controller, {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED", "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT",
                        "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS",
                        "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL"});
    // Declared after the removal, so the old values are gone whether or not the sense succeeds.
    ClearedAnswer<SysMod::SenseEncryptionLocalKEKCacheAttributes> answer;
    if (!senses.Send(answer.command))
        return;
    const auto field = [&](const char* name) { return answer.Field("ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES", name); };
    // Bit 0 says the cache exists, bits 1 and 2 which retry settings it has. A value of 0x3
    // publishes the attempts but not the interval.
    const std::uint64_t supported = field("dwSupportedBits");
    controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED", BitSet(supported, 0)));
    // Without support the remaining fields say nothing useful, so only the "not supported" answer
    // is published.
    if (!BitSet(supported, 0))
        return;
    // Persistence is published only outside local key management; in standalone mode the attribute
    // stays absent.
    if (!BitSet(status, kStandaloneBit))
        controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", BitSet(field("dwFlags"), 1)));
    if (BitSet(supported, 1))
        SetEncryption(controller, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS",
            static_cast<unsigned short>(field("wCurrentRetryAttempts")));
    if (BitSet(supported, 2))
        SetEncryption(controller, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL",
            static_cast<unsigned short>(field("wCurrentRetryInterval")));
}

void PublishBootPassword(Schema::ArrayController& controller, EncryptionSenses& senses)
{
    Remove(controller, {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED",
                        "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
                        "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS"});
    ClearedAnswer<SysMod::SenseEncryptionBootPasswordStatus> answer;
    if (!senses.Send(answer.command))
        return;
    // One 16-bit word holds three flags and, in its top four bits, a counter. For 0x3005 the
    // password is set, the controller is not locked, a suspended password exists and the attempts
    // are 3. The cast to 16 bits keeps the shifted counter within 0 to 15.
    const auto status = static_cast<std::uint16_t>(answer.Field("ENCRYPTION_BOOT_PASSWORD_STATUS", "wStatus"));
    controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", BitSet(status, 0)));
    controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", BitSet(status, 1)));
    controller.SetAttribute(YesNo("ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", BitSet(status, 2)));
    SetEncryption(controller, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS", static_cast<unsigned short>(status >> 12));
}

void PublishPasswords(Schema::ArrayController& controller, EncryptionSenses& senses)
{
    // Pairs each attribute with its field in the answer. The same table drives both the removal
    // and the publishing, so a counter added here is also cleared on a failed read.
    static constexpr const char* kCounters[][2] = {
        {"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "dwCryptoAttemptsRemaining"},
        {"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER", "dwUserAttemptsRemaining"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", "dwCryptoLockoutSecondsRemaining"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER", "dwUserLockoutSecondsRemaining"},
    };
    for (const auto& counter : kCounters)
        controller.RemoveAttribute(counter[0]);
    ClearedAnswer<SysMod::SenseEncryptionPasswordStatus> answer;
    // The order of the test matters, since the field may be read only after a successful send.
    // With zero roles the counters stay absent instead of being shown for roles that do not exist.
    if (!senses.Send(answer.command) || answer.Field("ENCRYPTION_PASSWORD_STATUS", "dwNumberOfRoles") == 0)
        return;
    for (const auto& counter : kCounters)
        SetEncryption(controller, counter[0],
            static_cast<unsigned int>(answer.Field("ENCRYPTION_PASSWORD_STATUS", counter[1])));
}

void PublishKeyManager(Schema::ArrayController& controller, EncryptionSenses& senses)
{
    Remove(controller, {"ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS",
                        "ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS"});
    ClearedAnswer<SysMod::SenseEncryptionKeyManagerStatus> answer;
    if (!senses.Send(answer.command))
        return;
    const std::uint64_t retrieval = answer.Field("ENCRYPTION_KEY_MANAGER_STATUS", "bRetreivalStatus");
    // A code above 3 has no text, so the retrieval status stays absent, and the test below then
    // ends the function.
    SetEncryption(controller, "ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS",
        TextOrEmpty(retrieval, {"ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED",
                                "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED",
                                "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_REQUESTED",
                                "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID"}));
    // Code 3 is VALID, the last text above. For any other retrieval status the connection status
    // is left absent.
    if (retrieval != 3)
        return;
    SetEncryption(controller, "ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS",
        TextOrEmpty(answer.Field("ENCRYPTION_KEY_MANAGER_STATUS", "bConnectionStatus"),
                    {"ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED",
                     "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_OK",
                     "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_ONE_CONNECTION",
                     "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION",
                     "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK",
                     "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION"}));
}

void PublishDisabledLogicalDrives(Schema::ArrayController& controller, EncryptionSenses& senses)
{
    // The position in this array is the bit number in dwBootStatus, so entries must not be
    // reordered or inserted in the middle.
    static constexpr const char* kReasons[] = {
        "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR",
        "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TRQV",
        "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT",
        "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD",
        "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH",
    };
    for (const char* name : kReasons)
        controller.RemoveAttribute(name);
    ClearedAnswer<SysMod::SenseEncryptionBootStatus> answer;
    // The reasons hold only once the controller has finished its boot checks.
    if (!senses.Send(answer.command) || answer.Field("ENCRYPTION_BOOT_STATUS", "dwCompleteStatus") != 1)
        return;
    // A value of 0x5 has bits 0 and 2 on, so the connectivity error and DEK_WONT_DECRYPT are yes
    // and the other three an explicit no. An absent attribute means instead that the answer was
    // unavailable or the boot checks unfinished.
    const std::uint64_t reasons = answer.Field("ENCRYPTION_BOOT_STATUS", "dwBootStatus");
    for (unsigned bit = 0; bit < std::size(kReasons); ++bit)
        controller.SetAttribute(YesNo(kReasons[bit], BitSet(reasons, bit)));
}

void PublishInitialKeyStatus(Schema::ArrayController& controller, EncryptionSenses& senses)
{
    // All three fields come from one answer and use the same code table, kInitialStatuses.
    static constexpr const char* kKeys[][2] = {
        {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK", "bIkek"},
        {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET", "bIkekReset"},
        {"ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "bControllerKey"},
    };
    for (const auto& key : kKeys)
        controller.RemoveAttribute(key[0]);
    // Only a key-manager configuration has initial keys.
    if (!controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE") ||
        !controller.HasAttributeWithValue("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                          "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"))
        return;
    // Reached only when the attributes from PublishIdentifyState show encryption on and standalone
    // mode explicitly off. In other configurations the command is never sent, so it cannot fail.
    ClearedAnswer<SysMod::SenseEncryptionIKEKStatus> answer;
    if (!senses.Send(answer.command))
        return;
    for (const auto& key : kKeys) {
        // An unlisted code is published as UNKNOWN here, unlike the TextOrEmpty users, so a newer
        // status remains visible.
        const std::uint64_t code = answer.Field("ENCRYPTION_IKEK_STATUS", key[1]);
        controller.SetAttribute(Core::NamedAttribute(
            key[0], code < std::size(kInitialStatuses) ? kInitialStatuses[code]
                                                       : "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN"));
    }
}

// A recovery question set by hand is shown; the one-button key is not.
void PublishRecoveryQuestion(Schema::ArrayController& controller, EncryptionSenses& senses)
{
    controller.RemoveAttribute("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION");
    // Asks for the recovery parameters again: the answer PublishOneButtonMode received was cleared
    // when that function returned.
    ClearedAnswer<SysMod::SenseEncryptionRecoveryParams> answer;
    if (!senses.Send(answer.command))
        return;
    const std::string_view question = LeadingText(answer.command.Data());
    // This test must stay ahead of the std::string copy below. Copying first would put the
    // one-button key in memory that nothing here clears.
    if (question.empty() || ::Encryption::MatchesOneButtonKey(question))
        return;
    controller.SetAttribute(Core::NamedAttribute("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", std::string(question)));
}

} // namespace

// Publishes the identify state first, because later steps test its attributes, then runs the
// senses in a fixed order with one shared result, and ends with the login status, which does not
// depend on them. After a failure the remaining functions must still be called: if the boot
// password sense fails, PublishPasswords and those after it publish nothing new but still remove
// their old values.
void PublishEncryptionStatus(Schema::ArrayController& controller, const Answers::Identify& identify)
{
    PublishIdentifyState(controller, identify);
    // Read once more as the raw word, since two of the senses choose what to ask or publish by its
    // bits.
    const std::uint64_t status = IdentifyField(identify, "dwEncryptionStatus");
    EncryptionSenses senses(controller);
    PublishOneButtonMode(controller, senses, status);
    PublishLocalKeyCache(controller, senses, status);
    PublishBootPassword(controller, senses);
    PublishPasswords(controller, senses);
    PublishKeyManager(controller, senses);
    PublishDisabledLogicalDrives(controller, senses);
    PublishInitialKeyStatus(controller, senses);
    PublishRecoveryQuestion(controller, senses);
    // The login lives in this process, not on the controller.
    Encryption(&controller).PublishLoginStatus();
}

} // namespace Operations
