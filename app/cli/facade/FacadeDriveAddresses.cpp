// Drive addresses and drive lists as the commands take them, resolved to the
// drives of the device tree, and the check that a set of drives is exactly
// the data drives of one array.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"

#include "app/client/HttpText.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

#include <set>

namespace VWDCML_PRIVATE {

namespace {

// Turns typed drive addresses into drives of the device tree and checks a set of drives against
// one array. FindPhysicalDriveById resolves one address that is already split at its colons.
// ResolveDriveDevices splits a comma-separated list, calls it for each element and filters what
// comes back. ValidateDrivesForArray starts from drives already resolved and climbs to the array
// that owns them. Refusals come back through an error string that each of the two list methods
// clears first, except for HBA mode, which is printed directly.
const char kPhysicalDriveType[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char k4KPhysicalDriveType[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";
const char kUnassigned[] = "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED";
const char kDataDrivesError[] =
    "One or more of the drives specified are data drives which suggest an array is being targeted. When "
    "targeting an array, make sure to target only the drives within the array. Do not specify unassigned or "
    "spare drives. When creating a logical drive on a new array, do not specify any physical drives or spares "
    "that already belong to another array.";
const char kMustMatchError[] = "The drives specified must match the drives in the targeted array exactly.";

Core::DevicePtr FirstOfType(const Core::DevicePtr& root, const char* type)
{
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

// Whether addresses below the root carry a port. Regular drives decide; a
// root with 4K drives alone takes the form from those.
bool AddressesHavePort(const Core::DevicePtr& root)
{
    if (FirstOfType(root, kPhysicalDriveType))
        return CMFacade::FindDriveWithPort(root);
    // A root with no drive of either type ends up here with a null drive and gives false, so only
    // two-part addresses are accepted below it.
    const Core::DevicePtr drive = FirstOfType(root, k4KPhysicalDriveType);
    return drive && drive->HasAttribute("ATTR_NAME_PORT");
}

// The first drive of the type whose port, box and bay are those of the
// address. The address always takes part in the search: a drive without a
// box or a bay is never named by one.
Core::DevicePtr FindAddressedDrive(const Core::DevicePtr& root, const char* type, const std::vector<std::string>& parts,
                                   bool unassignedOnly)
{
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    if (unassignedOnly)
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", kUnassigned));
    // The last two parts are box and bay, whatever comes before them. "1I:1:4" gives box = 1, so
    // parts[0] is the port, parts[1] the box and parts[2] the bay; "1:4" gives box = 0 and sets no
    // port criterion. Fewer than two parts would wrap the unsigned subtraction, so the caller
    // checks the count first.
    const std::size_t box = parts.size() - 2;
    if (parts.size() == 3)
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_PORT", parts[0]));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_BOX", parts[box]));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_BAY", TextBeforeAsterisk(parts[box + 1])));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

bool PredictiveSpareRebuildOn(const Core::DevicePtr& controller)
{
    // Both attributes must agree: a controller that has the setting enabled but does not report
    // support for it counts as off.
    return controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                                             "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE") &&
           controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                             "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
}

bool InPredictiveFailure(const Core::DevicePtr& drive)
{
    return drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
}

bool IsRangeGenerated(const std::vector<std::string>& parts)
{
    // The asterisk is looked for in the last part only, which is the bay. It separates addresses
    // produced from a range from those written out one by one, and ResolveDriveDevices treats the
    // two differently when a drive is missing.
    return parts.back().find('*') != std::string::npos;
}

Core::DeviceList AllUnassignedDrives(const Core::DevicePtr& controller, const std::string& interfaceFilter)
{
    // Collects unassigned drives of the regular type below the controller. An empty interface
    // filter adds no criterion, so drives of every interface then match.
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kPhysicalDriveType));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", kUnassigned));
    if (!interfaceFilter.empty())
        finder.AddCriterion(Core::NamedAttribute(
            "ATTR_NAME_INTERFACE", CMFacade::CLIValueToAttributeValue("ATTR_NAME_INTERFACE", interfaceFilter)));
    Core::DeviceList found;
    finder.Find(found, Core::DeviceFinder::Subtree);
    if (!PredictiveSpareRebuildOn(controller))
        return found;
    // With predictive spare rebuild on, drives in predictive failure are left out.
    // ResolveDriveDevices applies the same rule to drives named by address, so both ways of
    // choosing drives agree.
    Core::DeviceList kept;
    for (const Core::DevicePtr& drive : found) {
        if (!InPredictiveFailure(drive))
            kept.PushBack(drive);
    }
    return kept;
}

bool InHbaMode(const Core::DevicePtr& array, const Core::DevicePtr& controller)
{
    // Any one of the three signs is enough: the mode is active, it is enabled on the controller,
    // or the port device of the array reports it.
    return CMFacade::IsHbaModeActive(controller) || controller->IsAttributeTrue("ATTR_NAME_HBA_MODE_ENABLED") ||
           GetPortDevice(array)->HasAttributeWithValue("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA");
}

} // namespace

