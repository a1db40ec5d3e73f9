#pragma once
// The one place that talks encryption (controller command 0x1E) to a
// controller, and the process-wide login sessions every encryption
// operation relies on.
//
// An Encryption is built on the stack for one filter, capability or visit
// and bound to a controller it does not own. The sessions live in one table
// keyed by the controller's "ATTR_NAME_UNIQUE_ID": a login made through one
// front end serves every later operation on that controller until 1200
// seconds pass without an encryption command.
//
// Passwords stay inside this class: they are stored in fixed 16-byte
// fields, wiped when a session ends or times out, and every buffer that
// carried one is zeroed once sent.
#include "common/SharedPtr.h"
#include "devicemodel/core/Publishers.h"

#include <cstdint>
#include <span>
#include <string>

namespace Core {
class Device;
class OperationReturn;
} // namespace Core

namespace Operations {

class Encryption : public Core::AttributePublisher {
public:
    static constexpr int kCryptoOfficer = 0;
    static constexpr int kUser = 1;
    static constexpr int kNoRole = -1;
    static constexpr std::int64_t kSessionTimeoutSeconds = 1200;
    static constexpr std::size_t kPasswordWidth = 16;
    static constexpr unsigned kIkekPolls = 480;
    static constexpr std::uint32_t kIkekPollMilliseconds = 250;
    // The capability to rekey, which also makes a new volume plaintext.
    static constexpr std::uint32_t kRekeyPrivilege = 0x40;

    // Binds without a check.
    explicit Encryption(Core::Device* controller);
    // Binds when the device is an array controller, else to nothing; keeps
    // no reference.
    explicit Encryption(const Common::shared_ptr<Core::Device>& device);

    // --- The session -------------------------------------------------------
    // 1 when a user password is stored, else 0 for a crypto officer, else -1.
    int GetSessionRole() const;
    bool HasSessionCredential(int role) const;
    // Somebody is logged in (the login may have timed out since).
    bool HasSessionCredentials() const;
    // An entry younger than 1200 s. An older one (or one ended by a failed
    // login) marks the controller's login status as timed out, wipes the
    // stored password and answers false; the role stays known.
    bool IsSessionActive();
    bool IsSessionInactive() { return !IsSessionActive(); }
    // Restarts the clock of an active session; an expired one stays expired.
    void TouchSession();
    // Logs role 0 or 1 in. On success the password is stored, the other
    // role's wiped, and the caller's text emptied. A password longer than 16
    // bytes is refused without sending anything and leaves the session as it
    // was. A refused login wipes that role's password and ends the session.
    bool VerifyPassword(int role, std::string& password);
    // Logout: wipes both passwords; false when the controller had no entry.
    bool EndSession();
    // For a fresh read of the controller: its "ATTR_NAME_ENCRYPTION_LOGIN_STATUS"
    // as this process's session has it (none, the role, or timed out).
    void PublishLoginStatus();

    // --- Reading ------------------------------------------------------------
    // Page 2 through the caller's result; the reply is copied into `buffer`.
    void SenseRoleAttributes(std::span<std::uint8_t, 512> buffer, Core::OperationReturn& result);
    std::uint32_t GetRoleCount();                 // 2 when unreadable
    std::uint32_t GetRoleCapabilities(unsigned index);  // 0 when unreadable or out of range
    int GetRoleValue(unsigned index);              // -1 when unreadable or out of range
    std::string GetRoleTypeName(unsigned index);   // empty when unreadable or out of range
    // The logged-in role (or, with nobody logged in, the no-login entry)
    // holds a capability of `mask`; 0 always passes, 8 always passes without
    // a login (setting the first password).
    bool HasPrivilege(std::uint32_t mask);
    bool RoleHasPrivilege(std::uint32_t mask, int role);
    // Bits 0, 2 and 19 of IDENTIFY CONTROLLER's encryption status; when it
    // cannot be read: false, true, false.
    bool IsEncryptionEnabled();
    bool IsStandaloneModeEnabled();
    bool IsMixedVolumesEnabled();
    bool IsLocalKEKCacheSupported();
    // The whole status word through the caller's result: a read that fails
    // is a failure there, not a default.
    bool ReadStatusWord(std::uint32_t& status, Core::OperationReturn& result);

    // Page 1 as read. Values whose valid bit is clear are left as the caller
    // set them, except the current ones, which read 0.
    struct LocalKEKCacheAttributes {
        bool supported = false;
        bool attemptsValid = false;
        bool intervalValid = false;
        bool persistenceSupported = false;
        bool skipPassword = false;
        std::uint16_t minRetryAttempts = 0;
        std::uint16_t maxRetryAttempts = 0;
        std::uint16_t currentRetryAttempts = 0;
        std::uint16_t minRetryInterval = 0;
        std::uint16_t maxRetryInterval = 0;
        std::uint16_t currentRetryInterval = 0;
        std::uint32_t flags = 0;
    };
    void SenseLocalKEKCacheAttributes(LocalKEKCacheAttributes& attributes, Core::OperationReturn& result);

