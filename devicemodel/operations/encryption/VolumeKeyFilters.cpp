#include "devicemodel/operations/encryption/VolumeKeyFilters.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"

namespace Operations {

namespace {

constexpr const char* kBackupValue = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP";

bool IsBackupVolume(const Core::DevicePtr& drive)
{
    return drive && drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", kBackupValue);
}

} // namespace

Core::FilterReturn FilterIsCacheVolumeStatusOK::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller)
        return answer;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", device->GetValueFor("ATTR_NAME_CACHE_LUN")));
    const Core::DevicePtr cacheVolume = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (cacheVolume && !cacheVolume->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK");
        answer.SetUnavailableComment("The ATTR_NAME_STATUS value of the cache volume is not OK");
    }
    return answer;
}

Core::FilterReturn FilterIsNotBackupSet::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device)
        return answer;
    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        if (IsBackupVolume(device)) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET");
            answer.SetUnavailableComment("The ATTR_NAME_LOGICAL_DRIVE_TYPE value of this logical drive is "
                                         "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
        }
    } else if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY")) {
        for (const Core::DevicePtr& drive : FindLogicalDrives(device)) {
            if (!IsBackupVolume(drive))
                continue;
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET");
            answer.SetUnavailableComment("This array has one or more logical volumes with ATTR_NAME_LOGICAL_DRIVE_TYPE "
                                         "set to ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
            break;
        }
    }
    return answer;
}

} // namespace Operations
