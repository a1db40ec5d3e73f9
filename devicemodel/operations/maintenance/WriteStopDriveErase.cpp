#include "devicemodel/operations/maintenance/WriteStopDriveErase.h"

#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/settings/EndDriveErase.h"
#include "devicemodel/operations/settings/FilterIsNotBackupLogicalDevice.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <initializer_list>

namespace Operations {

namespace {

constexpr const char* kCannotBeStopped = "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED";

bool IsOneOf(const Core::Device& device, const char* name, std::initializer_list<const char*> values)
{
    for (const char* value : values)
        if (device.HasAttributeWithValue(name, value))
            return true;
    return false;
}

bool IsBackupArray(const Core::Device& array)
{
    return array.HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY") &&
           IsOneOf(array, "ATTR_NAME_ARRAY_TYPE",
                   {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN",
                    "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"});
}

bool IsDataDriveOfBackup(Core::Device& drive)
{
    const Core::DeviceAssociationPtr arrays = drive.GetAssociation("ASSOCIATION_DATA_DRIVE");
    if (!arrays)
        return false;
    for (auto it = arrays->DevicesBegin(); it != arrays->DevicesEnd(); ++it)
        if (*it && IsBackupArray(**it))
            return true;
    return false;
}

// The answer of the steps that depend on the kind of device and its
// controller; an available answer lets the erase state decide.
Core::FilterReturn DeviceAnswer(const Core::DevicePtr& device, bool logical, bool physical)
{
    if (logical) {
        Core::FilterReturn answer = FilterIsNotBackupLogicalDevice().Apply(device);
        if (!answer.IsAvailable())
            return answer;
    }
    if (physical && IsDataDriveOfBackup(*device))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
    return FilterControllerStatus().Apply(device);
}

template <class Drive>
Core::OperationReturn StopErase(Drive& drive, Core::Filter& filter)
{
    const Core::FilterReturn answer = filter.Apply(drive.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    return EndDriveErase(result, drive, drive);
}

} // namespace

Core::OperationReturn WriteStopDriveErase::visit(Schema::LogicalDrive& drive)
{
    return StopErase(drive, *pFilterImpl());
}

Core::OperationReturn WriteStopDriveErase::visit(Schema::PhysicalDrive& drive)
{
    return StopErase(drive, *pFilterImpl());
}

Common::shared_ptr<Core::Filter> WriteStopDriveErase::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteStopDriveEraseFilter);
}

Core::FilterReturn WriteStopDriveEraseFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    const bool logical = device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    const bool physical = device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    Core::FilterReturn answer = DeviceAnswer(device, logical, physical);
    if (!answer.IsAvailable())
        return answer;
    if (!device->HasAttribute("ATTR_NAME_ERASE_STATUS"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING");
    if (device->HasAttributeWithValue("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_COMPLETED");
    if (physical && IsOneOf(*device, "ATTR_NAME_ERASE_PATTERN",
                            {"ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE",
                             "ATTR_VALUE_ERASE_PATTERN_OVERWRITE", "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN"}))
        return Core::FilterReturn(kCannotBeStopped, "Sanitize erase is running on a Lustrel controller.");
    if (device->HasAttributeWithValue("ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE"))
        return Core::FilterReturn(kCannotBeStopped, "Sanitize erase is running on a non Lustrel controller.");
    const Core::FilterReturn request = FilterControllerTakesEraseRequests(device);
    return request.IsAvailable() ? answer : request;
}

} // namespace Operations
