// The set side of the simulated encryption engine. A command that carries
// credentials is refused (command status 4, sense 5/26h) unless the role's
// password matches (the no-login word needs none) and the role's word holds
// the capability bit the command needs. Spent login attempts lock a role
// out for a while on the machine's clock.
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/EncryptionEngineParts.h"

#include "common/Clock.h"
#include "common/SecureZero.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/SecretDigest.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolatileKeys.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Sim {

namespace {

using nlohmann::json;

// Bits of the boot password status (page 6).
constexpr std::uint16_t kBootPasswordSetBit = 1u << 0;
// This lock is set at power-on and lifted here when the password is removed. It shares the status
// word with the count of unlock attempts, which sits above kBootAttemptsShift.
constexpr std::uint16_t kBootLockedBit = 1u << 1;
constexpr std::uint16_t kBootSuspendedBit = 1u << 2;
// Longer boot passwords are cut to this many bytes before they are digested.
constexpr std::size_t kBootPasswordWidth = 32;

// Key cache flags and supported bits of page 1.
constexpr std::uint32_t kCacheOnFlag = 1;
// Besides its status bit, this flag keeps the controller from locking itself at power-on.
constexpr std::uint32_t kSkipPasswordFlag = 2;
// This and the next constant are tested against keyCacheSupportedBits, not against the flags
// above, so sharing the value 2 with kSkipPasswordFlag is no conflict.
constexpr std::uint32_t kAttemptsValid = 2;
constexpr std::uint32_t kIntervalValid = 4;

// The order is that of roleWords, and the role status page indexes both with the same number. A
// further role needs a name here as well.
constexpr const char* kRoleNames[] = {"Crypto Officer", "User", "Anonymous"};

// Where a command keeps its credentials and the capability it needs.
struct CredentialRule {
    // SetEncryption looks rules up by this number. A number found here is checked before any
    // handler runs; one missing here must be known to PlainStructure or the command is refused.
    std::uint32_t subFunction;
    const char* structure;
    const char* passwordField;
    const char* roleField;
    std::uint32_t capability;
};

// Several sub-functions share a structure but differ in capability: setting, removing and
// suspending a boot password each need another bit, while suspending and resuming share 0x4000.
constexpr CredentialRule kCredentialRules[] = {
    {10, "ENCRYPTION_IKEK", "bPassword", "dwRole", 0x2},
    {13, "ENCRYPTION_SET_MODE", "bPassword", "dwRole", 0x10},
    {14, "ENCRYPTION_LOCAL_KEK_CACHE", "bPassword", "dwRole", 0x20},
    {16, "ENCRYPTION_REKEY", "bPassword", "dwRole", 0x40},
    {17, "ENCRYPTION_LOCK_FIRMWARE", "bPassword", "dwRole", 0x80},
    {19, "ENCRYPTION_LOCAL_KEK", "bPassword", "dwRole", 0x2},
    {21, "ENCRYPTION_PASSWORD_RECOVERY_PARAMS", "bPassword", "dwRole", 0x800},
    {23, "ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "bPassword", "dwRole", 0x8000},
    {25, "ENCRYPTION_BOOT_PASSWORD", "bPassword", "dwRole", 0x2000},
    {27, "ENCRYPTION_BOOT_PASSWORD", "bPassword", "dwRole", 0x10000},
    {28, "ENCRYPTION_BOOT_PASSWORD", "bPassword", "dwRole", 0x4000},
    {29, "ENCRYPTION_BOOT_PASSWORD", "bPassword", "dwRole", 0x4000},
    {32, "ENCRYPTION_ROLE_SERVICES", "bPassword", "dwRole", 0x40000},
    {33, "ENCRYPTION_ROLE_SERVICES_RESET", "bPassword", "dwRole", 0x200000},
    {34, "ENCRYPTION_DRIVE_FEATURES", "bPassword", "dwRole", 0x800000},
};

// Commands without credentials and their structures.
const char* PlainStructure(std::uint32_t subFunction)
{
    // Without a rule does not mean without a check. Sub-functions 12, 20 and 22 compare secrets in
    // their own handlers, and 18 asks for the master key when there are encrypted volumes.
    switch (subFunction) {
    case 11:
        return "ENCRYPTION_SERVER_NAME";
    case 12:
        return "ENCRYPTION_PASSWORD";
    case 18:
        return "ENCRYPTION_RETURN_TO_FACTORY";
    case 20:
        return "ENCRYPTION_VERIFY_PASSWORD";
    case 22:
        return "ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK";
    case 24:
        return "ENCRYPTION_RESCAN_KEYS";
    case 26:
        return "ENCRYPTION_UNLOCK_VOLUMES";
    default:
        return nullptr;
    }
}

std::string FieldText(StructureBlock& block, const char* field)
{
    // The returned string is a copy that the wipe at the end of SetEncryption does not reach, so
    // this is for fields that are kept as text, the server name and the recovery question.
    const auto bytes = SecretBytes(block, field);
    return std::string(bytes.begin(), bytes.end());
}

std::string& DigestOf(EncryptionState& e, std::uint32_t role)
{
    // Any role other than 0 lands on the user's digest, so callers must rule out numbers above 1
    // beforehand.
    return role == 0 ? e.cryptoDigest : e.userDigest;
}

std::uint32_t& AttemptsOf(EncryptionState& e, std::uint32_t role)
{
    // The reference lets callers change the count in place. As with DigestOf, the role must
    // already be known to be 0 or 1.
    return role == 0 ? e.cryptoAttempts : e.userAttempts;
}

// A lock-out that has run out gives the role its attempts back.
bool LockoutOver(const EncryptionState& e, std::uint32_t role)
{
    // An end time of 0 means that no lock-out was started. The moment of the end itself counts as
    // over.
    return e.lockedUntil[role] != 0 && Now() >= e.lockedUntil[role];
}

// This is more than a query: a lock-out found to be over is cleared and the attempts are refilled
// here. With a limit of 3 and 60 seconds, the role is locked at second 59, and a call at second 60
// sets 3 attempts and returns false.
bool LockedOut(EncryptionState& e, std::uint32_t role)
{
    if (AttemptsOf(e, role) == 0 && LockoutOver(e, role)) {
        AttemptsOf(e, role) = e.attemptLimit;
        e.lockedUntil[role] = 0;
    }
    // Both conditions are needed, since a count of 0 without an end time does not lock the role.
    return AttemptsOf(e, role) == 0 && Now() < e.lockedUntil[role];
}

void SpendAttempt(EncryptionState& e, std::uint32_t role)
{
    std::uint32_t& left = AttemptsOf(e, role);
    // The count is unsigned, so decrementing it at 0 would wrap to a huge number of attempts.
    if (left > 0)
        --left;
    // The end is stored as an absolute time in clock units, not as a duration. With lockoutSeconds
    // at 0 the lock-out is over as soon as it starts.
    if (left == 0)
        e.lockedUntil[role] = Now() + std::uint64_t{e.lockoutSeconds} * Common::kFileTimePerSecond;
}

void RestoreAttempts(EncryptionState& e, std::uint32_t role)
{
    // The count and the end time belong together: a full count with an old end time would still be
    // reported as a running lock-out on status page 9.
    AttemptsOf(e, role) = e.attemptLimit;
    e.lockedUntil[role] = 0;
}

// The role's password (none for the no-login word) and capability.
bool CredentialsHold(EncryptionState& e, std::uint32_t role, std::span<const std::uint8_t> password,
                     std::uint32_t capability)
{
    // The no-login role has no digest. Whatever password came with the command is ignored, and its
    // capability word alone decides.
    if (role == kNoLoginRole)
        return (e.roleWords[kNoLoginEntry] & capability) != 0;
    // The range test must stand first, because DigestOf would take a higher role for the user and
    // roleWords is indexed with the number below.
    if (role > 1 || !SecretMatches(password, DigestOf(e, role)))
        return false;
    // A correct password is not enough; the role's word must also hold the bit. Sub-function 32
    // can change these words, so the same login may later be refused.
    return (e.roleWords[role] & capability) != 0;
}

void SetPasswordBits(EncryptionState& e)
{
    // The two status bits are derived from whether a digest is present. Code that sets or clears a
    // digest has to call this or clear the bits itself, as the factory reset does.
    e.status = (e.status & ~(kCryptoPasswordSetBit | kUserPasswordSetBit)) |
               (e.cryptoDigest.empty() ? 0 : kCryptoPasswordSetBit) | (e.userDigest.empty() ? 0 : kUserPasswordSetBit);
}

ControllerReply SetPassword(EncryptionState& e, StructureBlock& b)
{
    const auto roleToChange = static_cast<std::uint32_t>(b.Get("dwRoleToChange"));
    const auto newPassword = SecretBytes(b, "bNewPassword");
    // An empty password is refused because an empty digest stands for no password.
    if (roleToChange > 1 || newPassword.empty())
        return Refused();
    // The crypto officer's password comes first, and then needs no login.
    if (e.cryptoDigest.empty()) {
        // While no officer password exists, the user's cannot be set. Afterwards a change needs a
        // login whose role holds 0x80000 for the officer's password or 0x100000 for the user's.
        if (roleToChange != 0)
            return Refused();
    } else if (!CredentialsHold(e, static_cast<std::uint32_t>(b.Get("dwMyRole")), SecretBytes(b, "bMyPassword"),
                                roleToChange == 0 ? 0x80000 : 0x100000)) {
        return Refused();
    }
    DigestOf(e, roleToChange) = DigestSecret(std::string_view(reinterpret_cast<const char*>(newPassword.data()),
                                                              newPassword.size()));
    // A role that was locked out can log in again at once with its new password.
    RestoreAttempts(e, roleToChange);
    SetPasswordBits(e);
    return ControllerReply::Done(true);
}

ControllerReply VerifyPassword(EncryptionState& e, StructureBlock& b)
{
    const auto role = static_cast<std::uint32_t>(b.Get("dwRole"));
    // The order matters: the role is bounded before it selects a digest or a lock-out entry, and
    // LockedOut comes last because it may change the state. A role without a password cannot be
    // verified.
    if (role > 1 || DigestOf(e, role).empty() || LockedOut(e, role))
        return Refused();
    if (!SecretMatches(SecretBytes(b, "bPassword"), DigestOf(e, role))) {
        SpendAttempt(e, role);
        ControllerReply reply = Refused();
        // The command fails, yet an attempt was spent and a lock-out may have begun, so the
        // refusal has to be marked as a change of state.
        reply.stateChanged = true;
        return reply;
    }
    // One correct password gives back the full count, so only wrong ones in a row add up to a
    // lock-out.
    RestoreAttempts(e, role);
    return ControllerReply::Done(true);
}

ControllerReply RecoveryCheck(EncryptionState& e, StructureBlock& b)
{
    const auto newPassword = SecretBytes(b, "bNewPassword");
    // The answer replaces the officer's old password and is guarded by the officer's own attempts,
    // role 0. Wrong answers and wrong officer passwords therefore use up the same count.
    if (e.recoveryAnswerDigest.empty() || newPassword.empty() || LockedOut(e, 0))
        return Refused();
    if (!SecretMatches(SecretBytes(b, "bAnswer"), e.recoveryAnswerDigest)) {
        SpendAttempt(e, 0);
        ControllerReply reply = Refused();
        reply.stateChanged = true;
        return reply;
    }
    e.cryptoDigest =
        DigestSecret(std::string_view(reinterpret_cast<const char*>(newPassword.data()), newPassword.size()));
    RestoreAttempts(e, 0);
    // The new digest has been stored directly and not through SetPassword, so the status bits are
    // refreshed here.
    SetPasswordBits(e);
    return ControllerReply::Done(true);
}

ControllerReply SetKeyCache(EncryptionState& e, StructureBlock& b)
{
    const auto attempts = static_cast<std::uint16_t>(b.Get("wRetryAttempts"));
    const auto interval = static_cast<std::uint16_t>(b.Get("wRetryInterval"));
    // Both limits are tested before anything is stored, so a refused command leaves the cache
    // settings as they were. A limit applies only if its supported bit is set; with a range of 1
    // to 5, 6 attempts are refused.
    if ((e.keyCacheSupportedBits & kAttemptsValid) != 0 &&
        (attempts < e.minRetryAttempts || attempts > e.maxRetryAttempts))
        return ControllerReply::Invalid(kRefusedCredentials);
    if ((e.keyCacheSupportedBits & kIntervalValid) != 0 &&
        (interval < e.minRetryInterval || interval > e.maxRetryInterval))
        return ControllerReply::Invalid(kRefusedCredentials);
    // The flags are stored as sent and then mirrored in the status word. A control value of 3 sets
    // both status bits, 1 sets the cache bit and clears the skip bit.
    e.keyCacheFlags = static_cast<std::uint32_t>(b.Get("dwControl"));
    e.keyCacheRetryAttempts = attempts;
    e.keyCacheRetryInterval = interval;
    e.status = (e.status & ~(kKeyCacheEnabledBit | kSkipPasswordEnabledBit)) |
               ((e.keyCacheFlags & kCacheOnFlag) != 0 ? kKeyCacheEnabledBit : 0) |
               ((e.keyCacheFlags & kSkipPasswordFlag) != 0 ? kSkipPasswordEnabledBit : 0);
    return ControllerReply::Done(true);
}

ControllerReply SetRecoveryParams(EncryptionState& e, StructureBlock& b)
{
    const auto answer = SecretBytes(b, "bAnswer");
    const std::string question = FieldText(b, "bQuestion");
    // Question and answer are accepted only together, since either alone could not be used for
    // recovery.
    if (answer.empty() || question.empty())
        return Refused();
    // The question stays readable so that it can be shown to the user, while the answer is kept as
    // a digest for RecoveryCheck to compare.
    e.recoveryText = question;
    e.recoveryAnswerDigest =
        DigestSecret(std::string_view(reinterpret_cast<const char*>(answer.data()), answer.size()));
    e.status |= kRecoveryParamsSetBit;
    return ControllerReply::Done(true);
}

ControllerReply LockFirmware(EncryptionState& e, StructureBlock& b)
{
    const std::uint64_t action = b.Get("dwAction");
    // Action 0 locks and 1 unlocks, the reverse of what a plain on/off value would suggest; other
    // values change nothing.
    if (action > 1)
        return ControllerReply::Invalid(kRefusedCredentials);
    e.status = action == 0 ? (e.status | kFirmwareLockedBit) : (e.status & ~kFirmwareLockedBit);
    return ControllerReply::Done(true);
}

ControllerReply SetBootPassword(EncryptionState& e, StructureBlock& b)
{
    const auto bytes = SecretBytes(b, "bBootPassword");
    // The text ends at the first zero byte or after 32 bytes, whichever comes first. Anything that
    // later compares a boot password must cut it the same way.
    const auto text = bytes.first(std::min(bytes.size(), kBootPasswordWidth));
    // While the password is suspended it cannot be replaced; it has to be resumed or removed
    // first.
    if (text.empty() || (e.bootPasswordStatus & kBootSuspendedBit) != 0)
        return Refused();
    e.bootPasswordDigest = DigestSecret(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    // A new password comes with the controller's full count of unlock
    // attempts: the described one, else that of its other passwords.
    // Without it, the first power loss would leave the controller locked
    // for good.
    if (e.bootAttemptLimit == 0)
        e.bootAttemptLimit = static_cast<std::uint8_t>(std::min<unsigned>(e.attemptLimit, EncryptionState::kMostBootAttempts));
    // The mask keeps the flag bits below the shift and drops the old count, which would otherwise
    // be mixed with the new one by the OR below. Replacing a password therefore refills its
    // attempts.
    const auto flags = static_cast<std::uint16_t>(e.bootPasswordStatus & ((1u << EncryptionState::kBootAttemptsShift) - 1));
    e.bootPasswordStatus =
        static_cast<std::uint16_t>(flags | kBootPasswordSetBit | e.bootAttemptLimit << EncryptionState::kBootAttemptsShift);
    return ControllerReply::Done(true);
}

// 27 removes, 28 suspends, 29 resumes a boot password that is set.
ControllerReply ChangeBootPasswordState(EncryptionState& e, std::uint32_t subFunction)
{
    if ((e.bootPasswordStatus & kBootPasswordSetBit) == 0)
        return Refused();
    switch (subFunction) {
    case 27:
        e.bootPasswordDigest.clear();
        // The locked and suspended bits go together with the password, or the controller would go
        // on waiting for a password that no longer exists. The count of attempts above the flags
        // is untouched.
        e.bootPasswordStatus &= static_cast<std::uint16_t>(~(kBootPasswordSetBit | kBootSuspendedBit | kBootLockedBit));
        break;
    case 28:
        e.bootPasswordStatus |= kBootSuspendedBit;
        break;
    default:
        // The caller passes 27, 28 or 29 only, so the default case is the resume command.
        e.bootPasswordStatus &= static_cast<std::uint16_t>(~kBootSuspendedBit);
        break;
    }
    return ControllerReply::Done(true);
}

std::string DigestOfField(StructureBlock& b, const char* field)
{
    const auto bytes = SecretBytes(b, field);
    // An empty field must give an empty digest, because throughout the state an empty digest means
    // that nothing is set.
    return bytes.empty() ? std::string()
                         : DigestSecret(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ControllerReply SetLocalKek(EncryptionState& e, StructureBlock& b)
{
    std::string digest = DigestOfField(b, "bLocalKEK");
    if (digest.empty())
        return Refused();
    e.localKekDigest = std::move(digest);
    // SetMode looks at this bit, not at the digest, so both are set together.
    e.status |= kLocalKekSetBit;
    return ControllerReply::Done(true);
}

// Asks the key manager for the named key; page 7 tells how it went once
// the key's fetch time has passed.
ControllerReply SetRemoteKek(EncryptionState& e, StructureBlock& b)
{
    const auto name = SecretBytes(b, "bIKEK");
    if (name.empty())
        return Refused();
    // This must be read before the bit is set further down; it tells a first key from the
    // replacement of an earlier one.
    const bool resetting = (e.status & kRemoteKekSetBit) != 0;
    const EncryptionState::ManagedKey* key = nullptr;
    // The key manager's keys are known by digest only, so the name sent is compared with each of
    // them in turn.
    for (const EncryptionState::ManagedKey& k : e.managedKeys)
        if (SecretMatches(name, k.digest))
            key = &k;
    std::uint8_t outcome = kFetchDone;
    std::uint32_t seconds = 0;
    // An unreachable manager outranks an unknown key, since nothing could be looked up there. Both
    // failures keep 0 seconds and can be seen at once.
    if (!e.keyManagerReachable)
        outcome = kFetchNoConnection;
    else if (key == nullptr)
        outcome = kFetchUnknownKey;
    else
        seconds = key->fetchSeconds;
    // Status page 7 reads these by position: the fetch itself, the reset, which stays 0 if there
    // was no key before, and the controller key, which is filled in only on success.
    e.keyFetchOutcome = {outcome, static_cast<std::uint8_t>(resetting ? outcome : 0),
                         static_cast<std::uint8_t>(outcome == kFetchDone ? kFetchDone : 0)};
    // For a key with 30 seconds of fetch time, page 7 reports a running fetch for 30 seconds and
    // the stored outcome after that.
    e.keyFetchReadyAt = Now() + std::uint64_t{seconds} * Common::kFileTimePerSecond;
    e.lastRetrieval = outcome == kFetchDone ? 3 : 1;
    // A failed fetch leaves the earlier key's digest and status bit in place. The command itself
    // still succeeds, and the failure is told by page 7.
    if (outcome == kFetchDone) {
        e.remoteKekDigest = DigestOfField(b, "bIKEK");
        e.status |= kRemoteKekSetBit;
    }
    return ControllerReply::Done(true);
}

// Encryption can be switched on only with the master key of the mode.
ControllerReply SetMode(EncryptionState& e, StructureBlock& b)
{
    // Bit 0 switches encryption on, bit 1 selects the local key and bit 2 allows mixed volumes.
    const std::uint64_t action = b.Get("dwAction");
    const bool local = (action & 2) != 0;
    if ((action & 1) != 0 && (e.status & (local ? kLocalKekSetBit : kRemoteKekSetBit)) == 0)
        return Refused();
    // The three bits are replaced as a group, so a bit missing from the action is switched off.
    // Action 5 with a remote key set gives enabled and mixed without standalone; action 0 clears
    // all three.
    e.status = (e.status & ~(kEnabledBit | kStandaloneBit | kMixedVolumesBit)) | ((action & 1) != 0 ? kEnabledBit : 0) |
               (local ? kStandaloneBit : 0) | ((action & 4) != 0 ? kMixedVolumesBit : 0);
    return ControllerReply::Done(true);
}

// Whether the reset is permitted has been settled by FactoryResetAllowed before this runs. The
// description of the surroundings, such as the manager's keys, the attempt limit and the retry
// ranges, is kept.
ControllerReply ReturnToFactory(EncryptionState& e)
{
    e.localKekDigest.clear();
    e.remoteKekDigest.clear();
    e.keyFetchReadyAt = 0;
    e.keyFetchOutcome = {};
    e.lastRetrieval = 0;
    e.bootPasswordDigest.clear();
    e.bootPasswordStatus = 0;
    e.status &= ~kFactoryClearedBits;
    e.cryptoDigest.clear();
    e.userDigest.clear();
    e.recoveryAnswerDigest.clear();
    e.recoveryText.clear();
    e.serverName.clear();
    e.keyManagerConnection = 0;
    e.keyCacheFlags = 0;
    // Capabilities that were changed or taken away return to their defaults, so the roles are
    // usable again once passwords are set.
    e.roleWords = EncryptionState::kDefaultRoleWords;
    // With the passwords gone, their lock-outs must not outlast them.
    RestoreAttempts(e, 0);
    RestoreAttempts(e, 1);
    return ControllerReply::Done(true);
}

ControllerReply Apply(EncryptionState& e, std::uint32_t subFunction, StructureBlock& b)
{
    // For sub-functions with a rule the credentials were checked before this point. Those that
    // work on volumes or drives, such as 16 and 34, were sent to their own functions and do not
    // arrive here.
    switch (subFunction) {
    case 11:
        e.serverName = FieldText(b, "bServerName");
        // A named key manager is configured, though this machine reaches none.
        e.keyManagerConnection = e.serverName.empty() ? 0 : 5;
        return ControllerReply::Done(true);
    case 12:
        return SetPassword(e, b);
    case 10:
        return SetRemoteKek(e, b);
    case 13:
        return SetMode(e, b);
    case 19:
        return SetLocalKek(e, b);
    case 14:
        return SetKeyCache(e, b);
    case 17:
        return LockFirmware(e, b);
    case 18:
        return ReturnToFactory(e);
    case 20:
        return VerifyPassword(e, b);
    case 21:
        return SetRecoveryParams(e, b);
    case 22:
        return RecoveryCheck(e, b);
    case 32: {
        const std::uint64_t role = b.Get("dwRoleToModify");
        // The number comes from the command and indexes the array, so it is bounded against the
        // array's size first. The no-login entry can be changed this way too.
        if (role >= e.roleWords.size())
            return Refused();
        e.roleWords[role] = static_cast<std::uint32_t>(b.Get("dwNewCaps"));
        return ControllerReply::Done(true);
    }
    case 25:
        return SetBootPassword(e, b);
    case 27:
    case 28:
    case 29:
        return ChangeBootPasswordState(e, subFunction);
    case 33:
        e.roleWords = EncryptionState::kDefaultRoleWords;
        return ControllerReply::Done(true);
    default:
        // The remaining set commands are taken as sent; their effects
        // are not modelled.
        return ControllerReply::Done();
    }
}

// Giving up encrypted volumes takes the master key's name.
bool FactoryResetAllowed(const ArrayController& c, const EncryptionState& e, StructureBlock& b)
{
    // A volume whose encoding has been started counts as encrypted, even if its flags do not say
    // so yet.
    const bool encrypted = std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(), [](const LogicalDrive& ld) {
        return (VolumeEncryptionFlags(ld.detail) & kVolumeEncrypted) != 0 || ld.detail.encodeStartedAt != 0;
    });
    if (!encrypted)
        return true;
    // The mode in use decides which key is asked for: the local one in standalone mode, the remote
    // one otherwise.
    const std::string& master = (e.status & kStandaloneBit) != 0 ? e.localKekDigest : e.remoteKekDigest;
    // If there are encrypted volumes but no master key is stored, the reset is refused, since no
    // name could be right.
    return !master.empty() && SecretMatches(SecretBytes(b, "bKEK"), master);
}

} // namespace

std::uint64_t Now()
{
    // The times kept in the encryption state are in this clock's units, so durations in seconds
    // are multiplied by kFileTimePerSecond before they are added.
    return Common::GetClock().GetSystemTimeAsFileTime();
}

ClockPhase PhaseOnClock(std::uint64_t startedAt, std::uint64_t waitSeconds, std::uint64_t runSeconds)
{
    // A start time of 0 means that the work was never started. With a wait of 10 and a run of 100
    // seconds, second 5 is Waiting, 10 is Running and 110 is Done.
    if (startedAt == 0)
        return ClockPhase::None;
    const std::uint64_t waited = startedAt + waitSeconds * Common::kFileTimePerSecond;
    const std::uint64_t now = Now();
    if (now < waited)
        return ClockPhase::Waiting;
    return now < waited + runSeconds * Common::kFileTimePerSecond ? ClockPhase::Running : ClockPhase::Done;
}

std::optional<std::uint64_t> BlocksLeftOnClock(std::uint64_t startedAt, std::uint64_t waitSeconds,
                                               std::uint64_t runSeconds, std::uint64_t blocks)
{
    // No value is returned outside the running phase. This also protects the division below,
    // because with a run of 0 seconds the phase is never Running.
    if (PhaseOnClock(startedAt, waitSeconds, runSeconds) != ClockPhase::Running)
        return std::nullopt;
    const std::uint64_t run = runSeconds * Common::kFileTimePerSecond;
    const std::uint64_t end = startedAt + waitSeconds * Common::kFileTimePerSecond + run;
    const std::uint64_t now = Now();
    // The clock is read a second time here and may have passed the end since the phase was found;
    // without the test the subtraction would wrap.
    const std::uint64_t remaining = now < end ? end - now : 0;
    // The product can exceed 64 bits for large volumes, so it is formed in 128. With 1000 blocks,
    // a run of 100 seconds and 25 seconds left, 250 blocks remain.
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(blocks) * remaining / run);
}

std::span<const std::uint8_t> SecretBytes(StructureBlock& block, const char* field)
{
    std::span<std::uint8_t> bytes = block.Field(field);
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    // The secret ends at its first zero byte or fills the whole field. The result is a view and
    // not a copy, so it must not be used after the block is wiped or gone.
    return bytes.first(static_cast<std::size_t>(end - bytes.begin()));
}

ControllerReply Refused()
{
    // Wrong passwords, missing capabilities and missing keys share this one reply, so the caller
    // cannot tell from it which check failed.
    return ControllerReply::Invalid(kRefusedCredentials);
}

ControllerReply SetEncryption(Adapter& adapter, const ControllerRequest& request)
{
    if (!adapter.controller || !adapter.controller->encryption)
        return ControllerReply::Invalid(0x20);
    EncryptionState& e = *adapter.controller->encryption;
    // As with the status senses, the sub-function is carried in the request's target index.
    const std::uint32_t subFunction = request.target32;
    const CredentialRule* rule = nullptr;
    for (const CredentialRule& r : kCredentialRules)
        if (r.subFunction == subFunction)
            rule = &r;
    const char* structure = rule != nullptr ? rule->structure : PlainStructure(subFunction);
    if (structure == nullptr)
        return ControllerReply::Invalid(0x24);
    // The handlers work on a copy of the data, which leaves the request as it was and gives this
    // function a buffer it can wipe.
    StructureBlock block(structure, std::vector<std::uint8_t>(request.dataOut.begin(), request.dataOut.end()));
    ControllerReply reply;
    // This test heads the chain so that no handler, here or elsewhere, runs for a command whose
    // rule is not met. New sub-functions belong below it.
    if (rule != nullptr && !CredentialsHold(e, static_cast<std::uint32_t>(block.Get(rule->roleField)),
                                            SecretBytes(block, rule->passwordField), rule->capability))
        reply = Refused();
    else if (subFunction == 16)
        reply = SetVolumeKey(*adapter.controller, e, block);
    else if (subFunction == 23 || subFunction == 24 || subFunction == 26)
        reply = SetKeyRecovery(*adapter.controller, e, subFunction, block);
    else if (subFunction == 34)
        reply = SetDriveFeatures(*adapter.controller, e, block);
    else if (subFunction == 18 && !FactoryResetAllowed(*adapter.controller, e, block))
        reply = Refused();
    else
        reply = Apply(e, subFunction, block);
    // The block still holds passwords and key names as sent. All branches above store their reply
    // instead of returning, so that each of them passes through here; handlers must have finished
    // with their views by now.
    Common::SecureZero(block.Bytes().data(), block.Bytes().size());
    return reply;
}

void FillEncryptionEngineStatus(StructureBlock& b, const EncryptionState& e, std::uint32_t page)
{
    switch (page) {
    case 7:
        // The time is 0 until a remote key has been asked for and again after a factory reset;
        // then the fields keep what the block already held.
        if (e.keyFetchReadyAt != 0) {
            const bool ready = Now() >= e.keyFetchReadyAt;
            // Before the ready time, the outcome is withheld and a running fetch is shown,
            // although it was decided when the command came in.
            b.Set("bIkek", ready ? e.keyFetchOutcome[0] : kFetchRunning);
            b.Set("bIkekReset", ready ? e.keyFetchOutcome[1] : 0);
            b.Set("bControllerKey", ready ? e.keyFetchOutcome[2] : 0);
        }
        break;
    case 1:
        b.Set("wMinRetryAttempts", e.minRetryAttempts);
        b.Set("wMaxRetryAttempts", e.maxRetryAttempts);
        b.Set("wMinRetryInterval", e.minRetryInterval);
        b.Set("wMaxRetryInterval", e.maxRetryInterval);
        break;
    case 2:
        b.Set("dwNumberOfROles", e.roleWords.size());
        for (std::size_t i = 0; i < e.roleWords.size(); ++i) {
            const std::string n = std::to_string(i);
            // The block's field names end in the role's index, so role 2 fills bRoleValue2,
            // bRoleType2 and dwSupportedDetailField2.
            b.Set("bRoleValue" + n, i);
            const std::string_view name = kRoleNames[i];
            b.SetBytes("bRoleType" + n, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
            b.Set("dwSupportedDetailField" + n, e.roleWords[i]);
        }
        break;
    case 9: {
        const std::uint64_t now = Now();
        const auto secondsLeft = [now](std::uint64_t until, std::uint32_t described) -> std::uint64_t {
            if (until == 0)
                return described;
            // Part of a second is rounded up, so a running lock-out does not show 0: with
            // 10,000,001 clock units left and 10,000,000 to the second, the answer is 2.
            return until > now ? (until - now + Common::kFileTimePerSecond - 1) / Common::kFileTimePerSecond : 0;
        };
        b.Set("dwCryptoLockoutSecondsRemaining", secondsLeft(e.lockedUntil[0], e.cryptoLockoutSeconds));
        b.Set("dwUserLockoutSecondsRemaining", secondsLeft(e.lockedUntil[1], e.userLockoutSeconds));
        // The state is read-only here, so a lock-out that is over is reported as a full count
        // without being cleared. LockedOut makes the real change at the next login attempt.
        if (e.cryptoAttempts == 0 && LockoutOver(e, 0))
            b.Set("dwCryptoAttemptsRemaining", e.attemptLimit);
        if (e.userAttempts == 0 && LockoutOver(e, 1))
            b.Set("dwUserAttemptsRemaining", e.attemptLimit);
        break;
    }
    case 10:
        if (e.keyManagerDescribed)
            FillKeyManagerStatus(b, e);
        break;
    default:
        break;
    }
}

void ReadEncryptionEngine(const json& e, const std::string& p, EncryptionState& s)
{
    const json& roleWords = Json::GetArray(e, p, "roleWords");
    // The words are given either completely or not at all; without them the defaults already in
    // the state stay.
    if (!roleWords.empty() && roleWords.size() != s.roleWords.size())
        Json::Fail(Json::Join(p, "roleWords"), "three words: crypto officer, user, no login");
    for (std::size_t i = 0; i < roleWords.size(); ++i) {
        if (!roleWords[i].is_string())
            Json::Fail(Json::Join(p, "roleWords"), "hexadecimal texts");
        s.roleWords[i] = static_cast<std::uint32_t>(std::stoul(roleWords[i].get<std::string>(), nullptr, 16));
    }
    static const json kEmpty = json::object();
    const json& passwords = Json::Has(e, "passwords") ? e.at("passwords") : kEmpty;
    const std::string pp = Json::Join(p, "passwords");
    s.attemptLimit = static_cast<std::uint32_t>(Json::GetUInt(passwords, pp, "attemptLimit", 1, 255, 3));
    s.lockoutSeconds = static_cast<std::uint32_t>(Json::GetUInt(passwords, pp, "lockoutSeconds", 0, 86400, 60));
    // A described count is left as the state already holds it; without one the role starts with
    // all its attempts. The limit has to be read before this.
    if (!Json::Has(passwords, "cryptoAttempts"))
        s.cryptoAttempts = s.attemptLimit;
    if (!Json::Has(passwords, "userAttempts"))
        s.userAttempts = s.attemptLimit;
    // These are absolute clock times, so a lock-out that was saved ends at its original moment and
    // does not start over after loading.
    s.lockedUntil = {Json::GetUInt(passwords, pp, "cryptoLockedUntil", 0, UINT64_MAX, 0),
                     Json::GetUInt(passwords, pp, "userLockedUntil", 0, UINT64_MAX, 0)};
    // A description may name test passwords; they are digested here and
    // never kept as text.
    const auto secret = [](const json& o, const std::string& path, const char* clear, const char* digest) {
        // A clear text takes precedence over a digest in the same object, and the local copy is
        // wiped once it has been digested. An empty text means that nothing is set.
        if (Json::Has(o, clear)) {
            std::string text = Json::GetString(o, path, clear, "");
            std::string d = text.empty() ? std::string() : DigestSecret(text);
            Common::SecureZero(text.data(), text.size());
            return d;
        }
        const std::string d = Json::GetString(o, path, digest, "");
        // A text that is not in digest form is rejected while loading; otherwise a password
        // entered under the wrong name would be stored as it stands and match nothing.
        if (!d.empty() && !IsSecretDigest(d))
            Json::Fail(Json::Join(path, digest), "a digest written by the simulator");
        return d;
    };
    s.cryptoDigest = secret(passwords, pp, "crypto", "cryptoDigest");
    s.userDigest = secret(passwords, pp, "user", "userDigest");
    s.recoveryAnswerDigest = secret(e, p, "recoveryAnswer", "recoveryAnswerDigest");
    s.bootPasswordDigest = secret(e, p, "bootPassword", "bootPasswordDigest");
    // The bit follows from the digest, so a description that names a boot password need not state
    // it separately.
    if (!s.bootPasswordDigest.empty())
        s.bootPasswordStatus |= kBootPasswordSetBit;
    // A described controller that waits for its boot password when the
    // machine is first switched on; the saved state keeps the lock in the
    // status word instead, as the controller left it.
    if (Json::GetBool(e, p, "bootLocked", false))
        s.bootPasswordStatus |= kBootLockedBit;
    // Without a described limit, the count in the status word is taken, so that word must have
    // been loaded before this function runs. A result of 0 is replaced when a boot password is
    // set.
    s.bootAttemptLimit =
        static_cast<std::uint8_t>(Json::GetUInt(e, p, "bootAttemptLimit", 0, EncryptionState::kMostBootAttempts,
                                                s.bootPasswordStatus >> EncryptionState::kBootAttemptsShift));
    s.localKekDigest = secret(e, p, "localKek", "localKekDigest");
    s.remoteKekDigest = secret(e, p, "remoteKek", "remoteKekDigest");
    static const json kNoManager = json::object();
    const json& manager = Json::Has(e, "keyManager") ? e.at("keyManager") : kNoManager;
    const std::string mp = Json::Join(p, "keyManager");
    // Naming either the reachability or the keys is enough. This decides whether page 10 is filled
    // in and whether the manager is written back.
    s.keyManagerDescribed = Json::Has(manager, "reachable") || Json::Has(manager, "keys");
    s.keyManagerReachable = Json::GetBool(manager, mp, "reachable", false);
    s.lastRetrieval = static_cast<std::uint8_t>(Json::GetUInt(manager, mp, "lastRetrieval", 0, 3, 0));
    const json& keys = Json::GetArray(manager, mp, "keys");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The index is part of the path so that an error message points at the faulty key.
        const std::string kp = mp + ".keys[" + std::to_string(i) + "]";
        EncryptionState::ManagedKey key;
        key.digest = secret(keys[i], kp, "name", "digest");
        key.fetchSeconds = static_cast<std::uint32_t>(Json::GetUInt(keys[i], kp, "fetchSeconds", 0, 3600, 0));
        // Keys are added to those already in the list, so the state passed in should be a fresh
        // one.
        s.managedKeys.push_back(key);
    }
    s.serverName = Json::GetString(e, p, "serverName", "");
    if (s.serverName.size() > 64)
        Json::Fail(Json::Join(p, "serverName"), "at most 64 characters");
    static const json kNoCache = json::object();
    const json& cache = Json::Has(e, "localKeyCache") ? e.at("localKeyCache") : kNoCache;
    const std::string cp = Json::Join(p, "localKeyCache");
    // Both ends of a range default to 0. If the matching supported bit is set without a range,
    // SetKeyCache accepts the value 0 alone.
    s.minRetryAttempts = static_cast<std::uint16_t>(Json::GetUInt(cache, cp, "minRetryAttempts", 0, 0xFFFF, 0));
    s.maxRetryAttempts = static_cast<std::uint16_t>(Json::GetUInt(cache, cp, "maxRetryAttempts", 0, 0xFFFF, 0));
    s.minRetryInterval = static_cast<std::uint16_t>(Json::GetUInt(cache, cp, "minRetryInterval", 0, 0xFFFF, 0));
    s.maxRetryInterval = static_cast<std::uint16_t>(Json::GetUInt(cache, cp, "maxRetryInterval", 0, 0xFFFF, 0));
}

void WaitForBootPasswordAtPowerOn(EncryptionState& e)
{
    // The controller locks only if a password is set, it is not suspended and the cache flags do
    // not say to skip it. Otherwise a lock already present is left as it is.
    if ((e.bootPasswordStatus & kBootPasswordSetBit) != 0 && (e.bootPasswordStatus & kBootSuspendedBit) == 0 &&
        (e.keyCacheFlags & kSkipPasswordFlag) == 0)
        e.bootPasswordStatus |= kBootLockedBit;
}

void WriteEncryptionEngine(const EncryptionState& s, json& e)
{
    json words = json::array();
    // The words are written as hexadecimal texts because ReadEncryptionEngine accepts strings only
    // and parses them with base 16.
    for (const std::uint32_t word : s.roleWords)
        words.push_back(Json::HexDigits(word, 8));
    e["roleWords"] = words;
    // The names written here must match those read back above. Secrets go out under their digest
    // names, since a digest stored under a clear-text name would be digested again on loading.
    json& passwords = e["passwords"];
    passwords["attemptLimit"] = s.attemptLimit;
    passwords["lockoutSeconds"] = s.lockoutSeconds;
    passwords["cryptoLockedUntil"] = s.lockedUntil[0];
    passwords["userLockedUntil"] = s.lockedUntil[1];
    passwords["cryptoDigest"] = s.cryptoDigest;
    passwords["userDigest"] = s.userDigest;
    e["recoveryAnswerDigest"] = s.recoveryAnswerDigest;
    e["bootPasswordDigest"] = s.bootPasswordDigest;
    e["serverName"] = s.serverName;
    e["localKekDigest"] = s.localKekDigest;
    e["remoteKekDigest"] = s.remoteKekDigest;
    e["bootAttemptLimit"] = s.bootAttemptLimit;
    json& manager = e["keyManager"];
    // The manager's fields are written only if it was described. Writing them regardless would
    // make it count as described after the next load and change the answer of page 10.
    if (s.keyManagerDescribed) {
        manager["reachable"] = s.keyManagerReachable;
        json keys = json::array();
        for (const EncryptionState::ManagedKey& key : s.managedKeys)
            keys.push_back({{"digest", key.digest}, {"fetchSeconds", key.fetchSeconds}});
        manager["keys"] = keys;
        manager["lastRetrieval"] = s.lastRetrieval;
    }
    json& cache = e["localKeyCache"];
    cache["minRetryAttempts"] = s.minRetryAttempts;
    cache["maxRetryAttempts"] = s.maxRetryAttempts;
    cache["minRetryInterval"] = s.minRetryInterval;
    cache["maxRetryInterval"] = s.maxRetryInterval;
}

} // namespace Sim