Core::DevicePtr CMFacade::FindPhysicalDriveById(Core::DevicePtr root, const std::vector<std::string>& parts,
                                                bool unassignedOnly)
{
    if (IsDeviceOfType(root, "ATTR_VALUE_TYPE_ARRAY") && root->HasAssociation("ASSOCIATION_DATA_DRIVE")) {
        // Through an array only its own data drives are named; drives live
        // below the controller, never below the array.
        const Core::DeviceAssociationPtr drives = root->GetAssociation("ASSOCIATION_DATA_DRIVE");
        // Each data drive becomes the root of its own search, so the address form is decided again
        // for each one. The first match wins.
        for (auto it = drives->DevicesBegin(); it != drives->DevicesEnd(); ++it) {
            if (Core::DevicePtr found = FindPhysicalDriveById(*it, parts, unassignedOnly))
                return found;
        }
        // An address that matches no data drive ends here as null and does not fall through to the
        // subtree search below.
        return Core::DevicePtr();
    }
    // The number of parts must fit the address form of the root exactly. Where addresses have a
    // port, "1:4" finds nothing; where they have none, "1I:1:4" finds nothing. This also
    // guarantees the two parts that FindAddressedDrive counts back from.
    if (parts.size() < 2 || parts.size() != (AddressesHavePort(root) ? 3u : 2u))
        return Core::DevicePtr();
    // Regular drives come first, so a 4K drive is returned only when no regular drive matched the
    // address.
    if (Core::DevicePtr drive = FindAddressedDrive(root, kPhysicalDriveType, parts, unassignedOnly))
        return drive;
    return FindAddressedDrive(root, k4KPhysicalDriveType, parts, false);
}

