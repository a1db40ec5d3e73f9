/*
 * Turns the selector a user typed for a kind of device, such as a number, an address, a key=value
 * pair or "all", into the devices a command will work on. A resolver takes its starting device
 * from the first entry of the target's list, searches the device tree from there and puts the
 * matches into that same list. The starting device must therefore be fetched before the list is
 * cleared. An empty list after the search generally means an error message and the answer false.
 * Physical drives can be narrowed further, to SSDs and by array label.
 */
#include "app/cli/targets/DeviceTargets.h"

#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/grammar/DriveList.h"
#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/SparePlacements.h"
#include "app/cli/targets/TargetWords.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>
#include <set>

namespace VWDCML_PRIVATE {

namespace {

const char kPhysicalDrive[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char kLogicalDrive[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kRemoteVolume[] = "ATTR_VALUE_TYPE_REMOTE_VOLUME";

// Gives an empty list for a null device, a missing association or a null one, so callers can loop
// over the result without checks of their own.
Core::DeviceList AssociatedDevices(const Core::DevicePtr& device, const std::string& name)
{
    Core::DeviceList devices;
    if (!device || !device->HasAssociation(name))
        return devices;
    const Core::DeviceAssociationPtr association = device->GetAssociation(name);
    if (!association)
        return devices;
    for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it)
        devices.PushBack(*it);
    return devices;
}

// Both criteria go to one finder, which searches the subtree of the root for devices of the type
// that also carry the association.
Core::DeviceList WithAssociation(const Core::DevicePtr& root, const std::string& type, const std::string& association)
{
    Core::DeviceList found;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.AddAssociationCriterion(association);
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

void Append(Core::DeviceList& to, const Core::DeviceList& from)
{
    for (const Core::DevicePtr& device : from)
        to.PushBack(device);
}

bool IsSsd(const Core::DevicePtr& device)
{
    return device->HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD") ||
           device->HasAttributeWithValue("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD");
}

// A resolver answers false at once when the list's first entry holds no device.
bool HasEmptyFirstEntry(CTarget& target)
{
    return !target.Devices().IsEmpty() && !FirstTargetDevice(target.Devices());
}

// Keeps the first device for each unique identifier, in list order. The caller owns the set of
// identifiers, so passing the same set again would also drop volumes kept by an earlier call.
Core::DeviceList UniqueVolumes(const Core::DeviceList& devices, std::set<std::string>& seen)
{
    Core::DeviceList kept;
    for (const Core::DevicePtr& device : devices)
        if (seen.insert(AttributeText(device, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER")).second)
            kept.PushBack(device);
    return kept;
}

// The six passes of "all": spares first, data drives last.
Core::DeviceList CollectAllDrives(const Core::DevicePtr& root)
{
    Core::DeviceList found;
    // Only direct children are searched for arrays, so the root must be the node right above them;
    // AllDrivesRoot picks it. These spares bypass the set below, so a spare serving arrays A and B
    // is added twice.
    for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
        const Core::DevicePtr& child = *it;
        if (child && child->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
            Append(found, AssociatedDevices(child, "ASSOCIATION_SPARE_DRIVE"));
    }
    // A spare is listed once per array it serves; any other drive once, in
    // the first pass that finds it (a data drive pending HBA mode fits two).
    std::set<const Core::Device*> listed;
    // The set is shared by all passes that follow, so their order decides where a drive that fits
    // several of them appears.
    const auto appendOnce = [&](const Core::DeviceList& drives) {
        for (const Core::DevicePtr& drive : drives)
            if (listed.insert(drive.get()).second)
                found.PushBack(drive);
    };
    appendOnce(WithAssociation(root, kPhysicalDrive, "ASSOCIATION_TRANSIENT_DATA_DRIVE"));
    appendOnce(
        FindDevicesOfType(root, kPhysicalDrive, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}}));
    // A drive that names itself part of an array the tree does not hold (a
    // logical drive discovery left out) is listed with the unassigned ones,
    // so that a listing of all drives leaves none out.
    Core::DeviceList withoutArray;
    for (const Core::DevicePtr& drive : FindDevicesOfType(root, kPhysicalDrive))
        if (IsDriveOfNoArray(drive))
            withoutArray.PushBack(drive);
    appendOnce(withoutArray);
    Core::DeviceList hbaMode;
    for (const Core::DevicePtr& drive : FindDevicesOfType(root, kPhysicalDrive)) {
        if (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE") ||
            drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING"))
            hbaMode.PushBack(drive);
    }
    appendOnce(hbaMode);
    // These drives have a device type of their own, which the passes asking for kPhysicalDrive do
    // not request.
    appendOnce(FindDevicesOfType(root, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"));
    appendOnce(WithAssociation(root, kPhysicalDrive, "ASSOCIATION_DATA_DRIVE"));
    return found;
}

// Finds the node from which "all" searches. An array gives way to its parent, so that drives
// outside that array are found too. A controller gives way to its parent unless that parent is the
// MOD_ROOT node, which would widen the search beyond it. Any other device, or one without a
// parent, is its own root.
Core::DevicePtr AllDrivesRoot(const Core::DevicePtr& first)
{
    const Core::DevicePtr parent = ParentOf(first);
    if (first->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
        return parent ? parent : first;
    if (first->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") && parent &&
        !parent->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"))
        return parent;
    return first;
}

} // namespace

// Replaces the list with its SAS and SATA SSDs in their old order; it may leave the list empty.
void KeepSsdDrives(Core::DeviceList& devices)
{
    Core::DeviceList kept;
    for (const Core::DevicePtr& device : devices)
        if (IsSsd(device))
            kept.PushBack(device);
    devices = kept;
}

// Accepts "all", a key=value pair or a decimal number. A number is tried on logical drives first
// and on remote volumes only if none matched.
bool ResolveLogicalDriveTarget(CTarget& target, const std::string& selector)
{
    const Core::DevicePtr root = FirstTargetDevice(target.Devices());
    TargetDeviceList& devices = target.Devices();
    bool invalid = false;
    if (selector == "all") {
        Core::DeviceList candidates = FindDevicesOfType(root, kLogicalDrive);
        if (IsOfflineMode())
            Append(candidates, FindDevicesOfType(root, kRemoteVolume));
        // Remote volumes were appended after the logical drives, so when both carry the same
        // identifier the logical drive is the one kept.
        std::set<std::string> seen;
        devices.Clear();
        ReplaceTargetDevices(UniqueVolumes(candidates, seen), devices);
    } else if (selector.find('=') != std::string::npos) {
        // The answer is not used here, since this call empties the list before matching and the
        // check on an empty list below covers a failure.
        ResolveKeyValueTarget(target, selector, kLogicalDrive);
    } else {
        // The number goes through OneLessNumberText before it is compared with
        // ATTR_NAME_DRIVE_NUMBER, whereas the remote volume lookup compares the selector exactly
        // as typed. The test for an empty selector keeps one without digits out of this branch.
        if (!selector.empty() && AllCharsMatch(isdigit, selector)) {
            const Core::DeviceList found = FindDevicesOfType(
                root, kLogicalDrive, {{"ATTR_NAME_DRIVE_NUMBER", CMFacade::OneLessNumberText(selector)}});
            devices.Clear();
            ReplaceTargetDevices(found, devices);
        } else {
            target.Printer().PrintError("Invalid parameters. \"logicaldrive " + selector + "\"");
            invalid = true;
        }
        if (devices.IsEmpty()) {
            std::set<std::string> seen;
            for (const Core::DevicePtr& volume : UniqueVolumes(FindDevicesOfType(root, kRemoteVolume), seen)) {
                if (AttributeText(volume, "ATTR_NAME_VOLUME_NUMBER") == selector) {
                    Core::DeviceList only;
                    only.PushBack(volume);
                    ReplaceTargetDevices(only, devices);
                    // One volume at most is taken, the first whose number matches.
                    break;
                }
            }
        }
    }
    if (devices.IsEmpty()) {
        // The invalid selector was already reported above, so a second message is avoided.
        if (invalid)
            return false;
        if (selector == "all") {
            target.Printer().PrintError(
                root && root->HasAttributeWithValue(
                            "ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
                            "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE")
                    ? "One or more drives are locked due to a missing controller password."
                    : "The specified device does not have any logical drives.");
        } else {
            target.Printer().PrintError("The specified device does not have a logicaldrive identified by \"" +
                                        selector + "\".");
        }
        return false;
    }
    // A rejected selector leaves the list as it came, still holding the starting device, so a
    // filled list alone does not prove success.
    return !invalid;
}

// Handles the keys port, status and osname for any device type. True means that the key and value
// were understood, not that something matched, so callers must look at the list as well. Keys are
// compared as typed: "Port=1I" is refused.
bool ResolveKeyValueTarget(CTarget& target, const std::string& selector, const std::string& type)
{
    const Core::DevicePtr root = FirstTargetDevice(target.Devices());
    TargetDeviceList& devices = target.Devices();
    const CLIPrinter& printer = target.Printer();
    devices.Clear();
    const std::vector<std::string> parts = SplitCommandLine(selector, false, '=');
    const std::string key = parts.empty() ? std::string() : parts[0];
    // A key with nothing after "=" names nothing: it is refused like an
    // unknown key rather than matched against an empty value.
    if (parts.size() < 2) {
        printer.PrintError("Invalid parameters. " + selector);
        return false;
    }
    const std::string& value = parts[1];
    // The typed value is upper-cased before the search, so "port=1i" looks for the port "1I".
    if (key == "port") {
        ReplaceTargetDevices(FindDevicesOfType(root, type, {{"ATTR_NAME_PORT", ToUpperCase(value)}}), devices);
        return true;
    }
    if (key == "status") {
        const Common::shared_ptr<CLIStringMapper> mapper = GlobalCLIStringMapper();
        const std::string typed = ToUpperCase(value);
        const char* status = nullptr;
        // The words for failed and ok come from the string mapper and are compared without regard
        // to case, so they follow the wording held there. Predictive failure is matched against a
        // fixed word without a blank, as a blank would split the argument on a command line.
        if (typed == ToUpperCase(mapper->GetString("ATTR_VALUE_STATUS_FAILED")))
            status = "ATTR_VALUE_STATUS_FAILED";
        else if (typed == ToUpperCase(mapper->GetString("ATTR_VALUE_STATUS_OK")))
            status = "ATTR_VALUE_STATUS_OK";
        else if (typed == "PREDICTIVEFAILURE")
            status = "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE";
        if (status != nullptr) {
            ReplaceTargetDevices(FindDevicesOfType(root, type, {{"ATTR_NAME_STATUS", status}}), devices);
            return true;
        }
        // A question mark asks for the choices. It still answers false with an empty list, since
        // no device was selected.
        if (value == "?")
            printer.Print("\nAvailable options are:\nfailed\nok\npredictivefailure\n\n");
        else
            printer.PrintError("Invalid parameters. " + selector);
        return false;
    }
    if (key == "osname") {
        Core::DeviceList found;
        for (const Core::DevicePtr& device : FindDevicesOfType(root, type))
            for (const Core::DevicePtr& volume : AssociatedDevices(device, "ASSOCIATION_STORAGE_VOLUME_DEVICE"))
                if (AttributeText(volume, "ATTR_NAME_DRIVE_ACCESS_NAME") == value)
                    found.PushBack(device);
        ReplaceTargetDevices(found, devices);
        return true;
    }
    printer.PrintError("Invalid parameters. " + selector);
    return false;
}

// Narrows the target's drives to those of one array, or of any array for "all". A drive's array is
// taken from its data association, then from its transient data association, and only when both
// are empty from the arrays it serves as a spare. Kept entries are new ones with their flag set to
// false.
void FilterDrivesByArrayLabel(CTarget& target, const std::string& arraySelector)
{
    // Without an array selector the list stays untouched, including drives that belong to no
    // array.
    if (arraySelector.empty())
        return;
    TargetDeviceList kept;
    for (const auto& entry : target.Devices()) {
        const Core::DevicePtr& drive = entry.second.first;
        Core::DevicePtr array;
        bool matches = false;
        if (const Core::DeviceList data = AssociatedDevices(drive, "ASSOCIATION_DATA_DRIVE"); !data.IsEmpty()) {
            array = *data.Begin();
        } else if (const Core::DeviceList transient = AssociatedDevices(drive, "ASSOCIATION_TRANSIENT_DATA_DRIVE");
                   !transient.IsEmpty()) {
            array = *transient.Begin();
        } else {
            // A spare may serve several arrays, so each is tried and the first match is
            // remembered. For a spare of A and B with selector "B", A is recorded as a placement
            // and B becomes the array that keeps the drive.
            for (const Core::DevicePtr& spareArray : AssociatedDevices(drive, "ASSOCIATION_SPARE_DRIVE")) {
                if (arraySelector == "all" || AttributeText(spareArray, "ATTR_NAME_ARRAY_LABEL") == arraySelector) {
                    if (!matches)
                        array = spareArray;
                    matches = true;
                } else {
                    // This writes to the same record that the sort key code fills when it lists a
                    // spare under an array. SortDevices clears that record before its own pass, so
                    // entries made here last only until the next sort.
                    RecordSparePlacement(drive, spareArray);
                }
            }
        }
        // Drives tied to no array, and spares whose arrays all failed to match, are dropped here,
        // even for "all".
        if (!array)
            continue;
        // "array all" keeps the drives of every array.
        if (arraySelector == "all" || AttributeText(array, "ATTR_NAME_ARRAY_LABEL") == arraySelector)
            kept.PushBack(TargetDevice(drive, false));
    }
    target.Devices() = kept;
}

// Accepts "allunassigned", "all", a key=value pair or a list of drive addresses. The array
// selector has an effect only together with "all", while the SSD restriction applies to every
// form.
bool ResolvePhysicalDriveTarget(CTarget& target, const std::string& selector, const std::string& arraySelector,
                                bool ssdOnly)
{
    if (HasEmptyFirstEntry(target))
        return false;
    TargetDeviceList& devices = target.Devices();
    const Core::DevicePtr first = FirstTargetDevice(devices);
    // HasEmptyFirstEntry lets an empty list pass, so the pointer is tested on its own before it is
    // used as a starting point.
    if (!first)
        return false;
    if (selector == "allunassigned") {
        Core::DeviceList found =
            FindDevicesOfType(first, kPhysicalDrive, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"}});
        devices.Clear();
        if (ssdOnly)
            KeepSsdDrives(found);
        ReplaceTargetDevices(found, devices);
    } else if (selector == "all") {
        const Core::DevicePtr root = AllDrivesRoot(first);
        // Without an array selector the ordered passes are used, which can list a spare several
        // times. With one, a plain search gives the candidates and the filter below decides which
        // of them belong.
        Core::DeviceList found =
            arraySelector.empty() ? CollectAllDrives(root) : FindDevicesOfType(root, kPhysicalDrive);
        devices.Clear();
        if (ssdOnly)
            KeepSsdDrives(found);
        ReplaceTargetDevices(found, devices);
        target.SetArraySelector(arraySelector);
        FilterDrivesByArrayLabel(target, arraySelector);
    } else if (selector.find('=') != std::string::npos) {
        ResolveKeyValueTarget(target, selector, kPhysicalDrive);
        if (ssdOnly) {
            // The matches are already target entries at this point, so they are filtered as
            // entries and keep their flags; KeepSsdDrives works on plain device lists.
            TargetDeviceList kept;
            for (const auto& entry : devices)
                if (IsSsd(entry.second.first))
                    kept.PushBack(entry.second);
            devices = kept;
        }
    } else {
        const std::string addresses = ParseDriveList(target.Printer(), selector, true);
        // Addresses are resolved against the controller above the starting device, so a target
        // that begins at an array can still name drives outside that array.
        const Core::DevicePtr controller = FindNamedControllerAncestor(first);
        std::string notice;
        bool namedAllUnassigned = false;
        bool rangeHitUnassigned = false;
        Core::DeviceList found = CMFacade::ResolveDriveDevices(controller, notice, addresses, std::string(),
                                                               namedAllUnassigned, rangeHitUnassigned);
        devices.Clear();
        // A list naming a missing or repeated drive selects nothing: a
        // command must not run on part of what the user named.
        if (!notice.empty())
            found.Clear();
        if (ssdOnly)
            KeepSsdDrives(found);
        for (const Core::DevicePtr& drive : found)
            devices.PushBack(TargetDevice(drive, false));
    }
    // All four forms meet here, so an empty list is reported in one place, whether nothing matched
    // or a filter removed every match.
    if (!devices.IsEmpty())
        return true;
    const std::string ssd = ssdOnly ? " SSD" : "";
    if (selector == "all")
        target.Printer().PrintError("The specified controller does not have any" + ssd + " physical drives on it.");
    else
        target.Printer().PrintError("The specified controller does not have any" + ssd +
                                    " physical drives identified by '" + selector + "'");
    return false;
}

// Accepts "all" or a device number, which may be typed with dashes and in either case.
bool ResolveSepTarget(CTarget& target, const std::string& selector)
{
    if (HasEmptyFirstEntry(target))
        return false;
    TargetDeviceList& devices = target.Devices();
    const Core::DevicePtr root = FirstTargetDevice(devices);
    // Discovery runs on each enclosure that offers it before the search below, so that SEPs it
    // brings into the tree can be found.
    for (const Core::DevicePtr& enclosure : FindDevicesOfType(root, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")) {
        if (enclosure->HasOperation("OPERATION_DISCOVER_SEPS"))
            enclosure->PerformOperation(enclosure->GetOperation("OPERATION_DISCOVER_SEPS"));
    }
    devices.Clear();
    std::string number = selector;
    // Dashes are dropped and letters raised before the compare, so "50ab-12cd" is looked up as
    // "50AB12CD". The error message shows the selector with its dashes.
    number.erase(std::remove(number.begin(), number.end(), '-'), number.end());
    std::vector<std::pair<std::string, std::string>> criteria;
    // For "all" the criteria stay empty, and the search is limited by device type alone.
    if (selector != "all")
        criteria.emplace_back("ATTR_NAME_DEVICE_NUMBER", ToUpperCase(number));
    for (const Core::DevicePtr& sep : FindDevicesOfType(root, "ATTR_VALUE_TYPE_SEP", criteria)) {
        // Each match is refreshed before it is handed on, so the command works with its current
        // attributes.
        sep->Refresh();
        devices.PushBack(TargetDevice(sep, false));
    }
    if (!devices.IsEmpty())
        return true;
    target.Printer().PrintError(selector == "all" ? "The specified device does not have any configurable SEPs."
                                                  : "The specified device does not have a SEP identified by \"" +
                                                        ToUpperCase(selector) + "\"");
    return false;
}

// Accepts "all", a serialnumber= pair, "port:box" or a box alone.
bool ResolveEnclosureTarget(CTarget& target, const std::string& selector)
{
    if (HasEmptyFirstEntry(target))
        return false;
    TargetDeviceList& devices = target.Devices();
    const Core::DevicePtr root = FirstTargetDevice(devices);
    const char type[] = "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE";
    Core::DeviceList found;
    const std::size_t equals = selector.find('=');
    // Without an equals sign, substr receives npos as its length and the name is the whole
    // selector.
    const std::string name = selector.substr(0, equals);
    if (selector == "all") {
        found = FindDevicesOfType(root, type);
    } else if (name == "serialnumber") {
        const std::string value =
            equals == std::string::npos ? std::string() : ToUpperCase(SplitKeyValue(selector, "=").second);
        // Part of a serial number is enough, so one selector can match several enclosures. Only
        // the typed value is upper-cased, so letters match only where the stored serial number has
        // them in upper case.
        for (const Core::DevicePtr& enclosure : FindDevicesOfType(root, type))
            if (enclosure->HasAttribute("ATTR_NAME_SERIAL_NUMBER") &&
                AttributeText(enclosure, "ATTR_NAME_SERIAL_NUMBER").find(value) != std::string::npos)
                found.PushBack(enclosure);
    } else {
        const std::vector<std::string> parts = SplitCommandLine(selector, false, ':');
        // "1i:2" asks for port 1I and box 2. Any count of parts other than one or two leaves the
        // result empty and ends in the error below.
        if (parts.size() == 2) {
            found = FindDevicesOfType(
                root, type, {{"ATTR_NAME_PORT", ToUpperCase(parts[0])}, {"ATTR_NAME_BOX", ToUpperCase(parts[1])}});
        } else if (parts.size() == 1) {
            // A box typed alone means an enclosure without a port. One that has a port is skipped,
            // so the user must name the port to reach it.
            for (const Core::DevicePtr& enclosure :
                 FindDevicesOfType(root, type, {{"ATTR_NAME_BOX", ToUpperCase(parts[0])}}))
                if (!enclosure->HasAttribute("ATTR_NAME_PORT"))
                    found.PushBack(enclosure);
        }
    }
    devices.Clear();
    ReplaceTargetDevices(found, devices);
    if (!devices.IsEmpty())
        return true;
    target.Printer().PrintError(selector == "all"
                                    ? "The specified device does not have any storage enclosures."
                                    : "The specified device does not have a Storage Enclosure identified by \"" +
                                          ToUpperCase(selector) + "\"");
    return false;
}

bool ResolveTapeDriveTarget(CTarget& target, const std::string& selector)
{
    if (HasEmptyFirstEntry(target))
        return false;
    if (selector != "all") {
        target.Printer().PrintError(
            "<controller> td all show [detail] is currently the only syntax supported for targeting tape drives.");
        return false;
    }
    TargetDeviceList& devices = target.Devices();
    Core::DevicePtr root = FirstTargetDevice(devices);
    const Core::DevicePtr parent = ParentOf(root);
    // A controller inside a storage system is replaced by that system, so the search also covers
    // tape drives that hang beside the controller in the tree rather than below it.
    if (root->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") && parent &&
        parent->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_SYSTEM"))
        root = parent;
    const Core::DeviceList found = FindDevicesOfType(root, "ATTR_VALUE_TYPE_TAPE_DRIVE");
    devices.Clear();
    ReplaceTargetDevices(found, devices);
    if (!devices.IsEmpty())
        return true;
    target.Printer().PrintError("The specified controller does not have any tape drives identified by '" + selector +
                                "'");
    return false;
}

// Accepts "all" or a port name. The stored name is lowered but the selector is not, so callers
// must pass it in lower case: "1i" finds port "1I", while "1I" finds nothing. With "all", ports
// that have no name are included.
bool ResolvePortTarget(CTarget& target, const std::string& selector)
{
    if (HasEmptyFirstEntry(target))
        return false;
    TargetDeviceList& devices = target.Devices();
    const Core::DevicePtr root = FirstTargetDevice(devices);
    Core::DeviceList found;
    for (const Core::DevicePtr& port : FindDevicesOfType(root, "ATTR_VALUE_TYPE_PORT"))
        if (selector == "all" || (port->HasAttribute("ATTR_NAME_PORT_NAME") &&
                                  Common::ToLower(AttributeText(port, "ATTR_NAME_PORT_NAME")) == selector))
            found.PushBack(port);
    devices.Clear();
    ReplaceTargetDevices(found, devices);
    if (!devices.IsEmpty())
        return true;
    target.Printer().PrintError("The specified controller does not have any ports identified by '" + selector + "'");
    return false;
}

} // namespace VWDCML_PRIVATE
