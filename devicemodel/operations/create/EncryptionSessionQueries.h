#pragma once
// What volume creation needs of a controller's encryption login: whether a
// session is open and may create plaintext volumes, a login with a password
// for one creation, and marking a new volume as plaintext. The session
// manager answers these once it exists; until then nobody is ever logged in
// and no password is accepted.
#include <cstdint>
#include <string>

namespace Core {
class Device;
class OperationReturn;
} // namespace Core

namespace Operations {

class EncryptionSessionQueries {
public:
    virtual ~EncryptionSessionQueries() = default;
    // Somebody is logged in to the controller's encryption and the session
    // has not timed out.
    virtual bool HasActiveSession(Core::Device& controller) = 0;
    // The logged-in role holds the permission to create plaintext volumes
    // (permission bit 0x40).
    virtual bool MayCreatePlaintextVolumes(Core::Device& controller) = 0;
    // A password of either role is stored for the controller (its session
    // may have timed out since).
    virtual bool HasSessionCredentials(Core::Device&) { return false; }
    // Logs in with the role (0 crypto officer, 1 user) and password; true on
    // success, after which EndSession logs out again.
    virtual bool VerifyPassword(Core::Device&, int /*role*/, const std::string& /*password*/) { return false; }
    // Marks a new volume as plaintext on an encrypting controller; a failure
    // goes into `result`.
    virtual void DisableOnLogicalDrive(Core::Device&, std::uint16_t /*volume*/, Core::OperationReturn&) {}
    virtual void EndSession(Core::Device&) {}
};

class NoEncryptionSession : public EncryptionSessionQueries {
public:
    bool HasActiveSession(Core::Device&) override { return false; }
    bool MayCreatePlaintextVolumes(Core::Device&) override { return false; }
};

} // namespace Operations
