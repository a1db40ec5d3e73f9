#include "app/webui/DriveEnumerations.h"

#include "app/startup/PropertyRows.h"
#include "app/webui/DeviceCollection.h"
#include "app/webui/OPLState.h"

#include <initializer_list>

namespace VWDOPL_PRIVATE {

namespace {

// Every device of the association, in its order; nothing without it.
void AppendAssociated(const Core::DevicePtr& device, const char* name, std::vector<std::string>& ids)
{
    for (const Core::DevicePtr& member : VWDCOMMON::AssociatedDevices(device, name)) {
        if (member)
            AppendListed(member, ids);
    }
}

// The devices of each type in turn, below the selected controller.
void CollectBelowSelectedController(std::initializer_list<const char*> types, std::vector<std::string>& ids)
{
    const Core::DevicePtr controller = SingleSelectedDeviceOfType(kArrayControllerType);
    if (!controller)
        return;
    for (const char* type : types)
        CollectDevicesOfType(controller, type, ids);
}

} // namespace

Core::DevicePtr ArrayOfDataDrive(const Core::DevicePtr& drive)
{
    if (Core::DevicePtr array = VWDCOMMON::FirstAssociatedDevice(drive, "ASSOCIATION_DATA_DRIVE"))
        return array;
    return VWDCOMMON::FirstAssociatedDevice(drive, "ASSOCIATION_TRANSIENT_DATA_DRIVE");
}

void EnumerateUnassignedDrives(std::vector<std::string>& ids)
{
    if (const Core::DevicePtr controller = SingleSelectedDeviceOfType(kArrayControllerType))
        AppendAssociated(controller, "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE", ids);
}

void EnumerateAssignedDrives(std::vector<std::string>& ids)
{
    const Core::DevicePtr controller = SingleSelectedDeviceOfType(kArrayControllerType);
    for (const Core::DevicePtr& array : FindInSubtree(controller, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY")) {
        AppendAssociated(array, "ASSOCIATION_DATA_DRIVE", ids);
        AppendAssociated(array, "ASSOCIATION_SPARE_DRIVE", ids);
    }
}

void EnumeratePhysicalDrives(std::vector<std::string>& ids)
{
    CollectBelowSelectedController({"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"}, ids);
}

void EnumerateConfiguredDrives(std::vector<std::string>& ids)
{
    const Core::DevicePtr controller = SingleSelectedDeviceOfType(kArrayControllerType);
    if (!controller)
        return;
    CollectDevicesOfType(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", ids);
    for (const Core::DevicePtr& drive :
         FindInSubtree(controller, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA")) {
        // A drive without its array association is listed: nothing says it
        // belongs to a caching array.
        const Core::DevicePtr array = ArrayOfDataDrive(drive);
        const std::string id = UniqueIdOf(drive);
        if (!array || !array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
            ids.push_back(id);
        GetOPLState().deviceManager.AddDevice(id, drive);
    }
    for (const Core::DevicePtr& spare :
         FindInSubtree(controller, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE"))
        AppendListed(spare, ids);
}

void EnumeratePhysicalDevices(std::vector<std::string>& ids)
{
    CollectBelowSelectedController({"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}, ids);
}

} // namespace VWDOPL_PRIVATE
