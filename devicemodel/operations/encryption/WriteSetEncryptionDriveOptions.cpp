#include "devicemodel/operations/encryption/WriteSetEncryptionDriveOptions.h"

#include "common/TextConversion.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"
#include "devicemodel/operations/encryption/VolumeKeyFilters.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <optional>

namespace Operations {

namespace {

constexpr std::uint32_t kDriveFeaturesPrivilege = 0x800000;
constexpr const char* kNotApplicable = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";

// The controller's own tests, each replacing the answer while available.
Core::FilterReturn DriveOptionsControllerSteps(const Core::DevicePtr& controller)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(controller, kDriveFeaturesPrivilege);
    if (answer.IsAvailable())
        answer = FilterControllerStatus().Apply(controller);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(controller);
    return answer;
}

// The feature and option words of a switch: on with a backup is the backup
// action "set with backup".
struct DriveFeatureWords {
    std::uint16_t feature = 0;
    std::uint16_t option = 0;
};

DriveFeatureWords VolumeSwitchWords(bool on, bool backup)
{
    if (!on)
        return {0, 0};
    return backup ? DriveFeatureWords{1, 3} : DriveFeatureWords{0, 1};
}

// The words a volume visit sends, once its filter, the session and the
// switch argument (required, TRUE or FALSE) allow it; none otherwise.
std::optional<DriveFeatureWords> VolumeSwitchRequest(const Core::DeviceOperation& operation, Core::Device& device,
                                                     Encryption& encryption, Core::OperationReturn& result)
{
    if (!VolatileKeyVisitMaySend(operation, device, encryption, result))
        return std::nullopt;
    const std::string value = operation.GetArgument(kVolatileKey);
    if (value != kVolatileKeyTrue && value != kVolatileKeyFalse) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kVolatileKey, result);
        return std::nullopt;
    }
    return VolumeSwitchWords(value == kVolatileKeyTrue,
                             operation.HasArgumentWithValue(kVolatileKeyAction, kVolatileKeyBackup));
}

} // namespace