    // From the controller's published attributes; nothing is sent.
    bool IsPasswordLockedOut(int role) const;
    bool IsBootPasswordLockedOut() const;
    void CheckKeyManagerStatus(Core::OperationReturn& result) const;

    // 8 to 16 characters, upper and lower case, a digit, a character that is
    // neither, and no blank.
    static bool IsPasswordComplex(const std::string& text);

    // --- Commands -----------------------------------------------------------
    // Each sends only while `result` is a success and leaves a failure's
    // status there; unless noted, it then touches the session.
    void SetIKEK(const std::string& key, Core::OperationReturn& result);
    void SetLocalKEK(const std::string& key, Core::OperationReturn& result);
    // Sets the master key and, unless local, polls page 7 until the key is
    // in place (at most 480 polls 250 ms apart). A failed set or status read
    // ends at once with its failure.
    void SenseIKEKStatus(const std::string& key, bool local, Core::OperationReturn& result);
    void SetServerName(const std::string& name, Core::OperationReturn& result);
    // On success with `logIn`, logs the changed role in with the new
    // password (which empties the caller's text).
    void SetPassword(int myRole, int roleToChange, std::string& newPassword, bool logIn,
                     Core::OperationReturn& result);
    // dwAction = 8, 4, 2, 1 for the switches in this order (the last three:
    // mixed volumes, standalone mode, encryption enabled).
    void SetMode(bool bit8, bool mixedVolumes, bool standalone, bool enabled, Core::OperationReturn& result);
    void SetLocalKEKCache(std::uint32_t control, std::uint16_t retryAttempts, std::uint16_t retryInterval,
                          Core::OperationReturn& result);
    void RekeyController(Core::OperationReturn& result);
    void RekeyLogicalDrive(std::uint32_t logicalDrive, Core::OperationReturn& result);
    void RekeyPhysicalDrive(std::uint32_t physicalDrive, Core::OperationReturn& result);
    // unitType: 0 logical drive, 1 physical drive.
    void EncodeUnit(std::uint32_t unitType, std::uint32_t unitNumber, bool keepData, Core::OperationReturn& result);
    void EncodeLogicalDriveDiscardData(std::uint32_t logicalDrive, Core::OperationReturn& result);
    void DisableOnUnit(std::uint32_t unitType, std::uint32_t unitNumber, Core::OperationReturn& result);
    void DisableOnLogicalDrive(std::uint16_t logicalDrive, Core::OperationReturn& result);
    void LockFirmware(bool lock, Core::OperationReturn& result);
    // On success every controller of the process is logged out. No touch.
    void ReturnToFactory(const std::string& text, Core::OperationReturn& result);
    // No credentials; on success logs the crypto officer in with the new
    // password. No touch.
    void RecoveryCheck(std::string& newPassword, const std::string& answer, Core::OperationReturn& result);
    void SetRecoveryParams(const std::string& question, const std::string& answer, Core::OperationReturn& result);
    void ImportForeignLocalKey(const std::string& keyName, Core::OperationReturn& result);
    void RescanKeys(Core::OperationReturn& result);
    void SetBootPassword(const std::string& bootPassword, Core::OperationReturn& result);
    // 0 remove, 1 suspend, 2 resume; any other state sends nothing.
    void SetBootPasswordState(int state, Core::OperationReturn& result);
    // No credentials, no touch.
    void UnlockVolumes(const std::string& bootPassword, Core::OperationReturn& result);
    void SetRoleServices(std::uint32_t newCapabilities, std::uint32_t roleToModify, Core::OperationReturn& result);
    void ResetRoleServices(Core::OperationReturn& result);
    void SetDriveFeatures(std::uint32_t driveNumber, std::uint16_t feature, std::uint16_t option,
                          std::uint16_t driveType, Core::OperationReturn& result);

    // Empties the session table (tests).
    static void ResetSessionsForTests();

private:
    // The stored password of the session role, for the command buffers only.
    std::string GetSessionCredential(int role) const;
    std::string SessionKey() const;
    void SetLoginStatus(const char* value);
    void RemoveLoginStatus();
    // Fills the password and role fields of a structure with the session's
    // credentials; no role field when `roleField` is null.
    void FillCredentials(const char* structure, std::span<std::uint8_t> bytes, const char* passwordField = "bPassword",
                         const char* roleField = "dwRole") const;
    template <class Command>
    bool Send(const char* structure, typename Command::Structure& data, Core::OperationReturn& result);
    void Rekey(std::uint32_t keyType, std::uint32_t index, std::uint32_t driveType, Core::OperationReturn& result);
    bool ReadRoleAttributes(std::span<std::uint8_t, 512> buffer);
    bool ReadEncryptionStatus(std::uint32_t& status);

    Core::Device* controller_ = nullptr;
};

} // namespace Operations
