#include "devicemodel/operations/encryption/WriteSetEncryptionRekey.h"

#include "common/SecureZero.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"
#include "devicemodel/operations/encryption/VolumeKeyFilters.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <string>

namespace Operations {

namespace {

constexpr const char* kRekeyPassword = "ATTR_NAME_ENCRYPTION_PASSWORD";
constexpr const char* kRekeyRole = "ATTR_NAME_ENCRYPTION_MYROLE";
constexpr std::size_t kRekeyPasswordMinimum = 8;
constexpr const char* kNoEncryptedVolumes = "ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES";

bool IsEncryptedVolume(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
}

// A drive without the attribute keeps its keys on the disks.
bool HasVolatileKeys(const Core::DevicePtr& drive)
{
    return drive->IsAttributeTrue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE");
}

Core::DevicePtr ControllerOf(const Core::DevicePtr& device)
{
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return device;
    return device ? Core::FindOwningController(device) : Core::DevicePtr();
}

// The same test for a controller and an array: at least one encrypted
// logical drive below, and each of them able to take a new key.
Core::FilterReturn CheckEncryptedDrivesBelow(const Core::DevicePtr& device, const Core::DevicePtr& controller)
{
    Core::FilterReturn answer;
    bool sawEncrypted = false;
    for (const Core::DevicePtr& drive : FindLogicalDrives(device)) {
        if (!answer.IsAvailable())
            break;
        if (!IsEncryptedVolume(drive))
            continue;
        sawEncrypted = true;
        answer = CheckRekeyLogicalDrive(drive, controller);
    }
    if (answer.IsAvailable() && !sawEncrypted)
        return Core::FilterReturn(kNoEncryptedVolumes, "No encrypted volumes exist on the controller");
    return answer;
}

// The owning array's type and state (the step a drive without an array
// skips).
Core::FilterReturn CheckOwningArray(const Core::DevicePtr& array)
{
    for (const char* type :
         {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN",
          "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP", "ATTR_VALUE_ARRAY_TYPE_CACHE"})
        if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", type))
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
                                      "The array type is not supported for this operation - ATTR_NAME_ARRAY_TYPE is "
                                      "CACHE, SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or "
                                      "SPLIT_MIRROR_SET_BACKUP_ORPHAN");
    if (array->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
                                  "A volume is initializing - ATTR_NAME_STATUS = "
                                  "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE",
                                  "Wait for the initialization to complete");
    if (array->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE",
                                  "The volume is erasing - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_ERASING_DRIVE",
                                  "Wait for the erase to complete or cancel it");
    return Core::FilterReturn();
}

} // namespace

// --- The filter -------------------------------------------------------------

Core::FilterReturn CheckRekeyController(const Core::DevicePtr& controller, const Core::DevicePtr& owner)
{
    return CheckEncryptedDrivesBelow(controller, owner);
}

Core::FilterReturn CheckRekeyArray(const Core::DevicePtr& array, const Core::DevicePtr& controller)
{
    return CheckEncryptedDrivesBelow(array, controller);
}

Core::FilterReturn CheckRekeyLogicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr&)
{
    if (!IsEncryptedVolume(drive))
        return Core::FilterReturn(kNoEncryptedVolumes, "The logical drive is not encrypted");
    if (drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
                                  "The logical drive status is bad - ATTR_NAME_STATUS is FAILED",
                                  "Replace the failed drives/Run Heal Array");
    Core::FilterReturn answer = FilterControllerStatus().Apply(drive);
    if (answer.IsAvailable())
        answer = FilterCacheStatus().Apply(drive);
    if (answer.IsAvailable() &&
        drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
        answer = FilterIsCacheVolumeStatusOK().Apply(drive);
    if (answer.IsAvailable())
        answer = FilterIsNotBackupSet().Apply(drive);
    if (answer.IsAvailable())
        answer = FilterTransformationCapable().Apply(drive);
    if (!answer.IsAvailable())
        return answer;
    if (HasVolatileKeys(drive))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ONE_OR_MORE_VOLUMES_ARE_VOLATILE",
                                  "The encrypted volume have volatile keys enabled");
    constexpr const char* kVolatileStatus = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS";
    if (drive->HasAttribute(kVolatileStatus) &&
        !drive->HasAttributeWithValue(kVolatileStatus,
                                      "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_VOLATILE_KEY_BACKUP_ACTIVE",
                                  "DEK backup or restore is in progress");
    if (drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
                                  "One or more volumes have a Rapid Parity Initialization in progress",
                                  "Wait for the RPI to complete");
    const Core::DeviceList arrays = FindArraysAbove(drive);
    if (!arrays.IsEmpty())
        return CheckOwningArray(*arrays.Begin());
    return answer;
}

Core::FilterReturn CheckRekeyPhysicalDrive(const Core::DevicePtr&, const Core::DevicePtr&)
{
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
                              "Rekeying a physical drive is offered once physical drives can be transformed");
}