void CheckVolatileKeyLogicalDrive(const Core::DevicePtr& drive, Core::FilterReturn& answer)
{
    if (!answer.IsAvailable())
        return;
    if (!AttributeIs(drive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES",
                                    "The logical drive is not encrypted");
    else if (AttributeIs(drive, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_FOR_ORRINCACHE",
                                    "Volatile Key not applicable to OrrinCache");
    else if (!AttributeIs(drive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"))
        answer = Core::FilterReturn(kNotApplicable,
                                    "One of the volatile key actions (backup/remove/restore) is in progress");
    else if (!AttributeIs(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") &&
             !AttributeIs(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
                                    "The logical drive status is not OK.");
}

Core::FilterReturn CheckDriveOptionsPhysicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& controller)
{
    return CheckPhysicalDriveKeys(drive, controller, false);
}

Core::FilterReturn CheckPhysicalDriveKeys(const Core::DevicePtr& drive, const Core::DevicePtr& controller,
                                          bool volatileWanted)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (answer.IsAvailable())
        answer = FilterControllerStatus().Apply(drive);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatus().Apply(controller);
    if (!answer.IsAvailable())
        return answer;
    if (!AttributeIs(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
        return Core::FilterReturn(kNotApplicable, "The physical drive status is not OK - ATTR_NAME_STATUS != OK");
    if (!AttributeIs(drive, "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"))
        return Core::FilterReturn(kNotApplicable, "The physical drive is not encrypted");
    const bool volatileNow =
        AttributeIs(drive, "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE", "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    if (volatileNow && !volatileWanted)
        return Core::FilterReturn(kNotApplicable, "The physical drive is volatile");
    if (!volatileNow && volatileWanted)
        return Core::FilterReturn(kNotApplicable, "The physical drive is not volatile");
    if (AttributeIs(controller, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                    "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE");
    return FilterEncryptionCheckControllerLockout().Apply(controller);
}

bool HasVolumeWithMissingKey(const Core::DevicePtr& device)
{
    return AnyLogicalDriveHas(device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY");
}

Core::DeviceList DriveOptionsCandidates(const Core::DevicePtr& array)
{
    Core::DeviceList candidates;
    for (const Core::DevicePtr& drive : FindLogicalDrives(array)) {
        Core::FilterReturn answer;
        CheckVolatileKeyLogicalDrive(drive, answer);
        if (answer.IsAvailable())
            candidates.PushBack(drive);
    }
    return candidates;
}

bool VolatileKeyVisitMaySend(const Core::DeviceOperation& operation, Core::Device& device, Encryption& encryption,
                             Core::OperationReturn& result)
{
    const Core::FilterReturn answer = operation.pFilterImpl()->Apply(device.GetSharedThis());
    if (!answer.IsAvailable()) {
        result = Core::RefusedByFilter(answer);
        return false;
    }
    if (!encryption.IsSessionActive()) {
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
        return false;
    }
    return true;
}

void SwitchPhysicalDriveKeys(const Core::DeviceOperation& operation, Schema::PhysicalDrive& drive,
                             Encryption& encryption, Core::OperationReturn& result)
{
    if (!operation.HasArgument(kVolatileKey)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kVolatileKey, result);
        return;
    }
    const std::string value = operation.GetArgument(kVolatileKey);
    if (value != kVolatileKeyTrue && value != kVolatileKeyFalse) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kVolatileKey, result);
        return;
    }
    encryption.SetDriveFeatures(drive.GetDriveNumber(), 0, value == kVolatileKeyTrue ? 1 : 0, 1, result);
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(Core::FindOwningController(drive.GetSharedThis()));
    if (const std::optional<DriveFeatureWords> words = VolumeSwitchRequest(*this, drive, encryption, result))
        encryption.SetDriveFeatures(Schema::GetLogicalDriveNumber(drive), words->feature, words->option, 0, result);
    return result;
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(Core::FindOwningController(array.GetSharedThis()));
    const std::optional<DriveFeatureWords> words = VolumeSwitchRequest(*this, array, encryption, result);
    if (!words)
        return result;
    // Only the array's own candidates count; any other identifier is passed
    // over as an unknown one.
    const Core::DeviceList candidates = DriveOptionsCandidates(array.GetSharedThis());
    unsigned counted = 0;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd() && result.IsSuccess(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != "ATTR_NAME_UNIQUE_ID")
            continue;
        const std::string id = argument->second.second.ToString();
        for (const Core::DevicePtr& drive : candidates) {
            if (!drive->HasAttributeWithValue("ATTR_NAME_UNIQUE_ID", id))
                continue;
            const int number = Common::DecimalTextToInt(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
            encryption.SetDriveFeatures(static_cast<std::uint32_t>(number), words->feature, words->option, 0, result);
            ++counted;
            break;
        }
    }
    if (counted == 0)
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_UNIQUE_ID", result);
    return result;
}

Core::OperationReturn WriteSetEncryptionDriveOptions::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(Core::FindOwningController(drive.GetSharedThis()));
    if (VolatileKeyVisitMaySend(*this, drive, encryption, result))
        SwitchPhysicalDriveKeys(*this, drive, encryption, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionDriveOptions::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    const Core::DevicePtr controller = Core::FindOwningController(device);
    const bool logicalDrive = IsType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    bool volatileNow = false;
    if (logicalDrive)
        volatileNow = AttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");
    else if (IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        volatileNow = AttributeIs(device, "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE",
                                  "ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE");

    Common::shared_ptr<Core::Capability> keys =
        EncryptionTextParameter(kVolatileKey, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    keys->AddSubCapability(EncryptionValue(kVolatileKeyTrue, false, volatileNow));
    keys->AddSubCapability(EncryptionValue(kVolatileKeyFalse, true, logicalDrive && !volatileNow));
    root->AddSubCapability(keys);

    if (AttributeIs(controller, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                    "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE")) {
        Common::shared_ptr<Core::Capability> action =
            EncryptionTextParameter(kVolatileKeyAction, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        action->AddSubCapability(EncryptionValue(kVolatileKeyBackup, true, true));
        root->AddSubCapability(action);
    }

    if (IsType(device, "ATTR_VALUE_TYPE_ARRAY")) {
        Common::shared_ptr<Core::Capability> ids(new Core::CapabilityClass(
            "ATTR_NAME_UNIQUE_ID", "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE",
            "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
        for (const Core::DevicePtr& drive : DriveOptionsCandidates(device))
            ids->AddSubCapability(
                EncryptionValue(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"), false,
                                AttributeIs(drive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                            "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE")));
        root->AddSubCapability(ids);
    }
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionDriveOptions::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionDriveOptionsFilter);
}

Core::FilterReturn WriteSetEncryptionDriveOptionsFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!AttributeIs(controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED");
    Core::FilterReturn answer = DriveOptionsControllerSteps(controller);
    if (!answer.IsAvailable())
        return answer;
    if (IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        return CheckDriveOptionsPhysicalDrive(device, controller);
    if (IsType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        answer = FilterIsNotBackupSet().Apply(device);
        CheckVolatileKeyLogicalDrive(device, answer);
    } else if (DriveOptionsCandidates(device).IsEmpty()) {
        return Core::FilterReturn(kNotApplicable, "No logical drives are candidates for this command");
    }
    if (!answer.IsAvailable())
        return answer;
    const Core::DeviceList arrays = FindArraysAbove(device);
    if (!arrays.IsEmpty() && HasVolumeWithMissingKey(*arrays.Begin()))
        return Core::FilterReturn(kNotApplicable,
                                  "Can't modify volatile keys when there is a volume in the array with a missing key");
    return answer;
}

} // namespace Operations
