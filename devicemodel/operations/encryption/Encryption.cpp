/*
 * Logs in to a controller's encryption, keeps the login in a table shared by the process and sends
 * encryption commands with it. VerifyPassword files an accepted password under the controller's
 * identifier, with its role and the time. FillCredentials copies that login into a command
 * structure, Send executes the command and wipes the structure, and TouchSession restarts the
 * timeout if the login is still active. Logins live in the table and not in the object, so two
 * objects for one controller share them. Locked methods call one another, hence the recursive
 * mutex.
 */
#include "devicemodel/operations/encryption/Encryption.h"

#include "common/Clock.h"
#include "common/SecureZero.h"
#include "common/Stopwatch.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/KeptStateChanges.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerStatusCommands.h"
#include "devicemodel/sysmod/EncryptionSetCommands.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace Operations {

namespace {

using namespace Interface::SysMod;

constexpr const char* kLoginStatus = "ATTR_NAME_ENCRYPTION_LOGIN_STATUS";
// Goes into the role field when nobody is logged in. It has all 32 bits set, so it cannot be
// confused with role 0 or 1.
constexpr std::uint32_t kNoLoginRole = 0xFFFFFFFF;
// The one mask HasPrivilege grants without a login whatever the role page lists. It has to be this
// exact value: 8 passes, while 9 is judged by the capability bits.
constexpr std::uint32_t kFirstPasswordMask = 8;
// The role page is read for indexes 0 to 9; a higher index is refused before a field name is made
// from it.
constexpr unsigned kRoleEntries = 10;
// The entry of the role page whose capabilities apply while nobody is logged in.
constexpr unsigned kNoLoginEntry = 2;
// Upper limit for a role name, which ends earlier at a zero byte.
constexpr std::size_t kRoleNameWidth = 15;

// Status bytes of the master-key page.
constexpr std::uint64_t kKeyComplete = 3;
constexpr std::uint64_t kKeyNotFound = 4;
// This code and the two below do not end the polling in SenseIKEKStatus; they pick the failure
// reason once the polls have run out. Not found does end it at once.
constexpr std::uint64_t kKeyCommFailure = 5;
constexpr std::uint64_t kKeyVerifyFailure = 9;
constexpr std::uint64_t kKeyReplicationFailure = 12;

// Bits of IDENTIFY CONTROLLER's dwEncryptionStatus.
constexpr std::uint32_t kEnabledBit = 1u << 0;
// Single bits of one word: a status of 5 means enabled and standalone, since 5 is 1 + 4.
constexpr std::uint32_t kStandaloneBit = 1u << 2;
constexpr std::uint32_t kSelfTestFailedBit = 1u << 3;
constexpr std::uint32_t kMixedVolumesBit = 1u << 19;

// Sub-kinds of the rekey command.
constexpr std::uint32_t kRekeyController = 1;
// Although the values are powers of two, Rekey sends one at a time and they are not combined.
constexpr std::uint32_t kRekeyUnit = 2;
constexpr std::uint32_t kEncodeKeepData = 4;
constexpr std::uint32_t kEncodeDiscardData = 8;
constexpr std::uint32_t kMakePlaintext = 16;

// One controller's login. The role outlives a wiped password, so that a
// timed-out login is still told apart from no login at all.
struct SessionInfo {
    // Fixed width without room for a terminator: a password of full width fills the array, so read
    // it through PasswordText and not as a C string. Storing a login wipes both arrays first, so
    // at most one of them holds a password.
    std::array<char, Encryption::kPasswordWidth> cryptoPassword{};
    std::array<char, Encryption::kPasswordWidth> userPassword{};
    int role = Encryption::kNoRole;
    // In seconds as NowSeconds gives them; -1 means no activity, which IsSessionActive treats like
    // a timeout.
    std::int64_t lastActivity = -1;

    // Clears the passwords over their full width and leaves the role and the time alone. A caller
    // that means to log out has to reset those two itself, as EndSession does.
    void Wipe()
    {
        Common::SecureZero(cryptoPassword.data(), cryptoPassword.size());
        Common::SecureZero(userPassword.data(), userPassword.size());
    }
    // Null for a role other than the two with a password, so callers have to test the result.
    std::array<char, Encryption::kPasswordWidth>* PasswordOf(int r)
    {
        return r == Encryption::kCryptoOfficer ? &cryptoPassword : r == Encryption::kUser ? &userPassword : nullptr;
    }
};

class SessionTable {
public:
    // Passwords still held when the process ends are wiped before their memory is given back.
    ~SessionTable() { Clear(); }

    // Has to be recursive: TouchSession holds it while GetSessionRole and IsSessionActive take it
    // again on the same thread. Find returns a pointer into the map, so the lock must be held for
    // as long as that pointer is used.
    std::recursive_mutex mutex;
    std::map<std::string, SessionInfo> entries;

