#include "devicemodel/operations/encryption/WriteSetEncryptionVolatileKey.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/VolumeKeyFilters.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionDriveOptions.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <optional>

namespace Operations {

namespace {

constexpr std::uint32_t kVolatileKeyPrivilege = 0x800000;
constexpr const char* kNotApplicableHere = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
constexpr const char* kVolatileKeyRestore = "ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE";
constexpr const char* kVolatileKeyRemove = "ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE";
constexpr const char* kBackupName = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP";

// The option word of a key action; none for any other text.
std::optional<std::uint16_t> KeyActionOption(const std::string& action)
{
    if (action == kVolatileKeyBackup)
        return 0;
    if (action == kVolatileKeyRestore)
        return 1;
    if (action == kVolatileKeyRemove)
        return 2;
    return std::nullopt;
}

bool BackedUp(const Core::DevicePtr& drive)
{
    return AttributeIs(drive, kBackupName, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE");
}

// The device itself or its nearest ancestor that is an array.
Core::DevicePtr ArrayOf(const Core::DevicePtr& device)
{
    for (Core::DevicePtr at = device; at; at = at->GetParent())
        if (AttributeIs(at, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
            return at;
    return Core::DevicePtr();
}

Core::FilterReturn VolatileKeyControllerSteps(const Core::DevicePtr& drive, const Core::DevicePtr& controller)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(controller, kVolatileKeyPrivilege);
    if (answer.IsAvailable())
        answer = FilterControllerStatus().Apply(controller);
    if (answer.IsAvailable())
        answer = FilterIsNotBackupSet().Apply(drive);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(controller);
    return answer;
}

// The tests of the volume's array: a transformation, or a volume of the
// array without its key, leaves only the restore of a backed-up volume.
Core::FilterReturn VolatileKeyArraySteps(const Core::DevicePtr& drive)
{
    const Core::DevicePtr array = ArrayOf(drive);
    if (!array)
        return Core::FilterReturn();
    const bool restorable =
        AttributeIs(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY") && BackedUp(drive);
    if (AttributeIs(array, "ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE") && !restorable)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING",
                                  "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE",
                                  "Wait for the transformation to complete");
    if (!HasVolumeWithMissingKey(array))
        return Core::FilterReturn();
    if (AttributeIs(drive, kBackupName, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_FALSE"))
        return Core::FilterReturn(kNotApplicableHere,
                                  "When the array has one or more vols with missing keys, the only action available is "
                                  "restore, but this volume is not backed up on a key server");
    // An absent backup attribute reads as backed up elsewhere.
    if (!BackedUp(drive))
        return Core::FilterReturn(kNotApplicableHere,
                                  "When the array has one or more vols with missing keys, the only action available is "
                                  "restore, but this volume is already backed up on a key server");
    return Core::FilterReturn();
}

} // namespace

Core::FilterReturn CheckVolatileKeyPhysicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& controller)
{
    return CheckPhysicalDriveKeys(drive, controller, true);
}

Core::OperationReturn WriteSetEncryptionVolatileKey::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(Core::FindOwningController(drive.GetSharedThis()));
    if (!VolatileKeyVisitMaySend(*this, drive, encryption, result))
        return result;
    if (!HasArgument(kVolatileKeyAction)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kVolatileKeyAction, result);
        return result;
    }
    const std::optional<std::uint16_t> option = KeyActionOption(GetArgument(kVolatileKeyAction));
    if (!option) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kVolatileKeyAction, result);
        return result;
    }
    encryption.SetDriveFeatures(Schema::GetLogicalDriveNumber(drive), 1, *option, 0, result);
    return result;
}

Core::OperationReturn WriteSetEncryptionVolatileKey::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(Core::FindOwningController(drive.GetSharedThis()));
    if (VolatileKeyVisitMaySend(*this, drive, encryption, result))
        SwitchPhysicalDriveKeys(*this, drive, encryption, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionVolatileKey::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> action =
        EncryptionTextParameter(kVolatileKeyAction, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    if (!BackedUp(device)) {
        action->AddSubCapability(EncryptionValue(kVolatileKeyBackup, true, false));
    } else {
        if (AttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
                        "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"))
            action->AddSubCapability(EncryptionValue(kVolatileKeyRestore, true, false));
        action->AddSubCapability(EncryptionValue(kVolatileKeyRemove, false, false));
    }
    root->AddSubCapability(action);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionVolatileKey::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionVolatileKeyFilter);
}

Core::FilterReturn WriteSetEncryptionVolatileKeyFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (AttributeIs(device, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        return CheckVolatileKeyPhysicalDrive(device, controller);
    if (!AttributeIs(device, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        return Core::FilterReturn(kNotApplicableHere, "Not a logical or physical drive");
    const bool isVolatile = AttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                        "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    const bool idle = AttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP");
    Core::FilterReturn answer = VolatileKeyControllerSteps(device, controller);
    if (!answer.IsAvailable())
        return answer;
    if (!isVolatile)
        return Core::FilterReturn(kNotApplicableHere, "DEKs are not volatile");
    if (!idle)
        return Core::FilterReturn(kNotApplicableHere, "DEK backup is in progress");
    if (AttributeIs(controller, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                    "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE");
    answer = VolatileKeyArraySteps(device);
    CheckVolatileKeyLogicalDrive(device, answer);
    return answer;
}

} // namespace Operations