Core::FilterReturn WriteSetEncryptionRekeyFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    const Core::DevicePtr controller = ControllerOf(device);
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    Core::FilterReturn answer = FilterEncryptionStatus().Apply(controller);
    if (!answer.IsAvailable())
        return answer;
    if (!controller->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENABLED"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED",
                                  "Encryption is not enabled on the controller");
    if (controller->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE",
                                  "The controller has been set up in One Button encryption mode",
                                  "Disable One Button Encryption by performing a factory reset");
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")
        answer = CheckRekeyPhysicalDrive(device, controller);
    else if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        answer = CheckRekeyController(device, controller);
    else if (type == "ATTR_VALUE_TYPE_ARRAY")
        answer = CheckRekeyArray(device, controller);
    else if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        answer = CheckRekeyLogicalDrive(device, controller);
    if (!answer.IsAvailable())
        return answer;
    return FilterEncryptionCheckControllerLockout().Apply(controller);
}

// --- Capabilities and the session -------------------------------------------

Common::shared_ptr<Core::Capability> WriteSetEncryptionRekey::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    const Core::DevicePtr controller = ControllerOf(device);
    Encryption encryption(controller);
    // Asking IsSessionActive also marks a timed-out session on the controller.
    if (encryption.HasSessionCredentials() && encryption.IsSessionActive())
        return root;
    if (AttributeIs(controller, "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET",
                    "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE") &&
        encryption.RoleHasPrivilege(Encryption::kRekeyPrivilege, Encryption::kUser)) {
        Common::shared_ptr<Core::Capability> role =
            EncryptionTextParameter(kRekeyRole, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        role->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO", true, false));
        role->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_MYROLE_USER", false, false));
        root->AddSubCapability(role);
    }
    root->AddSubCapability(OpenTextParameter(kRekeyPassword, kRekeyPasswordMinimum, Encryption::kPasswordWidth));
    return root;
}

void WriteSetEncryptionRekey::LoginForOperation(Encryption& encryption, bool& loggedInHere,
                                                Core::OperationReturn& result)
{
    const bool passwordGiven = HasArgument(kRekeyPassword);
    if (encryption.HasSessionCredentials() && !passwordGiven) {
        if (encryption.IsSessionInactive())
            result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
        return;
    }
    if (!passwordGiven) {
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN");
        return;
    }
    const int role = HasArgumentWithValue(kRekeyRole, "ATTR_VALUE_ENCRYPTION_MYROLE_USER") ? Encryption::kUser
                                                                                           : Encryption::kCryptoOfficer;
    if (encryption.IsPasswordLockedOut(role)) {
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED");
        return;
    }
    std::string password = GetArgument(kRekeyPassword);
    if (encryption.VerifyPassword(role, password))
        loggedInHere = true;
    else
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    Common::SecureZero(password.data(), password.size());
}

// --- The visits --------------------------------------------------------------

template <class Send>
Core::OperationReturn WriteSetEncryptionRekey::RunVisit(Core::Device& target, Send send)
{
    const Core::DevicePtr device = target.GetSharedThis();
    const Core::FilterReturn availability = WriteSetEncryptionRekeyFilter().Apply(device);
    if (!availability.IsAvailable())
        return Core::RefusedByFilter(availability);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(ControllerOf(device));
    bool loggedInHere = false;
    LoginForOperation(encryption, loggedInHere, result);
    if (result.IsSuccess())
        send(encryption, result);
    if (loggedInHere)
        encryption.EndSession();
    return result;
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::ArrayController& controller)
{
    return RunVisit(controller,
                    [](Encryption& encryption, Core::OperationReturn& result) { encryption.RekeyController(result); });
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::LogicalDrive& logicalDrive)
{
    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    return RunVisit(logicalDrive, [number](Encryption& encryption, Core::OperationReturn& result) {
        encryption.RekeyLogicalDrive(number, result);
    });
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::Array& array)
{
    const Core::DeviceList drives = FindLogicalDrives(array.GetSharedThis());
    return RunVisit(array, [&drives](Encryption& encryption, Core::OperationReturn& result) {
        // The command layer sends nothing once the result has failed, so the
        // first refusal ends the walk.
        for (const Core::DevicePtr& drive : drives)
            if (IsEncryptedVolume(drive) && !HasVolatileKeys(drive))
                encryption.RekeyLogicalDrive(Schema::GetLogicalDriveNumber(*drive), result);
    });
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::PhysicalDrive& physicalDrive)
{
    const std::uint16_t number = physicalDrive.GetDriveNumber();
    return RunVisit(physicalDrive, [number](Encryption& encryption, Core::OperationReturn& result) {
        encryption.RekeyPhysicalDrive(number, result);
    });
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionRekey::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRekeyFilter);
}

} // namespace Operations
