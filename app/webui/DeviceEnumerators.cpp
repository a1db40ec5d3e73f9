/*
 * Fills id lists for the device kinds that can be listed below the current selection. Most lists
 * go through CollectBelowSelection, which walks all controllers when nothing is selected and
 * otherwise accepts only a selected device of a fitting type. Partitions and solid-state drives
 * have their own paths, since the first also follow an association and the second need sorting and
 * an interface filter. The selection is read from the shared OPLState, and the solid-state list
 * changes it while it runs.
 */
#include "app/webui/DeviceEnumerators.h"

#include "app/startup/PropertyRows.h"
#include "app/webui/DeviceCollection.h"
#include "app/webui/DeviceOrdering.h"
#include "app/webui/OPLState.h"

#include <algorithm>

namespace VWDOPL_PRIVATE {

namespace {

// A null device counts as no match, so callers can pass the result of SingleSelectedDevice without
// testing it first.
bool HasTypeValue(const Core::DevicePtr& device, const char* type)
{
    return device && device->HasAttributeWithValue("ATTR_NAME_TYPE", type);
}

// The controller-scoped lists: the selected device when it is a controller
// (or, with arraysToo, an array), every controller with nothing selected.
void CollectBelowSelection(const char* type, bool arraysToo, std::vector<std::string>& ids)
{
    const OPLState& state = GetOPLState();
    if (state.selection.empty()) {
        for (const Core::DevicePtr& controller :
             FindInSubtree(state.deviceManager.GetRootDevice(), "ATTR_NAME_TYPE", kArrayControllerType))
            CollectDevicesOfType(controller, type, ids);
        return;
    }
    const Core::DevicePtr device = SingleSelectedDevice();
    if (HasTypeValue(device, kArrayControllerType) || (arraysToo && HasTypeValue(device, "ATTR_VALUE_TYPE_ARRAY")))
        CollectDevicesOfType(device, type, ids);
}

// The whole value must match; the comparison is by content because one side is a std::string.
bool HasInterface(const Core::DevicePtr& drive, const std::vector<const char*>& interfaces)
{
    const std::string value = drive->GetValueFor("ATTR_NAME_INTERFACE");
    return std::any_of(interfaces.begin(), interfaces.end(), [&value](const char* name) { return value == name; });
}

// The SSDs below one selected controller or adapter.
void EnumerateSolidStateDevicesOf(const Core::DevicePtr& device, std::vector<std::string>& ids)
{
    // The device type settles three things together: which drive type to search for, the sort
    // order and the accepted interfaces. NVMe is accepted only below an adapter.
    Core::DeviceList drives;
    std::vector<const char*> interfaces;
    if (HasTypeValue(device, kArrayControllerType)) {
        drives = FindInSubtree(device, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
        SortDeviceList(drives.Begin(), drives.End(), _DriveLocationPredicate());
        interfaces = {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SATA_SSD"};
    } else if (HasTypeValue(device, "ATTR_VALUE_TYPE_HBA")) {
        drives = FindInSubtree(device, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE");
        SortDeviceList(drives.Begin(), drives.End(), _SerialNumberPredicate());
        interfaces = {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SATA_SSD", "ATTR_VALUE_INTERFACE_NVME"};
    } else {
        return;
    }
    // The drives are already sorted here, so filtering while appending keeps the ids in that
    // order.
    for (const Core::DevicePtr& drive : drives) {
        if (HasInterface(drive, interfaces))
            AppendListed(drive, ids);
    }
}

} // namespace

void EnumerateLogicalDrives(std::vector<std::string>& ids)
{
    CollectBelowSelection("ATTR_VALUE_TYPE_LOGICAL_DRIVE", true, ids);
}

void EnumerateTapeDrives(std::vector<std::string>& ids)
{
    CollectBelowSelection("ATTR_VALUE_TYPE_TAPE_DRIVE", true, ids);
}

void EnumerateStorageEnclosures(std::vector<std::string>& ids)
{
    // Passing false means a selected array gives an empty list here, while the logical and tape
    // drive lists accept it.
    CollectBelowSelection("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", false, ids);
}

void EnumeratePorts(std::vector<std::string>& ids)
{
    CollectBelowSelection("ATTR_VALUE_TYPE_PORT", false, ids);
}

void EnumerateLogicalDrivePartitions(std::vector<std::string>& ids)
{
    const Core::DevicePtr drive = SingleSelectedDeviceOfType("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    if (!drive)
        return;
    CollectDevicesOfType(drive, "ATTR_VALUE_TYPE_DISK_EXTENT", ids);
    // Discovery files a drive's partitions below the operating-system disk
    // it is associated with, not below the drive itself.
    for (const Core::DevicePtr& disk : VWDCOMMON::AssociatedDevices(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE"))
        CollectDevicesOfType(disk, "ATTR_VALUE_TYPE_DISK_EXTENT", ids);
}

void EnumerateSolidStateDevices(std::vector<std::string>& ids)
{
    OPLState& state = GetOPLState();
    if (!state.selection.empty()) {
        EnumerateSolidStateDevicesOf(SingleSelectedDevice(), ids);
        return;
    }
    // The ids are collected in full before the loop starts to change the selection. Controllers
    // come first, so their drives precede those of the adapters in the result.
    std::vector<std::string> masters;
    EnumerateControllers(masters);
    EnumerateHostBusAdapters(masters);
    for (const std::string& id : masters) {
        // One that cannot be selected adds nothing; the inner run never sees
        // an empty selection.
        if (state.deviceManager.SelectDevice(id))
            EnumerateSolidStateDevicesOf(SingleSelectedDevice(), ids);
    }
    state.deviceManager.ClearSelection();
}

} // namespace VWDOPL_PRIVATE
