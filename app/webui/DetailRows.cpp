/*
 * Turns the attributes of logical drives, controllers and physical drives into label and value
 * pairs appended to a section the caller owns. Many values are a text key followed by arguments
 * joined with "|", and square brackets enclose a nested key that has arguments of its own. The row
 * builders keep no state between calls and test for a null device before reading it, so the rows
 * appear in the order in which the caller runs the builders. Helpers in the unnamed namespace do
 * the parsing, the subtree searches and the stripe arithmetic.
 */
#include "app/webui/DetailRows.h"

#include "app/webui/DisplayTexts.h"
#include "app/webui/DriveNames.h"
#include "common/AttributeDisplayText.h"
#include "common/CapacityUnits.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDOPL_PRIVATE {

namespace {

void AddRow(DetailSection& section, const std::string& label, const std::string& value)
{
    section.rows.emplace_back(label, value);
}

std::string DisplayText(const Core::Device& device, const std::string& name)
{
    return FormatAttributeValueForDisplay(name, device.GetValueFor(name));
}

std::uint64_t NumberOf(const Core::Device& device, const std::string& name)
{
    long long value = 0;
    return static_cast<std::uint64_t>(Common::ParseInt64(device.GetValueFor(name), value));
}

// The list keeps the order of the finder, and AddGroupAssignmentRows turns that order into group
// numbers, so a different search order would renumber the groups on screen.
Core::DeviceList FindBelow(const Core::DevicePtr& start, const std::string& type)
{
    Core::DeviceList found;
    Core::DeviceFinder finder(start);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

// Drives of the level's stripe row. Unsigned arithmetic would wrap where the
// parity needs more drives than there are, or where a RAID 50/60 drive has no
// group count: such a drive has no full stripe (0 drives).
std::uint64_t StripeRowDrives(const std::string& raid, std::uint64_t drives, std::uint64_t groups)
{
    // Two copies of the data leave half of the drives for distinct data: 8 drives give 4.
    if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10")
        return drives / 2;
    // One drive's worth of each stripe row is parity, so 5 drives give 4.
    if (raid == "ATTR_VALUE_RAID_5")
        return drives >= 1 ? drives - 1 : 0;
    // Two drives' worth are parity, so 6 drives give 4, while a single drive gives 0.
    if (raid == "ATTR_VALUE_RAID_6")
        return drives >= 2 ? drives - 2 : 0;
    // The result is the data drives of one parity group, not of the whole array: 8 drives in 2
    // groups give (8 - 2) / 2 = 3.
    if (raid == "ATTR_VALUE_RAID_50")
        return groups != 0 && drives >= groups ? (drives - groups) / groups : 0;
    // As for RAID 50 but with two parity drives per group: 12 drives in 2 groups give (12 - 4) / 2
    // = 4, and 3 drives in 2 groups give 0 because 3 is less than 4.
    if (raid == "ATTR_VALUE_RAID_60")
        return groups != 0 && drives >= 2 * groups ? (drives - 2 * groups) / groups : 0;
    // Three copies of the data leave a third of the drives: 9 drives give 3.
    if (raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW")
        return drives / 3;
    // Any other level text, an unknown one included, counts all drives as data drives.
    return drives;
}

// Whole mebibytes (0 included) as "STR_MIB|n", else "STR_KIB|n".
std::string StripeBlocksText(std::uint64_t blocks)
{
    // The shifts take a block as 512 bytes, so 2048 blocks are one mebibyte and 2 blocks one
    // kibibyte: 2048 gives "STR_MIB|1", 512 gives "STR_KIB|256" and 3072, not a whole mebibyte,
    // gives "STR_KIB|1536".
    if (blocks % 2048 == 0)
        return "STR_MIB|" + Common::UInt64ToString(blocks >> 11);
    return "STR_KIB|" + Common::UInt64ToString(blocks >> 1);
}

std::string PartitionText(const Core::Device& extent)
{
    // Extent numbers are shown one higher than stored, so extent 0 reads as partition 1.
    const std::string number = Common::UInt64ToString(NumberOf(extent, "ATTR_NAME_DISK_EXTENT_NUMBER") + 1);
    const std::string mount = extent.HasAttribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")
                                  ? extent.GetValueFor("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")
                                  : "STR_NONE";
    double blocks = 0;
    Common::StringToDouble(extent.GetValueFor("ATTR_NAME_DISK_EXTENT_SIZE"), blocks);
    // The unit is chosen from the size first and then handed to the formatter, so that amount and
    // unit agree. The brackets keep the "|" inside the size from being taken for a separator of
    // the outer template.
    const std::string unit = CapacityUnitKey(blocks, false);
    return "STR_PARTITION_INFO_TEMPLATE|" + number + "|[" + unit + "|" + FormatCapacityForUnit(blocks, unit) + "]|" +
           mount;
}

// The first device below the controller of the type whose attribute holds
// the id.
Core::DevicePtr FindById(const Core::DevicePtr& controller, const char* type, const char* idName, const std::string& id)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.AddCriterion(Core::NamedAttribute(idName, id));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

} // namespace

// The kinds are tried in a fixed order, logical drives, remote volumes, then physical drives, and
// the first match decides the template. An id that matches none of them is still shown, inside the
// unknown template.
std::string BootVolumeText(const Core::DevicePtr& controller, const std::string& id)
{
    if (id == "00000000000000000000000000000000")
        return "STR_NONE";
    Core::DevicePtr volume =
        FindById(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", id);
    if (!volume)
        volume = FindById(controller, "ATTR_VALUE_TYPE_REMOTE_VOLUME", "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", id);
    if (volume) {
        // Drive numbers are stored one lower than shown, so 0 becomes "1". Logical and remote
        // volumes share this template.
        const int number = Common::StringToInt16(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER")) + 1;
        return "STR_BOOT_LD_TEMPLATE|" + Common::IntToString(number) + "|" + id;
    }
    if (const Core::DevicePtr drive =
            FindById(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DRIVE_UNIQUE_ID", id)) {
        std::string location;
        // Port 1I, box 1 and bay 4 become "1I:1:4". The colon is added together with the port or
        // box, so a missing one leaves no stray separator in front.
        if (drive->HasAttribute("ATTR_NAME_PORT"))
            location += drive->GetValueFor("ATTR_NAME_PORT") + ":";
        if (drive->HasAttribute("ATTR_NAME_BOX"))
            location += drive->GetValueFor("ATTR_NAME_BOX") + ":";
        if (drive->HasAttribute("ATTR_NAME_BAY"))
            location += drive->GetValueFor("ATTR_NAME_BAY");
        return "STR_BOOT_PD_TEMPLATE|" + location + "|" + id;
    }
    return "STR_BOOT_UNKNOWN_TEMPLATE|" + id;
}

// The label is used just as given, while AddAttributeRow derives it from the attribute name. An
// attribute that is present but empty still gets its row, as only its presence is tested.
void AddAttributeRowWithKey(const std::string& label, const std::string& name, Core::DevicePtr device,
                            DetailSection& section)
{
    if (device && device->HasAttribute(name))
        AddRow(section, label, DisplayText(*device, name));
}

void AddAttributeRow(const std::string& name, Core::DevicePtr device, DetailSection& section)
{
    if (device && device->HasAttribute(name))
        AddRow(section, MockupDataSwitch(name), DisplayText(*device, name));
}

void AddStatusWithPercentRow(const std::string& status, const std::string& percentName, Core::DevicePtr device,
                             DetailSection& section)
{
    // For a null device an empty text is formatted instead of an attribute, so the status row
    // appears either way.
    const std::string percent =
        FormatAttributeValueForDisplay(percentName, device ? device->GetValueFor(percentName) : std::string());
    AddRow(section, "ATTR_NAME_STATUS", "GUI_VALUE_STATUS_WITH_PERCENT|" + status + "|" + percent);
}

void AddGroupAssignmentRows(const std::string& groupType, Core::DevicePtr logicalDrive, DetailSection& section)
{
    if (!logicalDrive)
        return;
    const std::string labelKey = groupType == "ATTR_VALUE_TYPE_PARITY_GROUP" ? "STR_PARITY_GROUP_ASSIGNMENT_LABEL|"
                                                                             : "STR_MIRROR_GROUP_ASSIGNMENT_LABEL|";
    int number = 0;
    for (const Core::DevicePtr& group : FindBelow(logicalDrive, groupType)) {
        // Counted before the association is checked, so a group without data drives keeps its
        // number: if the first group has none, the first label shown carries 2.
        ++number;
        const Core::DeviceAssociationPtr members = group->GetAssociation("ASSOCIATION_DATA_DRIVE");
        if (!members)
            continue;
        bool first = true;
        for (auto it = members->DevicesBegin(); it != members->DevicesEnd(); ++it) {
            // Members that are not physical drives are passed over without using up the label,
            // because first changes only once a row has been written.
            if (!(*it)->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
                continue;
            AddRow(section, first ? labelKey + Common::IntToString(number) : std::string(), PhysicalDriveName(*it));
            first = false;
        }
    }
}

void AddTemperatureRow(const std::string& name, Core::DevicePtr device, DetailSection& section)
{
    if (device && device->HasAttribute(name))
        AddRow(section, MockupDataSwitch(name), "STR_DEGREE_CELSIUS|" + device->GetValueFor(name));
}

void AddCombinedTemperatureRow(Core::DevicePtr drive, DetailSection& section)
{
    if (!drive)
        return;
    const std::string current = drive->GetValueFor("ATTR_NAME_CURRENT_TEMPERATURE");
    const std::string maximum = drive->GetValueFor("ATTR_NAME_MAXIMUM_TEMPERATURE");
    // A current value of 35 and a maximum of 60 give "GUI_ATTR_COMBINED_TEMPERATURE|35|60". When
    // both texts are empty, none of the branches adds a row.
    if (!current.empty() && !maximum.empty())
        AddRow(section, "GUI_NAME_COMBINED_TEMPERATURE", "GUI_ATTR_COMBINED_TEMPERATURE|" + current + "|" + maximum);
    else if (!maximum.empty())
        AddTemperatureRow("ATTR_NAME_MAXIMUM_TEMPERATURE", drive, section);
    else if (!current.empty())
        AddTemperatureRow("ATTR_NAME_CURRENT_TEMPERATURE", drive, section);
}

void AddSurfaceAnalysisRows(Core::DevicePtr controller, DetailSection& section)
{
    if (!controller || !controller->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_DELAY") ||
        !controller->HasAttribute("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE"))
        return;
    // The defaults describe aggressive mode. Only an explicit AGGRESSIVE_FALSE replaces them, so
    // any other value of the mode shows high priority with no applicable delay.
    std::string priority = "ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_HIGH";
    std::string delay = "STR_NOT_APPLICABLE";
    if (controller->HasAttributeWithValue("ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE",
                                          "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE")) {
        const std::string seconds = controller->GetValueFor("ATTR_NAME_SURFACE_ANALYSIS_DELAY");
        // The delay is compared as text: "0" means the analysis is disabled, while "15" means idle
        // priority and a delay of "STR_UNITS_SECONDS|15".
        priority = seconds == "0" ? "ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_DISABLED"
                                  : "ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_IDLE";
        delay = "STR_UNITS_SECONDS|" + seconds;
    }
    AddRow(section, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", priority);
    AddRow(section, "STR_SURFACE_SCAN_DELAY", delay);
}

void AddStripeSizeRow(Core::DevicePtr logicalDrive, DetailSection& section)
{
    if (!logicalDrive || !logicalDrive->HasAttribute("ATTR_NAME_RAID"))
        return;
    const std::string raid = logicalDrive->GetValueFor("ATTR_NAME_RAID");
    const std::uint64_t strip = NumberOf(*logicalDrive, "ATTR_NAME_STRIPE_SIZE");
    const bool grouped = raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60";
    // The count matters only to RAID 50 and 60. If such a drive does not report it, 0 makes
    // StripeRowDrives return 0.
    const std::uint64_t groups = grouped && logicalDrive->HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT")
                                     ? NumberOf(*logicalDrive, "ATTR_NAME_PARITY_GROUP_COUNT")
                                     : 0;
    std::uint64_t drives = 0;
    // The drives are counted on the parent array, through its data drive association, so spares
    // are left out. Without an array or that association the count stays 0, and so does the full
    // stripe at every level.
    if (const Core::DevicePtr array = logicalDrive->GetParent())
        if (const Core::DeviceAssociationPtr data = array->GetAssociation("ASSOCIATION_DATA_DRIVE"))
            drives = data->GetDeviceCount();
    // A strip of 512 blocks on RAID 5 with 5 drives gives 512 * 4 = 2048 blocks, shown as
    // "[STR_KIB|256]|[STR_MIB|1]".
    const std::uint64_t fullStripe = strip * StripeRowDrives(raid, drives, groups);
    AddRow(section, "ATTR_NAME_STRIPE_SIZE",
           "<0strip> / <1stripe>|[" + StripeBlocksText(strip) + "]|[" + StripeBlocksText(fullStripe) + "]");
}

void AddPartitionRows(Core::DevicePtr drive, DetailSection& section)
{
    if (!drive)
        return;
    const Core::DeviceAssociationPtr disks = drive->GetAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
    if (!disks)
        return;
    // Declared outside the loop over the disks, so that clearing it after the first partition row
    // also leaves the partitions of later disks unlabelled.
    std::string partitionLabel = "STR_PARTITION_INFORMATION";
    for (auto it = disks->DevicesBegin(); it != disks->DevicesEnd(); ++it) {
        const Core::DevicePtr disk = *it;
        if (disk->HasAttribute("ATTR_NAME_DRIVE_ACCESS_NAME")) {
            std::string name = disk->GetValueFor("ATTR_NAME_DRIVE_ACCESS_NAME");
            // An access name of "/dev/sda" with disk id 0 becomes "/dev/sda (Disk0)".
            if (disk->HasAttribute("ATTR_NAME_VOLUME_DISK_ID"))
                name += " (Disk" + disk->GetValueFor("ATTR_NAME_VOLUME_DISK_ID") + ")";
            AddRow(section, "ATTR_NAME_DRIVE_ACCESS_NAME", name);
        }
        for (const Core::DevicePtr& child : disk->ChildrenSnapshot()) {
            if (!child->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT"))
                continue;
            AddRow(section, partitionLabel, PartitionText(*child));
            partitionLabel.clear();
        }
    }
}

void AddBootVolumeRow(const std::string& name, Core::DevicePtr controller, DetailSection& section)
{
    // The value of the attribute is looked up as a device id, so names other than the two boot
    // attributes are turned away here.
    if (name != "ATTR_NAME_BOOT_VOLUME_PRIMARY" && name != "ATTR_NAME_BOOT_VOLUME_SECONDARY")
        return;
    if (!controller || !controller->HasAttribute(name))
        return;
    AddRow(section, name, BootVolumeText(controller, controller->GetValueFor(name)));
}

} // namespace VWDOPL_PRIVATE
