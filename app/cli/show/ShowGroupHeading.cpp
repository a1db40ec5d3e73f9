// The headings that break drive and logical-drive listings into groups: one
// per array, one per run of drives outside arrays.
#include "app/cli/show/CShowOp.h"

#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/targets/SparePlacements.h"
#include "app/startup/PropertyRows.h"

namespace VWDCML_PRIVATE {

namespace {

// lastArrayNumber holds either an array number or one of these keys, so a single member tells
// which group the listing is in, whatever its kind.
const char kUnassignedKey[] = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";
const char kHbaModeKey[] = "ATTR_VALUE_DRIVE_TYPE_HBA_MODE";
const char kHbaPendingKey[] = "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING";
const char kFourKnKey[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";
// The drives of an array the tree leaves out hold data: they are no
// unassigned drives, and the heading must not invite anyone to reuse them.
const char kNoArrayKey[] = "drives of no array";
const char kNoArrayHeading[] = "\n   Other drives of the controller\n\n";

// A 4K drive has a type value of its own and is therefore no member here; BuildGroupHeading takes
// it to its parent without asking for its associations.
bool IsMemberDrive(const Core::DevicePtr& device)
{
    return ShowAttributeIs(device, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") &&
           device->HasAttribute("ATTR_NAME_DRIVE_TYPE") &&
           !ShowAttributeIs(device, "ATTR_NAME_DRIVE_TYPE", kUnassignedKey);
}

// The key names the group already open, so an HBA drive listed after an unassigned one gives true,
// and the next gives false once the key is kHbaModeKey. Drives of no array are settled first,
// whatever their drive type says.
bool OpensDriveGroup(const Core::DevicePtr& device, const std::string& key)
{
    if (IsDriveOfNoArray(device))
        return key != kNoArrayKey;
    if (device->HasAttribute("ATTR_NAME_DRIVE_TYPE")) {
        const std::string driveType = device->GetValueFor("ATTR_NAME_DRIVE_TYPE");
        if ((driveType == kUnassignedKey || driveType == kHbaModeKey || driveType == kHbaPendingKey) &&
            driveType != key)
            return true;
    }
    return ShowAttributeIs(device, "ATTR_NAME_TYPE", kFourKnKey) && key != kFourKnKey;
}

// Either the controller or the port can carry the mode; one of them is enough.
bool IsInHbaMode(const Core::DevicePtr& device)
{
    return ShowAttributeIs(FindNamedControllerAncestor(device), "ATTR_NAME_CONTROLLER_MODE",
                           "ATTR_VALUE_CONTROLLER_MODE_HBA") ||
           ShowAttributeIs(GetPortDevice(device), "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA");
}

std::string ArrayHeading(const Core::DevicePtr& array)
{
    std::string heading = ShowAttributeIs(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")
                              ? "\n   OrrinCache array "
                              : "\n   array ";
    if (array->HasAttribute("ATTR_NAME_ARRAY_LABEL"))
        heading += array->GetValueFor("ATTR_NAME_ARRAY_LABEL");
    if (ShowAttributeIs(array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
        heading += " (Failed)";
    heading += "\n\n";
    if (ShowAttributeIs(array, "ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"))
        heading += WordWrap(LookupCLIString("STR_MSG_ARRAY_GAPS"), "") + "\n\n";
    if (ShowAttributeIs(array, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"))
        heading += WordWrap(LookupCLIString("STR_MSG_ARRAY_RPI_IN_PROGRESS"), "") + "\n\n";
    return heading;
}

// The array a spare's listing falls under: the next one not yet handed out,
// or the one the command named; empty when none is left.
Core::DevicePtr NextSpareArray(const Core::DevicePtr& drive, const std::string& targetText)
{
    // Each call moves on to another array. In the loop, previous starts empty so that the first
    // pass can run, and the same array coming back twice ends it: a label that matches nothing
    // would otherwise repeat forever.
    Core::DevicePtr chosen = ChooseSpareArray(drive, false);
    if (!targetText.empty() && chosen->HasAttribute("ATTR_NAME_ARRAY_LABEL")) {
        Core::DevicePtr previous;
        while (chosen != previous && chosen->GetValueFor("ATTR_NAME_ARRAY_LABEL") != targetText) {
            previous = chosen;
            chosen = ChooseSpareArray(drive, false);
        }
    }
    // Getting the drive itself back means that no array is left, which the equal unique
    // identifiers show.
    if (chosen->GetValueFor("ATTR_NAME_UNIQUE_ID") == drive->GetValueFor("ATTR_NAME_UNIQUE_ID"))
        return {};
    return chosen;
}

} // namespace

// Returns the text to print before the device, empty while its group stays open. It moves
// lastArrayNumber on as it works, so it must run once per listed device and in print order.
std::string CShowOp::BuildGroupHeading(DevicePtr device)
{
    std::string heading;
    if (OpensDriveGroup(device, lastArrayNumber)) {
        // Kept because lastArrayNumber is overwritten before the 4K branch below asks which group
        // was open.
        const std::string previousKey = lastArrayNumber;
        const bool fourKn = ShowAttributeIs(device, "ATTR_NAME_TYPE", kFourKnKey);
        lastArrayNumber = kUnassignedKey;
        if (IsDriveOfNoArray(device)) {
            heading = kNoArrayHeading;
            lastArrayNumber = kNoArrayKey;
        } else if (!fourKn && IsInHbaMode(device)) {
            heading = "\n   HBA Drives\n\n";
            lastArrayNumber = kHbaModeKey;
        } else if (ShowAttributeIs(device, "ATTR_NAME_DRIVE_TYPE", kHbaPendingKey)) {
            heading = "\n   Pending HBA Drives\n\n";
            lastArrayNumber = kHbaPendingKey;
        } else {
            heading = "\n   unassigned\n\n";
        }
        // An unassigned 4K drive opens a group each time, as its drive type can't equal the 4K
        // key. The second in a row finds previousKey at that key and gets an empty heading, so the
        // title appears once.
        if (fourKn) {
            heading = previousKey == kFourKnKey ? "" : "\n   4K Blocksize Physical Drive \n\n";
            lastArrayNumber = kFourKnKey;
        }
    }

    DevicePtr current = device;
    // Climbs towards the root; an array found on the way replaces the heading chosen above. A
    // member drive steps through its data, transient or spare association first and to its parent
    // only when these give nothing. Under config there is no climb.
    while (current->HasParent() && !config) {
        DevicePtr next;
        if (IsMemberDrive(current)) {
            next = VWDCOMMON::FirstAssociatedDevice(current, "ASSOCIATION_DATA_DRIVE");
            if (!next)
                next = VWDCOMMON::FirstAssociatedDevice(current, "ASSOCIATION_TRANSIENT_DATA_DRIVE");
            if (!next && VWDCOMMON::FirstAssociatedDevice(current, "ASSOCIATION_SPARE_DRIVE")) {
                next = NextSpareArray(current, targetText);
                if (!next)
                    return {};
            }
        }
        if (!next)
            next = current->GetParent();
        if (!next)
            break;
        current = next;
        // Two drives of array 1 in a row get one heading; after a drive of array 2 the heading of
        // array 1 would appear again.
        if (ShowAttributeIs(current, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY") &&
            current->HasAttribute("ATTR_NAME_ARRAY_NUMBER") &&
            current->GetValueFor("ATTR_NAME_ARRAY_NUMBER") != lastArrayNumber) {
            lastArrayNumber = current->GetValueFor("ATTR_NAME_ARRAY_NUMBER");
            heading = ArrayHeading(current);
        }
    }
    return heading;
}

} // namespace VWDCML_PRIVATE
