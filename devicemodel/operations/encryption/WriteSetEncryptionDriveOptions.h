#pragma once
// Switches volatile data keys on or off for encrypted units: one logical
// drive, chosen logical drives of an array, or one physical drive. Keys
// that are volatile are gone with the power; on a controller with a remote
// key manager they can be backed up while they are switched on.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {

class Encryption;

extern const OperationRow kWriteSetEncryptionDriveOptions;

class WriteSetEncryptionDriveOptions : public Schema::VisitorLogicalDrive,
                                       public Schema::VisitorArray,
                                       public Schema::VisitorPhysicalDrive,
                                       public CatalogueOperation<kWriteSetEncryptionDriveOptions>,
                                       public Core::CapabilityPublisher {
public:
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    using CatalogueOperation<kWriteSetEncryptionDriveOptions>::visit;

    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionDriveOptionsFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

// The volatile-key tests of one logical drive, run while `answer` is still
// available: encrypted, not a cache volume, no key action under way, status
// OK or waiting for its key.
void CheckVolatileKeyLogicalDrive(const Core::DevicePtr& drive, Core::FilterReturn& answer);
// A physical drive's complete answer for switching its keys.
Core::FilterReturn CheckDriveOptionsPhysicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& controller);
// The tests of a physical drive's keys; its keys must already be volatile
// when `volatileWanted` (the key actions), else must not be.
Core::FilterReturn CheckPhysicalDriveKeys(const Core::DevicePtr& drive, const Core::DevicePtr& controller,
                                          bool volatileWanted);
// Some logical drive below the device has lost its key.
bool HasVolumeWithMissingKey(const Core::DevicePtr& device);
// The logical drives of an array that pass the volatile-key tests, in tree
// order: the only ones an array visit changes.
Core::DeviceList DriveOptionsCandidates(const Core::DevicePtr& array);

// The first part of every volatile-key visit: the operation's own filter
// (its refusal is the result) and a live session (else the time-out
// failure). False when nothing may be sent.
bool VolatileKeyVisitMaySend(const Core::DeviceOperation& operation, Core::Device& device, Encryption& encryption,
                             Core::OperationReturn& result);
// The physical-drive visit: ATTR_NAME_VOLATILE_KEY (required, TRUE or
// FALSE) switches the drive's keys.
void SwitchPhysicalDriveKeys(const Core::DeviceOperation& operation, Schema::PhysicalDrive& drive,
                             Encryption& encryption, Core::OperationReturn& result);

inline constexpr const char* kVolatileKey = "ATTR_NAME_VOLATILE_KEY";
inline constexpr const char* kVolatileKeyTrue = "ATTR_VALUE_VOLATILE_KEY_TRUE";
inline constexpr const char* kVolatileKeyFalse = "ATTR_VALUE_VOLATILE_KEY_FALSE";
inline constexpr const char* kVolatileKeyAction = "ATTR_NAME_VOLATILE_KEY_ACTION";
inline constexpr const char* kVolatileKeyBackup = "ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP";

} // namespace Operations
