// When a drive or volume may be erased, and when an erased one may return to
// use. The tests run in a fixed order; the first that fails gives the answer.
#include "devicemodel/operations/settings/WriteEraseDrive.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/maintenance/FilterDeleteableLogicalDrive.h"
#include "devicemodel/operations/settings/EndDriveErase.h"
#include "devicemodel/operations/settings/EraseStateRequest.h"
#include "devicemodel/operations/settings/FilterIsNotBackupLogicalDevice.h"

#include <initializer_list>
#include <string>

namespace Operations {

namespace {

constexpr const char* kNotErasable = "ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_NOT_ERASEABLE_FROM_STATUS";
constexpr const char* kUnsupportedType = "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE";

bool Is(const Core::Device& device, const char* name, const char* value)
{
    return device.HasAttributeWithValue(name, value);
}

bool IsOneOf(const Core::Device& device, const char* name, std::initializer_list<const char*> values)
{
    for (const char* value : values)
        if (Is(device, name, value))
            return true;
    return false;
}

// An erase that is neither over (stopped or failed) nor never started.
bool HasEraseUnderWay(const Core::Device& device)
{
    return device.HasAttribute("ATTR_NAME_ERASE_STATUS") &&
           !IsOneOf(device, "ATTR_NAME_ERASE_STATUS",
                    {"ATTR_VALUE_ERASE_STATUS_ABORTED", "ATTR_VALUE_ERASE_STATUS_FAILED"});
}

Core::DeviceList AssociatedArrays(Core::Device& device, const char* association)
{
    Core::DeviceList arrays;
    Core::DeviceAssociationPtr link = device.GetAssociation(association);
    if (!link)
        return arrays;
    for (auto it = link->DevicesBegin(); it != link->DevicesEnd(); ++it)
        if (Is(**it, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
            arrays.PushBack(*it);
    return arrays;
}

template <class SharedFilter>
Core::FilterReturn Shared(const Core::DevicePtr& device)
{
    SharedFilter filter;
    return filter.Apply(device);
}

bool IsLastDeletableVolume(const Core::DevicePtr& volume)
{
    if (!Shared<FilterDeleteableLogicalDrive>(volume).IsAvailable())
        return false;
    const Core::DevicePtr array = volume->GetParent();
    return array && Is(*array, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY") &&
           array->HasAttribute("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE") &&
           array->GetValueFor("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE") == volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER");
}

Core::FilterReturn VolumeAnswer(const Core::DevicePtr& volume, const Core::DevicePtr& controller)
{
    if (!controller || !Is(*controller, "ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED",
                           "ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED",
                                  "The controller does not support logical drive erase - "
                                  "ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED != TRUE");
    Core::FilterReturn answer = Shared<FilterIsNotCaching>(volume);
    if (!answer.IsAvailable())
        return answer;
    if (HasEraseUnderWay(*volume))
        return Core::FilterReturn(kNotErasable, "The logical drive erase status is not "
                                                "ATTR_VALUE_ERASE_STATUS_ABORTED or ATTR_VALUE_ERASE_STATUS_FAILED");
    if (!Is(*volume, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
                                  "The array status is not OK - ATTR_NAME_STATUS != OK");
    const Core::DevicePtr parent = volume->GetParent();
    if (parent && Is(*parent, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY") &&
        Is(*parent, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE"))
        return Core::FilterReturn(
            "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
            "The array status is not OK - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE");
    answer = Shared<FilterIsNotBackupLogicalDevice>(volume);
    if (!answer.IsAvailable())
        return answer;
    if (Is(*volume, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"))
        return Core::FilterReturn(kUnsupportedType,
                                  "Erase is not supported on cache drives - ATTR_NAME_LOGICAL_DRIVE_TYPE = CACHE");
    if (!IsLastDeletableVolume(volume))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_LOGICAL_DRIVE_IN_ARRAY");
    if (Is(*volume, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
                                  "Erase is not supported on encrypted drives - ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION = ON");
    return Core::FilterReturn();
}

// Tests of the arrays a drive holds data of; none answers available.
Core::FilterReturn DataArrayAnswer(Core::Device& drive)
{
    for (const Core::DevicePtr& array : AssociatedArrays(drive, "ASSOCIATION_DATA_DRIVE")) {
        if (IsOneOf(*array, "ATTR_NAME_ARRAY_TYPE",
                    {"ATTR_VALUE_ARRAY_TYPE_CACHE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN",
                     "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"}))
            return Core::FilterReturn(kUnsupportedType,
                                      "The array type is not erasable - ATTR_NAME_ARRAY_TYPE = CACHE or "
                                      "SPLIT_MIRROR_SET_BACKUP_ORPHAN or SPLIT_MIRROR_SET_BACKUP or REBUILDING");
        if (Is(*array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"))
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
                                      "The array has initializing drives- ATTR_NAME_STATUS = "
                                      "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE");
        if (Is(*array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"))
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE",
                                      "The array has erasing drives- ATTR_NAME_STATUS = "
                                      "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE");
    }
    return Core::FilterReturn();
}

Core::FilterReturn PhysicalDriveAnswer(Core::Device& drive)
{
    if (HasEraseUnderWay(drive))
        return Core::FilterReturn(kNotErasable, "The physical drive erase status is bad - ATTR_NAME_ERASE_STATUS != "
                                                "ATTR_VALUE_ERASE_STATUS_ABORTED or ATTR_VALUE_ERASE_STATUS_FAILED");
    if (!IsOneOf(drive, "ATTR_NAME_STATUS",
                 {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE", "ATTR_VALUE_STATUS_REBUILDING"}))
        return Core::FilterReturn(kNotErasable, "The physical drive status is bad - ATTR_NAME_STATUS != OK or "
                                                "PREDICTIVE_FAILURE or REBUILDING");
    if (drive.GetAssociation("ASSOCIATION_DATA_DRIVE")) {
        Core::FilterReturn answer = DataArrayAnswer(drive);
        // A spare is named as such, whatever its arrays said.
        if (drive.GetAssociation("ASSOCIATION_ACTIVE_SPARE"))
            return Core::FilterReturn(kUnsupportedType,
                                      "The physical drive is not erasable because it's a spare - "
                                      "ASSOCIATION_ACTIVE_SPARE");
        if (!answer.IsAvailable())
            return answer;
    }
    if (Is(drive, "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", "ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
                                  "The encrypted physical drive is not erasable - "
                                  "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE = TRUE");
    return Core::FilterReturn();
}

} // namespace

Core::FilterReturn WriteEraseDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = Shared<FilterControllerStatus>(device);
    if (!answer.IsAvailable() || !device)
        return answer;
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (controller && !Is(*controller, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        controller = Core::DevicePtr();
    if (Is(*device, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        answer = VolumeAnswer(device, controller);
        return answer.IsAvailable() && !ControllerKeepsEraseWord(*device) ? NoEraseWordAnswer() : answer;
    }
    if (!IsOneOf(*device, "ATTR_NAME_DRIVE_TYPE",
                 {"ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"}))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_IS_CONFIGURED", "The physical drive is configured");
    if (!controller || !Is(*controller, "ATTR_NAME_DRIVE_ERASE_SUPPORTED", "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED",
                                  "The controller does not support this feature - "
                                  "(pIDControllerBuffer->pbFeaturesSupported[0] & 0x01)");
    if (!Is(*device, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        return answer;
    answer = PhysicalDriveAnswer(*device);
    if (answer.IsAvailable() && !ControllerKeepsEraseWord(*device) &&
        !Is(*device, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE"))
        return NoEraseWordAnswer();
    return answer;
}

Core::FilterReturn NoEraseWordAnswer()
{
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED",
                              "The controller keeps no erase state for this drive");
}

Core::FilterReturn WriteEnableErasedDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING");
    for (const Core::DevicePtr& array : AssociatedArrays(*device, "ASSOCIATION_DATA_DRIVE"))
        if (IsOneOf(*array, "ATTR_NAME_ARRAY_TYPE",
                    {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN",
                     "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"}))
            return Core::FilterReturn(kUnsupportedType);
    Core::FilterReturn answer = Shared<FilterControllerStatus>(device);
    if (!answer.IsAvailable())
        return answer;
    if (!device->HasAttribute("ATTR_NAME_ERASE_STATUS"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING");
    if (!Is(*device, "ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED");
    const Core::FilterReturn request = FilterControllerTakesEraseRequests(device);
    return request.IsAvailable() ? answer : request;
}

} // namespace Operations