Core::DeviceList CMFacade::ResolveDriveDevices(Core::DevicePtr controller, std::string& error,
                                               const std::string& driveList, const std::string& interfaceFilter,
                                               bool& namedAllUnassigned, bool& rangeHitUnassigned)
{
    // The outputs are set before any return, so values left over from an earlier call cannot
    // survive.
    namedAllUnassigned = false;
    rangeHitUnassigned = false;
    error.clear();
    // An empty list means the same as "all": the unassigned drives, not every drive.
    if (driveList == "all" || driveList == "allunassigned" || driveList.empty()) {
        namedAllUnassigned = true;
        return AllUnassignedDrives(controller, interfaceFilter);
    }

    const std::vector<std::string> elements = VWDCLIENT_PRIVATE::SplitString(driveList, ",");
    // Starts true and falls as soon as a written-out address names a drive that is not unassigned.
    // Two written-out unassigned drives keep it true; if one of them is a data drive it becomes
    // false. Drives reached through a range do not change it.
    namedAllUnassigned = true;
    // Counted in a pass of its own because the main loop can skip elements or stop early, while
    // this answer covers the whole list.
    bool anyWrittenOut = false;
    for (const std::string& element : elements) {
        if (!IsRangeGenerated(VWDCLIENT_PRIVATE::SplitString(element, ":")))
            anyWrittenOut = true;
    }
    const std::string wantedInterface = CLIValueToAttributeValue("ATTR_NAME_INTERFACE", interfaceFilter);
    const bool predictiveSpare = PredictiveSpareRebuildOn(controller);
    Core::DeviceList drives;
    std::set<std::string> numbers;
    for (const std::string& element : elements) {
        const std::vector<std::string> parts = VWDCLIENT_PRIVATE::SplitString(element, ":");
        const bool rangeGenerated = IsRangeGenerated(parts);
        const Core::DevicePtr drive = FindPhysicalDriveById(controller, parts, false);
        // A range may cover bays without a drive, so its misses are passed over, as are empty
        // elements and "?". A written-out address that finds nothing is an error.
        if (!drive) {
            if (rangeGenerated || element.empty() || element == "?")
                continue;
            // The loop stops here, but the drives collected so far are still returned, so a caller
            // has to look at the error before using the list.
            error = "Cannot create array. Cannot add physical drive " + element;
            break;
        }
        if (predictiveSpare && InPredictiveFailure(drive))
            continue;
        if (!interfaceFilter.empty() && drive->GetValueFor("ATTR_NAME_INTERFACE") != wantedInterface)
            continue;
        const bool unassigned = drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", kUnassigned);
        if (rangeGenerated && unassigned)
            rangeHitUnassigned = true;
        if (!rangeGenerated && !unassigned)
            namedAllUnassigned = false;
        // insert reports false for a device number already in the set, which catches a drive named
        // twice, for example once written out and once through a range. Drives filtered out above
        // never get this far and cannot count as duplicates.
        if (!numbers.insert(drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER")).second) {
            error = "There cannot be duplicate drives specified.";
            break;
        }
        drives.PushBack(drive);
    }
    // A list made of ranges alone does not count as naming unassigned drives, whatever the loop
    // found.
    if (!anyWrittenOut)
        namedAllUnassigned = false;
    return drives;
}

Core::DevicePtr CMFacade::ValidateDrivesForArray(const Core::DeviceList& drives, std::string& error) const
{
    error.clear();
    if (drives.IsEmpty()) {
        error = kDataDrivesError;
        return Core::DevicePtr();
    }
    Core::DevicePtr array;
    std::set<std::string> numbers;
    for (const Core::DevicePtr& drive : drives) {
        // Tested before the owner is looked up, since an unassigned or spare drive gets the
        // general advice rather than a message about two arrays.
        if (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", kUnassigned) ||
            drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE")) {
            error = kDataDrivesError;
            return Core::DevicePtr();
        }
        const Core::DevicePtr owner = GetOwningArray(drive);
        // Compares with the owner of the previous drive. The first drive has nothing to compare
        // with, and because a mismatch returns at once, comparing neighbours covers the whole
        // list.
        if (array && array->HasAttribute("ATTR_NAME_ARRAY_NUMBER") && owner->HasAttribute("ATTR_NAME_ARRAY_NUMBER") &&
            array->GetValueFor("ATTR_NAME_ARRAY_NUMBER") != owner->GetValueFor("ATTR_NAME_ARRAY_NUMBER")) {
            error = "Not all specified drives belong to the same array. Both array " +
                    owner->GetValueFor("ATTR_NAME_ARRAY_LABEL") + " and array " +
                    array->GetValueFor("ATTR_NAME_ARRAY_LABEL") +
                    " are being referred to. When targeting an array, make sure to target only the drives within "
                    "the array.";
            return Core::DevicePtr();
        }
        // A drive without a device number cannot be told apart from the others, so it is refused
        // just like a repeated one.
        if (!drive->HasAttribute("ATTR_NAME_DEVICE_NUMBER") ||
            !numbers.insert(drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER")).second) {
            error = kMustMatchError;
            return Core::DevicePtr();
        }
        array = owner;
    }

    std::size_t dataDrives = 0;
    for (const Core::DevicePtr& drive : GetRelatedDevices(array, kPhysicalDriveType)) {
        if (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"))
            ++dataDrives;
    }
    // The list holds distinct drives, none unassigned or spare, so equal counts mean that no data
    // drive was left out. With four data drives in the array and three in the list, 4 != 3 and the
    // set is refused.
    if (dataDrives == drives.Size())
        return array;
    const Core::DevicePtr controller = FindNamedControllerAncestor(array);
    if (!InHbaMode(array, controller)) {
        error = kMustMatchError;
        return Core::DevicePtr();
    }
    // The message is printed here and the error string stays empty. A null result with an empty
    // error therefore means that the user has already been told.
    ReportHbaModeError(controller);
    return Core::DevicePtr();
}

void CMFacade::ReportHbaModeError(Core::DevicePtr controller) const
{
    // The two texts differ only in whether encryption operations are mentioned, which depends on
    // encryption being enabled on the controller.
    if (controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        printer_.PrintError("This operation is not supported in HBA mode, or while HBA mode is pending. If HBA mode is "
                            "pending, cancel the pending HBA mode to perform RAID or encryption operations.");
    else
        printer_.PrintError("This operation is not supported in HBA mode, or while HBA mode is pending. If HBA mode is "
                            "pending, cancel the pending HBA mode to perform RAID operations.");
}

} // namespace VWDCML_PRIVATE
