#pragma once
// What the volume-creation parameters need to know of a controller's
// encryption login. The session manager answers these once it exists; until
// then nobody is ever logged in.
namespace Core {
class Device;
}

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
};

class NoEncryptionSession : public EncryptionSessionQueries {
public:
    bool HasActiveSession(Core::Device&) override { return false; }
    bool MayCreatePlaintextVolumes(Core::Device&) override { return false; }
};

} // namespace Operations
