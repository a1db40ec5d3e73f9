/*
 * Answers which kinds of drives a controller or array has, as a bit mask, and gathers the devices
 * that a chosen mask stands for. Both public functions branch on the device's type: a controller
 * is searched for physical drives, which are sorted by their drive type, while an array is read
 * through its associations. A transient drive is kept apart from the other data drives on either
 * path. The mask for the operation's own targets bypasses the device and reads the ids in the
 * shared OPL state.
 */
#include "app/webui/IdentifiableDriveKinds.h"

#include "app/webui/OPLState.h"

#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDOPL {

namespace {

constexpr const char* kTransient = "ASSOCIATION_TRANSIENT_DATA_DRIVE";

// Searches the whole subtree, so drives below intermediate devices are found too. Drives that are
// not present are still in the result, and both callers skip them.
Core::DeviceList PhysicalDrivesBelow(const Core::DevicePtr& controller)
{
    Core::DeviceList drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    return drives;
}

// Joins one bit per drive: a controller with unassigned drives and spares gives 1 | 4 = 5. A drive
// of any other type adds nothing here, although LightingKindOf lights it as a spare.
unsigned int ControllerDriveKinds(const Core::DevicePtr& controller)
{
    const Core::DeviceList drives = PhysicalDrivesBelow(controller);
    unsigned int kinds = 0;
    for (const Core::DevicePtr& drive : drives) {
        if (!drive->IsPresent())
            continue;
        const std::string type = drive->GetValueFor("ATTR_NAME_DRIVE_TYPE");
        if (type == "ATTR_VALUE_DRIVE_TYPE_DATA")
            kinds |= drive->HasAssociation(kTransient) ? unsigned{kTransientDataDrives} : unsigned{kDataDrives};
        else if (type == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" || type == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING")
            kinds |= kUnassignedDrives;
        else if (type == "ATTR_VALUE_DRIVE_TYPE_SPARE")
            kinds |= kSpareDrives;
    }
    return kinds;
}

std::size_t AssociatedCount(Core::Device& device, const char* name)
{
    const Core::DeviceAssociationPtr association = device.GetAssociation(name);
    return association ? association->GetDeviceCount() : 0;
}

unsigned int ArrayDriveKinds(Core::Device& array)
{
    unsigned int kinds = array.HasAssociation("ASSOCIATION_SPARE_DRIVE") ? unsigned{kSpareDrives} : 0u;
    // Transient drives are data drives too: other data drives exist only
    // when the data association holds more.
    std::size_t transient = 0;
    if (array.HasAssociation(kTransient)) {
        kinds |= kTransientDataDrives;
        transient = AssociatedCount(array, kTransient);
    }
    // With 6 data drives of which 2 are transient, 6 > 2 adds kDataDrives; with 2 of 2 the array
    // reports the transient kind alone.
    if (array.HasAssociation("ASSOCIATION_DATA_DRIVE") && AssociatedCount(array, "ASSOCIATION_DATA_DRIVE") > transient)
        kinds |= kDataDrives;
    return kinds;
}

// The kind a drive lights with when its controller's drives are chosen by
// kind: any drive that is neither data nor unassigned counts as a spare.
unsigned int LightingKindOf(Core::Device& drive)
{
    const std::string type = drive.GetValueFor("ATTR_NAME_DRIVE_TYPE");
    if (type == "ATTR_VALUE_DRIVE_TYPE_DATA")
        return drive.HasAssociation(kTransient) ? unsigned{kTransientDataDrives} : unsigned{kDataDrives};
    if (type == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" || type == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING")
        return kUnassignedDrives;
    return kSpareDrives;
}

// Keeps the association's order and passes over null entries. With skipTransient, a drive that has
// the transient association is left out.
void AppendAssociated(Core::Device& device, const char* name, std::list<Core::DevicePtr>& devices,
                      bool skipTransient = false)
{
    const Core::DeviceAssociationPtr association = device.GetAssociation(name);
    if (!association)
        return;
    for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it) {
        if (*it && !(skipTransient && (*it)->HasAssociation(kTransient)))
            devices.push_back(*it);
    }
}

} // namespace

void CollectDevicesToIdentify(Core::DevicePtr device, std::list<Core::DevicePtr>& devices, unsigned int mask)
{
    // Comes before the null check, since this mask needs no device. It must also precede the bit
    // tests: 255 has all four kind bits set and would otherwise select drives by kind.
    if (mask == kAllIdentifiableDrives) {
        VWDOPL_PRIVATE::OPLState& state = VWDOPL_PRIVATE::GetOPLState();
        for (const std::string& id : state.operationDevices) {
            // An id the device manager does not know is skipped, so the list may be shorter than
            // the operation's.
            if (const Core::DevicePtr target = state.deviceManager.GetDevice(id))
                devices.push_back(target);
        }
        return;
    }
    if (!device)
        return;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
        for (const Core::DevicePtr& drive : PhysicalDrivesBelow(device)) {
            // Each drive has exactly one kind, so it is appended once at most. With mask 5, an
            // unassigned drive (1) and a spare (4) match, and a data drive (2) does not.
            if (drive->IsPresent() && (LightingKindOf(*drive) & mask) != 0)
                devices.push_back(drive);
        }
    } else if (type == "ATTR_VALUE_TYPE_ARRAY") {
        if (mask & kSpareDrives)
            AppendAssociated(*device, "ASSOCIATION_SPARE_DRIVE", devices);
        if (mask & kTransientDataDrives)
            AppendAssociated(*device, kTransient, devices);
        // The data association holds the transient drives as well. Skipping them keeps mask 10
        // from listing them twice, and mask 2 from lighting them at all.
        if (mask & kDataDrives)
            AppendAssociated(*device, "ASSOCIATION_DATA_DRIVE", devices, true);
    }
}

unsigned int GetIdentifiableDriveKinds(Core::DevicePtr device)
{
    if (!device)
        return 0;
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        return ControllerDriveKinds(device);
    if (type == "ATTR_VALUE_TYPE_ARRAY")
        return ArrayDriveKinds(*device);
    return 0;
}

} // namespace VWDOPL