    // An empty key finds nothing, so a controller without an identifier has no login and cannot
    // pick up one filed by another.
    SessionInfo* Find(const std::string& key)
    {
        if (key.empty())
            return nullptr;
        auto found = entries.find(key);
        return found == entries.end() ? nullptr : &found->second;
    }
    void Clear()
    {
        // Wiping comes before the erase; erasing alone would release the memory with the passwords
        // still in it.
        for (auto& [key, info] : entries)
            info.Wipe();
        entries.clear();
    }
};

SessionTable& Sessions()
{
    // Built at the first use, and the language makes that construction happen once even if several
    // threads arrive together.
    static SessionTable table;
    return table;
}

std::int64_t NowSeconds()
{
    const std::uint64_t fileTime = Common::GetClock().GetSystemTimeAsFileTime();
    // The difference is unsigned, so a clock set before 1970 would wrap to a huge time; it reads
    // as 0 instead.
    if (fileTime < Common::kUnixEpochAsFileTime)
        return 0;
    return static_cast<std::int64_t>((fileTime - Common::kUnixEpochAsFileTime) / Common::kFileTimePerSecond);
}

// A text into a byte or secret field, cut to `width` bytes; the rest of the
// field stays zero and a text that fills it has no terminator.
void PutText(const char* structure, const char* field, std::span<std::uint8_t> bytes, std::string_view text,
             std::size_t width)
{
    // A longer text is cut without an error: a key of 70 characters put into a field of 64 goes
    // out as its first 64.
    text = text.substr(0, width);
    Structures::WriteFieldBytes(structure, field, bytes,
                                std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string PasswordText(const std::array<char, Encryption::kPasswordWidth>& field)
{
    // The length is bounded by the array because a password of full width has no terminator. The
    // string is a further copy of the password, which the caller has to wipe.
    return std::string(field.data(), strnlen(field.data(), field.size()));
}

void ReplaceWithFailure(Core::OperationReturn& result, const char* reason)
{
    // The old result is replaced whole, so attributes set on it before are gone; the reason is
    // added to the new one.
    result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
}

std::uint64_t Field(const char* structure, const std::string& field, std::span<const std::uint8_t> bytes)
{
    // A field that is missing reads as 0 and looks like a field that holds 0. Where the difference
    // matters, as for the encryption status word, ReadField is used directly.
    return Structures::ReadField(structure, field, bytes).value_or(0);
}

bool SharesBit(std::uint32_t mask, std::uint64_t capabilities)
{
    // One common bit is enough: mask 6 against capabilities 4 is granted. Mask 0 shares nothing,
    // so callers that mean "nothing required" by it answer before they get here.
    return (mask & capabilities) != 0;
}

// A read whose result nobody else sees.
template <class Command>
bool SenseQuietly(Core::Device* controller, Command& command, bool noCacheStore = false)
{
    if (controller == nullptr)
        return false;
    // Failures land in this local result, so a caller learns that the read failed but its own
    // result is not changed.
    Core::OperationReturn own("ATTR_VALUE_STATUS_SUCCESS");
    command.SetNoCacheStore(noCacheStore);
    return ExecuteBmicAndReportFailure(command, *controller, own) && own.IsSuccess();
}

// A 16-bit attribute text as the controller read publishes it: leading white
// space, an optional sign, digits; no digits reads 0.
bool AttributeReadsZero(const Core::Device* controller, const char* name)
{
    // A missing attribute means the count is not known and does not count as zero; without this
    // test a controller that publishes no counter would look locked out.
    if (controller == nullptr || !controller->HasAttribute(name))
        return false;
    short value = 0;
    Common::ParseInt16(controller->GetValueFor(name), value);
    return value == 0;
}

std::string& RoleNameBuffer()
{
    // One text shared by the process; GetRoleTypeName writes and reads it under the session lock.
    static std::string text;
    return text;
}

} // namespace

Encryption::Encryption(Core::Device* controller) : controller_(controller) {}

Encryption::Encryption(const Common::shared_ptr<Core::Device>& device)
    : controller_(dynamic_cast<Schema::ArrayController*>(device.get()))
{
}

std::string Encryption::SessionKey() const
{
    // The empty key makes the table find nothing, so the session methods need no null check of
    // their own.
    if (controller_ == nullptr)
        return std::string();
    // Both ways must give the same identifier for one controller, or a login filed before it joins
    // the tree would not be found afterwards.
    if (controller_->HasAttribute("ATTR_NAME_UNIQUE_ID"))
        return controller_->GetValueFor("ATTR_NAME_UNIQUE_ID");
    // A controller read before it joins the tree has its identifier, not
    // yet the attribute that shows it.
    return controller_->GetUniqueId();
}

// A login is the library's own: each change of it is one of what it keeps,
// made by a login, a logout, a refused password or a login that timed out.
void Encryption::SetLoginStatus(const char* value)
{
    if (controller_ == nullptr)
        return;
    // The change is noted when the value differs from the one shown, so publishing the same status
    // again counts as no change. The comparison has to come before the attribute is overwritten.
    if (!controller_->HasAttributeWithValue(kLoginStatus, value))
        Core::NoteKeptStateChange();
    controller_->SetAttribute(Core::NamedAttribute(kLoginStatus, value));
}

void Encryption::RemoveLoginStatus()
{
    // The return value of the removal tells whether the attribute was there; removing nothing is
    // not noted as a change.
    if (controller_ != nullptr && controller_->RemoveAttribute(kLoginStatus))
        Core::NoteKeptStateChange();
}

// Gives the password if the session has exactly this role. No session, another role and a wiped
// password all come back as an empty text. The lock spans the search and the copy, so the entry
// cannot be wiped in between.
std::string Encryption::GetSessionCredential(int role) const
{
    std::lock_guard lock(Sessions().mutex);
    SessionInfo* info = Sessions().Find(SessionKey());
    if (info == nullptr || info->role != role)
        return std::string();
    auto* field = info->PasswordOf(role);
    return field != nullptr ? PasswordText(*field) : std::string();
}

// The role stays after a timeout, so a role here does not mean that the password can still be
// used; IsSessionActive answers that.
int Encryption::GetSessionRole() const
{
    std::lock_guard lock(Sessions().mutex);
    SessionInfo* info = Sessions().Find(SessionKey());
    return info != nullptr ? info->role : kNoRole;
}

bool Encryption::HasSessionCredential(int role) const
{
    // The first test is needed because a controller without a login also reports kNoRole, and the
    // comparison would then be true.
    return role != kNoRole && GetSessionRole() == role;
}

bool Encryption::HasSessionCredentials() const
{
    return GetSessionRole() != kNoRole;
}

// More than a question: a login found to be over its time loses its passwords here and the
// controller shows the timeout. The role is kept so that later calls can still tell a timeout from
// no login.
bool Encryption::IsSessionActive()
{
    std::lock_guard lock(Sessions().mutex);
    SessionInfo* info = Sessions().Find(SessionKey());
    if (info == nullptr)
        return false;
    // The limit itself is already too late. With activity at second 1000, the login is active up
    // to the second before 1000 + kSessionTimeoutSeconds and expired at that second.
    if (info->lastActivity >= 0 && NowSeconds() < info->lastActivity + kSessionTimeoutSeconds)
        return true;
    // A password that can no longer be used is not kept.
    info->Wipe();
    SetLoginStatus("ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT");
    return false;
}

void Encryption::TouchSession()
{
    std::lock_guard lock(Sessions().mutex);
    // A login that has run out is not revived by new activity. The active test also publishes the
    // timeout, so calling this after a command is enough to make it visible.
    if (!HasSessionCredentials() || !IsSessionActive())
        return;
    // The entry exists, because a role was found for it and the lock has been held since.
    Sessions().Find(SessionKey())->lastActivity = NowSeconds();
}

// Asks the controller whether the password fits and keeps the login if it does. On success the
// caller's text is normally wiped and emptied, so it must not be needed afterwards.
bool Encryption::VerifyPassword(int role, std::string& password)
{
    // A password too long for the field is refused without asking the controller; otherwise its
    // cut beginning would be tested in its place.
    if (controller_ == nullptr || password.size() > kPasswordWidth)
        return false;
    VerifyEncryptionPasswordTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    PutText("ENCRYPTION_VERIFY_PASSWORD", "bPassword", bytes, password, kPasswordWidth);
    Structures::WriteField("ENCRYPTION_VERIFY_PASSWORD", "dwRole", bytes, static_cast<std::uint32_t>(role));
    Core::OperationReturn own("ATTR_VALUE_STATUS_SUCCESS");
    // The lock is taken after the command, so other threads can use the table while the controller
    // answers.
    const bool accepted = Send<SetControllerEncryptionVerifyPassword>("ENCRYPTION_VERIFY_PASSWORD", data, own);

    std::lock_guard lock(Sessions().mutex);
    const std::string key = SessionKey();
    SessionInfo* info = Sessions().Find(key);
    if (!accepted) {
        if (info != nullptr) {
            // A refused password costs the stored one, even if that belonged to the other role. In
            // that case the role stays, and with the time at -1 the next activity check reports a
            // timeout. If the role is the same, it is reset and the login counts as ended.
            info->Wipe();
            if (info->role == role)
                info->role = kNoRole;
            info->lastActivity = -1;
        }
        RemoveLoginStatus();
        return false;
    }
    // The controller accepted the password, but there is no key to file the login under, so
    // success is returned without a session.
    if (key.empty())
        return true;
    if (info == nullptr)
        info = &Sessions().entries[key];
    if (auto* field = info->PasswordOf(role)) {
        // Clearing both arrays removes the other role's password and the tail of an earlier,
        // longer one that the copy below would not cover.
        info->Wipe();
        // Fits because the length was checked against the array width at the start.
        std::copy(password.begin(), password.end(), field->begin());
        info->role = role;
    }
    info->lastActivity = NowSeconds();
    // Overwrites before clearing: once clear has run the size is zero and there would be nothing
    // left to overwrite.
    Common::SecureZero(password.data(), password.size());
    password.clear();
    SetLoginStatus(role == kCryptoOfficer ? "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO"
                                          : "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER");
    return true;
}

// Tells whether the table had an entry for the controller, which is not the same as a login: an
// entry emptied by an earlier call still gives true. The entry itself stays in the table.
bool Encryption::EndSession()
{
    bool had = false;
    bool loggedIn = false;
    {
        std::lock_guard lock(Sessions().mutex);
        if (SessionInfo* info = Sessions().Find(SessionKey())) {
            info->Wipe();
            // Read before the role is reset in the next line, and used after the lock has been
            // released.
            loggedIn = info->role != kNoRole;
            info->role = kNoRole;
            info->lastActivity = -1;
            had = true;
        }
    }
    if (loggedIn)
        Core::NoteKeptStateChange();
    // Runs without an entry too, so a status left on the controller does not outlive its session.
    // ReturnToFactory relies on this after it has emptied the table.
    RemoveLoginStatus();
    return had;
}

// Derives the attribute anew from the table. A role whose login has timed out needs no branch
// here, because IsSessionActive sets the timeout status itself.
void Encryption::PublishLoginStatus()
{
    const int role = GetSessionRole();
    if (role == kNoRole)
        RemoveLoginStatus();
    else if (IsSessionActive())
        SetLoginStatus(role == kCryptoOfficer ? "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO"
                                              : "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER");
}

// Forgets the logins of all controllers, but leaves the login status attribute on the devices.
void Encryption::ResetSessionsForTests()
{
    std::lock_guard lock(Sessions().mutex);
    Sessions().Clear();
}

void Encryption::FillCredentials(const char* structure, std::span<std::uint8_t> bytes, const char* passwordField,
                                 const char* roleField) const
{
    // Held over both reads, so role and password belong to the same login even if another thread
    // logs in or out meanwhile.
    std::lock_guard lock(Sessions().mutex);
    const int role = GetSessionRole();
    std::string password = GetSessionCredential(role);
    // Without a login the password is empty and the field stays zero, while the role field gets
    // kNoLoginRole.
    PutText(structure, passwordField, bytes, password, Encryption::kPasswordWidth);
    // This copy was made for the transfer and is wiped as soon as the structure has the password.
    Common::SecureZero(password.data(), password.size());
    // A caller that writes the role itself passes null, as SetPassword does.
    if (roleField != nullptr)
        Structures::WriteField(structure, roleField, bytes,
                               role == kNoRole ? kNoLoginRole : static_cast<std::uint32_t>(role));
}

// Executes one command and wipes its data whatever the outcome, also when there is no controller.
// The structure is all zero afterwards, so it has to be filled again before another send. True
// means that the command was executed and the result stands at success.
template <class Command>
bool Encryption::Send(const char* structure, typename Command::Structure& data, Core::OperationReturn& result)
{
    bool sent = false;
    if (controller_ != nullptr) {
        Command command(data);
        sent = ExecuteBmicAndReportFailure(command, *controller_, result) && result.IsSuccess();
        // The command was built from the structure and has bytes of its own, which need a wipe
        // apart from the one below.
        Common::SecureZero(command.Data().Bytes(), command.Data().Size());
    }
    Structures::ClearSecretFields(structure, std::span<std::uint8_t>(data.bytes, sizeof data.bytes));
    Common::SecureZero(data.bytes, sizeof data.bytes);
    return sent;
}

// --- Reading -----------------------------------------------------------------

void Encryption::SenseRoleAttributes(std::span<std::uint8_t, 512> buffer, Core::OperationReturn& result)
{
    // Leaves both buffer and result as they were, so a result that came in as success still says
    // success. ReadRoleAttributes tests for the null itself for that reason.
    if (controller_ == nullptr)
        return;
    SenseEncryptionRoleAttributes sense;
    // The page is copied after a successful read, up to the smaller of the two sizes. On a failure
    // the buffer keeps its content, which is why callers start with a zeroed one.
    if (ExecuteBmicAndReportFailure(sense, *controller_, result) && result.IsSuccess())
        std::memcpy(buffer.data(), sense.Data().Bytes(), std::min<std::size_t>(buffer.size(), sense.Data().Size()));
}

bool Encryption::ReadRoleAttributes(std::span<std::uint8_t, 512> buffer)
{
    if (controller_ == nullptr)
        return false;
    Core::OperationReturn own("ATTR_VALUE_STATUS_SUCCESS");
    SenseRoleAttributes(buffer, own);
    return own.IsSuccess();
}

std::uint32_t Encryption::GetRoleCount()
{
    std::array<std::uint8_t, 512> page{};
    // When the page cannot be read the answer is 2, the number of roles a session can have here.
    if (!ReadRoleAttributes(page))
        return 2;
    return static_cast<std::uint32_t>(Field("ENCRYPTION_ROLE_ATTRIBUTES", "dwNumberOfROles", page));
}

std::uint32_t Encryption::GetRoleCapabilities(unsigned index)
{
    std::array<std::uint8_t, 512> page{};
    // The order of the tests counts: the index limit saves a useless read, and the count can be
    // compared once the page is there. With three roles on the page, index 3 gives 0, meaning no
    // capabilities.
    if (index >= kRoleEntries || !ReadRoleAttributes(page) ||
        index >= Field("ENCRYPTION_ROLE_ATTRIBUTES", "dwNumberOfROles", page))
        return 0;
    return static_cast<std::uint32_t>(
        Field("ENCRYPTION_ROLE_ATTRIBUTES", "dwSupportedDetailField" + std::to_string(index), page));
}

int Encryption::GetRoleValue(unsigned index)
{
    std::array<std::uint8_t, 512> page{};
    // -1 stands for no such role, since 0 is a valid role value.
    if (index >= kRoleEntries || !ReadRoleAttributes(page) ||
        index >= Field("ENCRYPTION_ROLE_ATTRIBUTES", "dwNumberOfROles", page))
        return -1;
    return static_cast<int>(Field("ENCRYPTION_ROLE_ATTRIBUTES", "bRoleValue" + std::to_string(index), page));
}

std::string Encryption::GetRoleTypeName(unsigned index)
{
    std::array<std::uint8_t, 512> page{};
    std::string name;
    if (index < kRoleEntries && ReadRoleAttributes(page) &&
        index < Field("ENCRYPTION_ROLE_ATTRIBUTES", "dwNumberOfROles", page)) {
        const auto bytes = Structures::FieldBytes("ENCRYPTION_ROLE_ATTRIBUTES", "bRoleType" + std::to_string(index),
                                                  std::span<const std::uint8_t>(page));
        if (bytes) {
            // Ends at the first zero byte or after 15 bytes, whichever comes first, so a name that
            // fills the field needs no terminator.
            const auto end = std::find(bytes->begin(), bytes->begin() + std::min(bytes->size(), kRoleNameWidth), 0);
            name.assign(bytes->begin(), end);
        }
    }
    // The shared text is written and copied into the return value under this lock; the caller gets
    // its own string.
    std::lock_guard lock(Sessions().mutex);
    RoleNameBuffer() = name;
    return RoleNameBuffer();
}

bool Encryption::HasPrivilege(std::uint32_t mask)
{
    // Nothing is asked for, so the answer is given without a read from the controller. For other
    // masks an unreadable page means no.
    if (mask == 0)
        return true;
    std::array<std::uint8_t, 512> page{};
    if (!ReadRoleAttributes(page))
        return false;
    const auto entry = [&page](const char* field, unsigned index) {
        return Field("ENCRYPTION_ROLE_ATTRIBUTES", field + std::to_string(index), page);
    };
    switch (GetSessionRole()) {
    case kNoRole:
        // Without a login the first-password mask passes as it is; other masks need a bit in
        // common with entry 2.
        return mask == kFirstPasswordMask || SharesBit(mask, entry("dwSupportedDetailField", kNoLoginEntry));
    case kCryptoOfficer:
        // Entry 0 has to carry role value 0. If the page lists its roles differently, the
        // privilege is denied and not read from the wrong entry.
        if (entry("bRoleValue", 0) == 0)
            return SharesBit(mask, entry("dwSupportedDetailField", 0));
        return false;
    default:
        // The same check for the user: entry 1 must carry role value 1 before its capability bits
        // count.
        return entry("bRoleValue", 1) == 1 && SharesBit(mask, entry("dwSupportedDetailField", 1));
    }
}

// Answers for a named role, whoever is logged in, while HasPrivilege goes by the session.
bool Encryption::RoleHasPrivilege(std::uint32_t mask, int role)
{
    if (mask == 0)
        return true;
    std::array<std::uint8_t, 512> page{};
    if ((role != kCryptoOfficer && role != kUser) || !ReadRoleAttributes(page))
        return false;
    const unsigned index = static_cast<unsigned>(role);
    // The role number serves as the entry index, and the entry must confirm it with its own role
    // value.
    return Field("ENCRYPTION_ROLE_ATTRIBUTES", "bRoleValue" + std::to_string(index), page) == index &&
           SharesBit(mask, Field("ENCRYPTION_ROLE_ATTRIBUTES", "dwSupportedDetailField" + std::to_string(index), page));
}

bool Encryption::ReadEncryptionStatus(std::uint32_t& status)
{
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    // Failures stay unreported and the answer is not stored in the cache. The caller's status is
    // written when the word was read and is otherwise left alone.
    if (!SenseQuietly(controller_, identify, true))
        return false;
    const auto word = Structures::ReadField("IDENTIFY_CONTROLLER", "dwEncryptionStatus",
                                            std::span<const std::uint8_t>(identify.Data().Bytes(), identify.Data().Size()));
    if (!word)
        return false;
    status = static_cast<std::uint32_t>(*word);
    return true;
}

bool Encryption::ReadStatusWord(std::uint32_t& status, Core::OperationReturn& result)
{
    // The reporting counterpart of ReadEncryptionStatus. It does nothing once the result has
    // failed, so that an earlier failure is not overwritten.
    if (controller_ == nullptr || !result.IsSuccess())
        return false;
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    identify.SetNoCacheStore(true);
    if (!ExecuteBmicAndReportFailure(identify, *controller_, result) || !result.IsSuccess())
        return false;
    const auto word = Structures::ReadField("IDENTIFY_CONTROLLER", "dwEncryptionStatus",
                                            std::span<const std::uint8_t>(identify.Data().Bytes(), identify.Data().Size()));
    // The command succeeded but the page lacks the word, so the result has to be turned into a
    // failure here; the command reported none.
    if (!word) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        return false;
    }
    status = static_cast<std::uint32_t>(*word);
    return true;
}

bool Encryption::IsEncryptionEnabled()
{
    std::uint32_t status = 0;
    // A status that cannot be read counts as not enabled.
    return ReadEncryptionStatus(status) && (status & kEnabledBit) != 0;
}

bool Encryption::IsStandaloneModeEnabled()
{
    std::uint32_t status = 0;
    // Here an unreadable status counts as yes, the opposite of the enabled and mixed-volumes
    // questions.
    return !ReadEncryptionStatus(status) || (status & kStandaloneBit) != 0;
}

bool Encryption::IsMixedVolumesEnabled()
{
    std::uint32_t status = 0;
    return ReadEncryptionStatus(status) && (status & kMixedVolumesBit) != 0;
}

bool Encryption::IsLocalKEKCacheSupported()
{
    LocalKEKCacheAttributes attributes;
    Core::OperationReturn own("ATTR_VALUE_STATUS_SUCCESS");
    SenseLocalKEKCacheAttributes(attributes, own);
    return own.IsSuccess() && attributes.supported;
}

void Encryption::SenseLocalKEKCacheAttributes(LocalKEKCacheAttributes& a, Core::OperationReturn& result)
{
    // Cleared before the read, so a failed or skipped read shows the cache as not supported and
    // its current values as zero.
    a.supported = a.attemptsValid = a.intervalValid = a.skipPassword = false;
    a.currentRetryAttempts = a.currentRetryInterval = 0;
    if (controller_ == nullptr)
        return;
    SenseEncryptionLocalKEKCacheAttributes sense;
    if (!ExecuteBmicAndReportFailure(sense, *controller_, result) || !result.IsSuccess())
        return;
    const std::span<const std::uint8_t> page(sense.Data().Bytes(), sense.Data().Size());
    const auto field = [&page](const char* name) {
        return Field("ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES", name, page);
    };
    // The bits say which parts of the page mean something. A value of 11 is 1 + 2 + 8: supported,
    // retry attempts valid and persistence supported, but no valid interval, so the interval
    // fields are not read.
    const std::uint64_t supported = field("dwSupportedBits");
    a.supported = (supported & 1) != 0;
    a.attemptsValid = (supported & 2) != 0;
    a.intervalValid = (supported & 4) != 0;
    a.persistenceSupported = (supported & 8) != 0;
    a.flags = static_cast<std::uint32_t>(field("dwFlags"));
    if (a.attemptsValid) {
        a.minRetryAttempts = static_cast<std::uint16_t>(field("wMinRetryAttempts"));
        a.maxRetryAttempts = static_cast<std::uint16_t>(field("wMaxRetryAttempts"));
        a.currentRetryAttempts = static_cast<std::uint16_t>(field("wCurrentRetryAttempts"));
    }
    if (a.intervalValid) {
        a.minRetryInterval = static_cast<std::uint16_t>(field("wMinRetryInterval"));
        a.maxRetryInterval = static_cast<std::uint16_t>(field("wMaxRetryInterval"));
        a.currentRetryInterval = static_cast<std::uint16_t>(field("wCurrentRetryInterval"));
    }
    // Bit 1 of the flags counts when persistence is supported; otherwise the password is not
    // skipped whatever the flags say.
    if (a.persistenceSupported)
        a.skipPassword = (a.flags & 2) != 0;
}

// Goes by the counters the controller already shows as attributes and sends no command, so it is
// as recent as the last read of the controller. Another role is not locked out.
bool Encryption::IsPasswordLockedOut(int role) const
{
    if (role == kCryptoOfficer)
        return AttributeReadsZero(controller_, "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO");
    if (role == kUser)
        return AttributeReadsZero(controller_, "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER");
    return false;
}

bool Encryption::IsBootPasswordLockedOut() const
{
    return AttributeReadsZero(controller_, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS");
}

// Touches the result when there is something to object to and leaves it alone otherwise, so a
// failure already in it remains if the key manager is in order.
void Encryption::CheckKeyManagerStatus(Core::OperationReturn& result) const
{
    if (controller_ == nullptr)
        return;
    const std::string retrieval = controller_->GetValueFor("ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS");
    if (retrieval == "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED")
        return;
    // Anything other than the valid status fails, including a missing or unknown one. This comes
    // before the connection check, so a bad retrieval is the reason reported when both are wrong.
    if (retrieval != "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID") {
        ReplaceWithFailure(result, "ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_RETRIEVAL_STATUS_NOT_VALID");
        return;
    }
    const std::string connection = controller_->GetValueFor("ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS");
    if (connection == "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED")
        ReplaceWithFailure(result, "ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NOT_CONFIGURED");
    else if (connection == "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION" ||
             connection == "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION")
        ReplaceWithFailure(result, "ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION");
}

bool Encryption::IsPasswordComplex(const std::string& text)
{
    // Counts bytes: at least 8 and no more than the password field holds, so an accepted password
    // is not cut when it is sent.
    if (text.size() < 8 || text.size() > kPasswordWidth)
        return false;
    bool upper = false, lower = false, digit = false, other = false;
    for (const char c : text) {
        // The character test below is undefined for negative values, which a plain char may have
        // for bytes above 127.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == ' ')
            return false;
        upper = upper || (u >= 'A' && u <= 'Z');
        lower = lower || (u >= 'a' && u <= 'z');
        digit = digit || (u >= '0' && u <= '9');
        other = other || !std::isalnum(u);
    }
    // One of each kind is required: "Abcdef1!" passes, while "Abcdefg1" fails for want of a
    // character that is neither letter nor digit. A space is refused above and cannot fill that
    // part.
    return upper && lower && digit && other;
}

// --- Commands ------------------------------------------------------------------

void Encryption::SetIKEK(const std::string& key, Core::OperationReturn& result)
{
    // The pattern most commands here follow: a zeroed structure, the login, the fields of the
    // command, then Send and TouchSession. Zeroing matters because the text fields rely on it for
    // their unused bytes.
    SetEncryptionIKEKTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    FillCredentials("ENCRYPTION_IKEK", bytes);
    PutText("ENCRYPTION_IKEK", "bIKEK", bytes, key, 64);
    Send<SetControllerEncryptionIKEK>("ENCRYPTION_IKEK", data, result);
    // Comes after the command, and also after a failed one: the attempt itself is activity.
    TouchSession();
}

void Encryption::SetLocalKEK(const std::string& key, Core::OperationReturn& result)
{
    SetEncryptionLocalKEKTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    FillCredentials("ENCRYPTION_LOCAL_KEK", bytes);
    // This field takes 32 characters, half of what the IKEK field takes.
    PutText("ENCRYPTION_LOCAL_KEK", "bLocalKEK", bytes, key, 32);
    Send<SetControllerEncryptionLocalKEK>("ENCRYPTION_LOCAL_KEK", data, result);
    TouchSession();
}

// Sets the key and, unless it is a local one, waits until the controller reports that it has been
// taken. The result ends as success, as the failure of a command, or as a failure with a reason
// derived from the last status page.
void Encryption::SenseIKEKStatus(const std::string& key, bool local, Core::OperationReturn& result)
{
    const bool remote = controller_ != nullptr && controller_->HasAttributeWithValue(
                                                      "ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET",
                                                      "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE");
    if (local) {
        // A local key is finished once the command has been accepted; there is nothing to poll
        // for.
        SetLocalKEK(key, result);
        return;
    }
    SetIKEK(key, result);
    if (!result.IsSuccess() || controller_ == nullptr)
        return;
    std::uint64_t ikek = 0;
    std::uint64_t reset = 0;
    for (unsigned poll = 0; poll < kIkekPolls; ++poll) {
        SenseEncryptionIKEKStatus sense;
        // The polls look for a change, so their answers are not to be stored in the cache.
        sense.SetNoCacheStore(true);
        // A status that cannot be read will not come back by waiting.
        if (!ExecuteBmicAndReportFailure(sense, *controller_, result) || !result.IsSuccess())
            return;
        const std::span<const std::uint8_t> page(sense.Data().Bytes(), sense.Data().Size());
        ikek = Field("ENCRYPTION_IKEK_STATUS", "bIkek", page);
        reset = Field("ENCRYPTION_IKEK_STATUS", "bIkekReset", page);
        const std::uint64_t controllerKey = Field("ENCRYPTION_IKEK_STATUS", "bControllerKey", page);
        // With a remote key the reset status leads: 3 is done, and so is 0 with an IKEK status of
        // 3, but a reset status of 1 goes on waiting even then. Without one, controller key and
        // IKEK must both read 3.
        const bool done = remote ? (reset == kKeyComplete || (reset == 0 && ikek == kKeyComplete))
                                 : (controllerKey == kKeyComplete && ikek == kKeyComplete);
        if (done)
            return;
        // Not found is final, so the remaining polls are skipped and the reason is worked out
        // below.
        if (remote ? reset == kKeyNotFound : ikek == kKeyNotFound)
            break;
        // No pause after the last poll, as nothing would be read after it: n polls wait n - 1
        // times.
        if (poll + 1 < kIkekPolls)
            Common::Sleep(kIkekPollMilliseconds);
    }
    // The reset status counts for a remote key alone. The reasons are tried from top to bottom, so
    // not found wins if the two statuses differ. A plain timeout, with no known code, gets the
    // general reason.
    const auto carries = [&](std::uint64_t code) { return ikek == code || (remote && reset == code); };
    const char* reason = carries(kKeyNotFound)             ? "ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_NOT_FOUND"
                         : carries(kKeyCommFailure)        ? "ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_COMM_FAILURE"
                         : carries(kKeyVerifyFailure)      ? "ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_VERIFY_FAILURE"
                         : carries(kKeyReplicationFailure) ? "ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY_REPLICATION_CHECK_FAILURE"
                                                           : "ATTR_VALUE_OPERATION_FAILURE_REASON_UNABLE_TO_RETRIEVE_KEY";
    ReplaceWithFailure(result, reason);
}

void Encryption::SetServerName(const std::string& name, Core::OperationReturn& result)
{
    SetEncryptionServerNameTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    // No login goes into this structure; the server name is the one field filled.
    PutText("ENCRYPTION_SERVER_NAME", "bServerName", bytes, name, 64);
    Send<SetControllerEncryptionServerName>("ENCRYPTION_SERVER_NAME", data, result);
    TouchSession();
}

void Encryption::SetPassword(int myRole, int roleToChange, std::string& newPassword, bool logIn,
                             Core::OperationReturn& result)
{
    SetEncryptionPasswordTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    Structures::WriteField("ENCRYPTION_PASSWORD", "dwMyRole", bytes, static_cast<std::uint32_t>(myRole));
    // Null for the role field, because the role given by the caller is already in the structure
    // and must not be replaced by that of the session.
    FillCredentials("ENCRYPTION_PASSWORD", bytes, "bMyPassword", nullptr);
    Structures::WriteField("ENCRYPTION_PASSWORD", "dwRoleToChange", bytes, static_cast<std::uint32_t>(roleToChange));
    PutText("ENCRYPTION_PASSWORD", "bNewPassword", bytes, newPassword, kPasswordWidth);
    const bool changed = Send<SetControllerEncryptionPassword>("ENCRYPTION_PASSWORD", data, result);
    // Logging in has to wait until the controller knows the new password. An accepted login wipes
    // newPassword, so it comes after the text was copied into the command.
    if (changed && logIn)
        VerifyPassword(roleToChange, newPassword);
    TouchSession();
}

void Encryption::SetMode(bool bit8, bool mixedVolumes, bool standalone, bool enabled, Core::OperationReturn& result)
{
    SetEncryptionModeTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    FillCredentials("ENCRYPTION_SET_MODE", bytes);
    // Each switch has its own bit: mixed volumes and enabled without the others give 4 + 1 = 5.
    // The four together are sent, so a switch left false is sent as off.
    const std::uint32_t action = (bit8 ? 8u : 0u) | (mixedVolumes ? 4u : 0u) | (standalone ? 2u : 0u) | (enabled ? 1u : 0u);
    Structures::WriteField("ENCRYPTION_SET_MODE", "dwAction", bytes, action);
    // Remembered because the self-test reason belongs to a failure of this command and not to one
    // the caller brought along.
    const bool wasSuccess = result.IsSuccess();
    Send<SetControllerEncryptionMode>("ENCRYPTION_SET_MODE", data, result);
    std::uint32_t status = 0;
    // The status is read after a failure of this command; with the self-test bit set, the reason
    // is added to the failure and the rest of the result is kept.
    if (wasSuccess && !result.IsSuccess() && ReadEncryptionStatus(status) && (status & kSelfTestFailedBit) != 0)
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_SELFTEST_FAILED"));
    TouchSession();
}

void Encryption::SetLocalKEKCache(std::uint32_t control, std::uint16_t retryAttempts, std::uint16_t retryInterval,
                                  Core::OperationReturn& result)
{
    SetEncryptionLocalKEKCacheTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    FillCredentials("ENCRYPTION_LOCAL_KEK_CACHE", bytes);
    Structures::WriteField("ENCRYPTION_LOCAL_KEK_CACHE", "dwControl", bytes, control);
    Structures::WriteField("ENCRYPTION_LOCAL_KEK_CACHE", "wRetryAttempts", bytes, retryAttempts);
    Structures::WriteField("ENCRYPTION_LOCAL_KEK_CACHE", "wRetryInterval", bytes, retryInterval);
    Send<SetControllerEncryptionLocalKEKCache>("ENCRYPTION_LOCAL_KEK_CACHE", data, result);
    TouchSession();
}

// The common path of rekeying, encrypting and turning back to plaintext: keyType selects which.
// For driveType, 0 is a logical and 1 a physical drive.
void Encryption::Rekey(std::uint32_t keyType, std::uint32_t index, std::uint32_t driveType,
                       Core::OperationReturn& result)
{
    SetEncryptionRekeyTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    FillCredentials("ENCRYPTION_REKEY", bytes);
    Structures::WriteField("ENCRYPTION_REKEY", "dwKeyType", bytes, keyType);
    Structures::WriteField("ENCRYPTION_REKEY", "dwIndex", bytes, index);
    Structures::WriteField("ENCRYPTION_REKEY", "dwDriveType", bytes, driveType);
    Send<SetControllerEncryptionRekey>("ENCRYPTION_REKEY", data, result);
    TouchSession();
}

void Encryption::RekeyController(Core::OperationReturn& result)
{
    // The controller as a whole is meant, so index and drive type are both 0.
    Rekey(kRekeyController, 0, 0, result);
}

void Encryption::RekeyLogicalDrive(std::uint32_t logicalDrive, Core::OperationReturn& result)
{
    Rekey(kRekeyUnit, logicalDrive, 0, result);
}

void Encryption::RekeyPhysicalDrive(std::uint32_t physicalDrive, Core::OperationReturn& result)
{
    // The same kind as for a logical drive; the 1 as drive type makes the number count as a
    // physical drive.
    Rekey(kRekeyUnit, physicalDrive, 1, result);
}

void Encryption::EncodeUnit(std::uint32_t unitType, std::uint32_t unitNumber, bool keepData,
                            Core::OperationReturn& result)
{
    // The two numbers change places: EncodeUnit takes the type first, Rekey the number first. Both
    // have the same type, so the compiler would not notice a mix-up.
    Rekey(keepData ? kEncodeKeepData : kEncodeDiscardData, unitNumber, unitType, result);
}

void Encryption::EncodeLogicalDriveDiscardData(std::uint32_t logicalDrive, Core::OperationReturn& result)
{
    EncodeUnit(0, logicalDrive, false, result);
    TouchSession();
}

void Encryption::DisableOnUnit(std::uint32_t unitType, std::uint32_t unitNumber, Core::OperationReturn& result)
{
    // Here too the unit number goes before the unit type, contrary to this method's own
    // parameters.
    Rekey(kMakePlaintext, unitNumber, unitType, result);
}

void Encryption::DisableOnLogicalDrive(std::uint16_t logicalDrive, Core::OperationReturn& result)
{
    Rekey(kMakePlaintext, logicalDrive, 0, result);
}

void Encryption::LockFirmware(bool lock, Core::OperationReturn& result)
{
    SetEncryptionLockFirmwareTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    FillCredentials("ENCRYPTION_LOCK_FIRMWARE", bytes);
    // The action runs against the flag: 0 locks and 1 unlocks.
    Structures::WriteField("ENCRYPTION_LOCK_FIRMWARE", "dwAction", bytes, lock ? 0u : 1u);
    Send<SetControllerEncryptionLockFirmware>("ENCRYPTION_LOCK_FIRMWARE", data, result);
    TouchSession();
}

void Encryption::ReturnToFactory(const std::string& text, Core::OperationReturn& result)
{
    SetEncryptionReturnToFactoryTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    // Uses no session: the role is fixed at 0 and the text given by the caller goes into the key
    // field in place of a stored password.
    Structures::WriteField("ENCRYPTION_RETURN_TO_FACTORY", "dwAction", bytes, 1);
    PutText("ENCRYPTION_RETURN_TO_FACTORY", "bKEK", bytes, text, 64);
    Structures::WriteField("ENCRYPTION_RETURN_TO_FACTORY", "dwRole", bytes, 0);
    // If the controller refuses, the logins stay as they are.
    if (!Send<SetControllerEncryptionReturnToFactory>("ENCRYPTION_RETURN_TO_FACTORY", data, result))
        return;
    {
        std::lock_guard lock(Sessions().mutex);
        // Empties the table for all controllers, not just the one that was reset.
        Sessions().Clear();
    }
    // The table has no entry any more at this point; what the call still does is take the login
    // status off this controller.
    EndSession();
}

// Sets a new password for the crypto officer by means of the recovery answer, without needing a
// login, and logs in with it if the controller agrees.
void Encryption::RecoveryCheck(std::string& newPassword, const std::string& answer, Core::OperationReturn& result)
{
    SetEncryptionRecoveryTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    const char* structure = "ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK";
    PutText(structure, "bAnswer", bytes, answer, 64);
    PutText(structure, "bNewPassword", bytes, newPassword, kPasswordWidth);
    if (Send<SetControllerEncryptionRecoveryCheck>(structure, data, result)) {
        // The command got the password cut to the field width, and VerifyPassword refuses a longer
        // one, so the login has to use the same cut text.
        std::string login = newPassword.substr(0, kPasswordWidth);
        if (VerifyPassword(kCryptoOfficer, login)) {
            // VerifyPassword wiped the copy it was given; the caller's own text is wiped here. If
            // the login is refused, the caller keeps it.
            Common::SecureZero(newPassword.data(), newPassword.size());
            newPassword.clear();
        }
        // Matters after a refused login, when the copy still holds the password. After an accepted
        // one it is already empty.
        Common::SecureZero(login.data(), login.size());
    }
}

void Encryption::SetRecoveryParams(const std::string& question, const std::string& answer,
                                   Core::OperationReturn& result)
{
    SetEncryptionRecoveryParamsTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    const char* structure = "ENCRYPTION_PASSWORD_RECOVERY_PARAMS";
    FillCredentials(structure, bytes);
    // The question may have 256 characters, the answer 64. RecoveryCheck cuts its answer at 64 as
    // well, so a longer answer still compares alike.
    PutText(structure, "bQuestion", bytes, question, 256);
    PutText(structure, "bAnswer", bytes, answer, 64);
    Send<SetControllerEncryptionRecoveryParams>(structure, data, result);
    TouchSession();
}

void Encryption::ImportForeignLocalKey(const std::string& keyName, Core::OperationReturn& result)
{
    SetEncryptionForeignLocalKeyTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    FillCredentials("ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", bytes);
    PutText("ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "bKeyName", bytes, keyName, 32);
    Send<SetControllerEncryptionForeignLocalKeyImport>("ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", data, result);
    TouchSession();
}

void Encryption::RescanKeys(Core::OperationReturn& result)
{
    SetEncryptionRescanKeysTrait::Structure data{};
    // The structure goes out all zero: this command carries neither a login nor parameters.
    Send<SetControllerEncryptionRescanKeys>("ENCRYPTION_RESCAN_KEYS", data, result);
    TouchSession();
}

void Encryption::SetBootPassword(const std::string& bootPassword, Core::OperationReturn& result)
{
    SetEncryptionBootPasswordTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    // Two passwords travel here: the one of the login and the new boot password, which is cut at
    // 32 characters.
    FillCredentials("ENCRYPTION_BOOT_PASSWORD", bytes);
    PutText("ENCRYPTION_BOOT_PASSWORD", "bBootPassword", bytes, bootPassword, 32);
    Send<SetControllerEncryptionSetBootPassword>("ENCRYPTION_BOOT_PASSWORD", data, result);
    TouchSession();
}

// State 0 removes the boot password, 1 suspends it and 2 resumes it. The three commands share one
// structure that carries the login and no boot password.
void Encryption::SetBootPasswordState(int state, Core::OperationReturn& result)
{
    SetEncryptionBootPasswordTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    FillCredentials("ENCRYPTION_BOOT_PASSWORD", bytes);
    switch (state) {
    case 0:
        Send<SetControllerEncryptionBootPasswordRemove>("ENCRYPTION_BOOT_PASSWORD", data, result);
        break;
    case 1:
        Send<SetControllerEncryptionBootPasswordSuspend>("ENCRYPTION_BOOT_PASSWORD", data, result);
        break;
    case 2:
        Send<SetControllerEncryptionBootPasswordResume>("ENCRYPTION_BOOT_PASSWORD", data, result);
        break;
    default:
        // No command is sent for an unknown state and the result is not changed. The login is
        // already in the structure, and since Send does not run, it has to be wiped here.
        Common::SecureZero(data.bytes, sizeof data.bytes);
        break;
    }
    TouchSession();
}

void Encryption::UnlockVolumes(const std::string& bootPassword, Core::OperationReturn& result)
{
    // Lives on the heap, unlike the other structures here. Send wipes the bytes before the pointer
    // releases them.
    auto data = std::make_unique<SetEncryptionUnlockVolumesTrait::Structure>();
    const std::span<std::uint8_t> bytes(data->bytes, sizeof data->bytes);
    std::fill(bytes.begin(), bytes.end(), 0);
    // One password is supplied, so the count is 1. The boot password is the only proof sent: no
    // login is filled in and the session time is not renewed.
    Structures::WriteField("ENCRYPTION_UNLOCK_VOLUMES", "bCount", bytes, 1);
    PutText("ENCRYPTION_UNLOCK_VOLUMES", "bBootPassword", bytes, bootPassword, 32);
    Send<SetControllerEncryptionUnlockVolumes>("ENCRYPTION_UNLOCK_VOLUMES", *data, result);
}

void Encryption::SetRoleServices(std::uint32_t newCapabilities, std::uint32_t roleToModify,
                                 Core::OperationReturn& result)
{
    SetEncryptionRoleServicesTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    // The login shows who asks; the role whose capabilities change is a separate field and may be
    // another one.
    FillCredentials("ENCRYPTION_ROLE_SERVICES", bytes);
    Structures::WriteField("ENCRYPTION_ROLE_SERVICES", "dwRoleToModify", bytes, roleToModify);
    Structures::WriteField("ENCRYPTION_ROLE_SERVICES", "dwNewCaps", bytes, newCapabilities);
    Send<SetControllerEncryptionRoleServices>("ENCRYPTION_ROLE_SERVICES", data, result);
    TouchSession();
}

void Encryption::ResetRoleServices(Core::OperationReturn& result)
{
    SetEncryptionRoleServicesResetTrait::Structure data{};
    // The login is the whole content of this command, so the structure needs no further fields.
    FillCredentials("ENCRYPTION_ROLE_SERVICES_RESET", std::span<std::uint8_t>(data.bytes, sizeof data.bytes));
    Send<SetControllerEncryptionRoleServicesReset>("ENCRYPTION_ROLE_SERVICES_RESET", data, result);
    TouchSession();
}

void Encryption::SetDriveFeatures(std::uint32_t driveNumber, std::uint16_t feature, std::uint16_t option,
                                  std::uint16_t driveType, Core::OperationReturn& result)
{
    SetEncryptionDriveSpecificFeaturesTrait::Structure data{};
    const std::span<std::uint8_t> bytes(data.bytes, sizeof data.bytes);
    const char* structure = "ENCRYPTION_DRIVE_FEATURES";
    // Writes just the login fields; the four values of the request go into fields of their own
    // afterwards and are wiped with the rest by Send.
    FillCredentials(structure, bytes);
    Structures::WriteField(structure, "wFeature", bytes, feature);
    Structures::WriteField(structure, "wOption", bytes, option);
    Structures::WriteField(structure, "dwDriveNumber", bytes, driveNumber);
    Structures::WriteField(structure, "dwDriveType", bytes, driveType);
    Send<SetControllerEncryptionDriveFeatures>(structure, data, result);
    TouchSession();
}

} // namespace Operations
