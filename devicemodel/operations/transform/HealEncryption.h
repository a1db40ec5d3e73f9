#pragma once
// What healing needs of a controller's encryption: whether somebody is
// logged in (the heal filter refuses a failed plaintext volume otherwise),
// and, once a failed volume has been written anew, whether the controller
// encrypts and how to mark the new volume plaintext.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/create/EncryptionSessionQueries.h"

#include <cstdint>

namespace Operations {

class HealEncryption : public EncryptionSessionQueries {
public:
    // A password is stored for either role of the controller.
    virtual bool HasSessionCredentials(Core::Device& controller) = 0;
    // IDENTIFY CONTROLLER says the controller encrypts; false when it
    // cannot be read.
    virtual bool IsEncryptionEnabled(const Core::DevicePtr& controller) = 0;
    // The rekey that makes the volume plaintext; nothing is sent once
    // `result` reports a failure.
    virtual void DisableOnLogicalDrive(const Core::DevicePtr& controller, std::uint16_t logicalDrive,
                                       Core::OperationReturn& result) = 0;
};

// The controller's own commands. Until logins are kept nobody is logged in,
// and the rekey goes out without credentials, for the controller to judge.
class ControllerHealEncryption : public HealEncryption {
public:
    bool HasActiveSession(Core::Device&) override { return false; }
    bool MayCreatePlaintextVolumes(Core::Device&) override { return false; }
    bool HasSessionCredentials(Core::Device&) override { return false; }
    bool IsEncryptionEnabled(const Core::DevicePtr& controller) override;
    void DisableOnLogicalDrive(const Core::DevicePtr& controller, std::uint16_t logicalDrive,
                               Core::OperationReturn& result) override;
};

// The process's heal encryption: the controller's own unless a test put
// another in place.
HealEncryption& CurrentHealEncryption();

class ScopedHealEncryption {
public:
    explicit ScopedHealEncryption(HealEncryption& replacement);
    ~ScopedHealEncryption();
    ScopedHealEncryption(const ScopedHealEncryption&) = delete;
    ScopedHealEncryption& operator=(const ScopedHealEncryption&) = delete;

private:
    HealEncryption* previous_;
};

} // namespace Operations
