/*
 * Builds the sections of label and value rows that describe an array or a logical drive. The two
 * main builders share one scheme of levels: a negative level or a null device gives nothing, a
 * level below 3 gives the "L0" summary alone, and 3 or more adds the detail sections. The array
 * builder calls the logical drive builder at level 0 to obtain the label of each drive. Status
 * messages are generated during the build, and their device ids are resolved through the shared
 * device manager. SSD cache counters come from an operation performed on the device.
 */
#include "app/webui/DeviceDetailSections.h"

#include "app/startup/PropertyRows.h"
#include "app/webui/ControllerDetails.h"
#include "app/webui/DetailRows.h"
#include "app/webui/DeviceCollection.h"
#include "app/webui/DeviceStatusMessages.h"
#include "app/webui/DisplayTexts.h"
#include "app/webui/DriveNames.h"
#include "app/webui/OPLState.h"
#include "common/CapacityUnits.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <cmath>
#include <cstdio>

namespace VWDOPL_PRIVATE {

namespace {

constexpr const char* kLogicalDriveType = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";

// A null device counts as not having the value, so a parent or controller can be tested without a
// check of its own. A negated call is therefore true for a missing device or attribute as well as
// for a different value.
bool Is(const Core::DevicePtr& device, const char* name, const char* value)
{
    return device && device->HasAttributeWithValue(name, value);
}

// Takes the attribute source rather than a device, so that it serves both the block counts of an
// array and the hit rates in an operation's answer.
double QuantityOf(const Core::AttributeSource& source, const char* name)
{
    double value = 0;
    return Common::StringToDouble(source.GetValueFor(name), value);
}

// Counts the whole subtree of the array, and gives 0 for a null array because FindInSubtree
// returns an empty list.
std::size_t LogicalDriveCount(const Core::DevicePtr& array)
{
    return FindInSubtree(array, "ATTR_NAME_TYPE", kLogicalDriveType).Size();
}

// One decimal, truncated after the rounding to tenths. An array with neither
// used nor free blocks shows 0.0 rather than the quotient of 0 by 0.
std::string PercentText(double part, double total)
{
    if (total == 0)
        return "0.0";
    char text[64];
    // Multiplying by 1000 and taking the floor after adding 0.5 rounds to tenths of a percent: 1
    // of 3 gives 333.8, then 333, then 33.3. That prints as "33.300000", and the cut below keeps
    // one digit after the dot.
    std::snprintf(text, sizeof text, "%Lf", static_cast<long double>(std::floor(part / total * 1000 + 0.5) / 10));
    std::string result(text);
    const std::size_t dot = result.find('.');
    // The decimal sign follows the C locale, so a text without a dot is returned whole instead of
    // being cut at a wrong place.
    return dot == std::string::npos ? result : result.substr(0, dot + 2);
}

// The result has three fields, unit, amount and percentage. The unit is chosen once and used for
// both the key and the amount, so they cannot disagree; 1000 blocks of 5000 end in "|20.0".
std::string CapacityWithPercent(double blocks, double total)
{
    const std::string unit = CapacityUnitKey(blocks, true);
    return unit + "|" + FormatCapacityForUnit(blocks, unit) + "|" + PercentText(blocks, total);
}

// Used for counts held as double: 8 prints as "8.000000" and gives "8". Without a dot, find
// returns npos and substr keeps the whole text.
std::string IntegerPart(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%Lf", static_cast<long double>(value));
    std::string result(text);
    return result.substr(0, result.find('.'));
}

// The array status names the kind of device behind the worst messages;
// messages of unknown devices count for neither kind.
std::string ArrayStatusText(const Core::DevicePtr& array, const StatusMessageSet& set)
{
    const std::string status = array->GetValueFor("ATTR_NAME_STATUS");
    // A status other than OK already says what is wrong and is returned unchanged. Only an array
    // that reports OK is refined by its messages, and only when the worst of them is above level
    // 0.
    if (status != "ATTR_VALUE_STATUS_OK" || set.maxLevel <= 0)
        return status;
    bool logical = false;
    bool physical = false;
    const _OPLDeviceManager& manager = GetOPLState().deviceManager;
    for (const auto& entry : set.messages) {
        const _StatusMessage& message = entry.second;
        // Only the worst level counts. With a level 2 message on a physical drive and a level 1
        // message on a logical drive, the status names the physical drive alone.
        if (message.level != set.maxLevel)
            continue;
        const Core::DevicePtr device = manager.GetDevice(message.deviceId);
        logical = logical || Is(device, "ATTR_NAME_TYPE", kLogicalDriveType);
        physical = physical || Is(device, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    }
    // Level 1 reads as a warning and level 2 or higher as a failure, and the kind of drive
    // completes the key. Level 3 messages on both kinds give
    // "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_AND_LOGICAL_DRIVE".
    const std::string kind = set.maxLevel >= 2 ? "ATTR_VALUE_STATUS_HAS_FAILED_" : "ATTR_VALUE_STATUS_HAS_WARNING_";
    if (logical && physical)
        return kind + "PHYSICAL_AND_LOGICAL_DRIVE";
    if (logical)
        return kind + "LOGICAL_DRIVE";
    if (physical)
        return kind + "PHYSICAL_DRIVE";
    return status;
}

// A failed drive goes to the failed section instead of its usual one, never to both.
// BuildArrayDetails passes the same failed section for data drives and for spares, so it gathers
// both. The flag data is true for data drives, whose failed rows carry the active spare text as
// their value; failed spares get an empty value.
void AppendDriveRows(const Core::DeviceList& drives, bool data, DetailSection& section, DetailSection& failed)
{
    for (const Core::DevicePtr& drive : drives) {
        const std::string key = PhysicalDriveName(drive) + "|" + UniqueIdOf(drive);
        if (Is(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
            failed.rows.emplace_back(key, data ? ActiveSpareNameText(drive) : std::string());
        else
            section.rows.emplace_back(key, "");
    }
}

void AddArrayDetailRows(const Core::DevicePtr& array, const StatusMessageSet& set, double used, double freeBlocks,
                        double nextOffset, DetailSection& section)
{
    const double total = used + freeBlocks;
    section.rows.emplace_back("ATTR_NAME_STATUS", ArrayStatusText(array, set));
    // With fewer than 32130 free blocks this row is left out, so 32129 gives none and 32130 gives
    // one. The summary and the "STR_LESS_INFO" section of the same array show the free space
    // without this limit.
    if (freeBlocks >= 32130)
        section.rows.emplace_back("ATTR_NAME_FREE_BLOCKS", CapacityWithPercent(freeBlocks, total));
    // A next offset of 0 means that nothing has been used on the drives, so the row for used space
    // is dropped.
    if (nextOffset != 0)
        section.rows.emplace_back("GUI_ARRAY_USED_SPACE", CapacityWithPercent(used, total));
    // The unit is chosen for the total itself and may differ from the units of the free and used
    // rows.
    const std::string unit = CapacityUnitKey(total, false);
    section.rows.emplace_back("GUI_ARRAY_TOTAL_USABLE_SPACE", unit + "|" + FormatCapacityForUnit(total, unit));
    // The rebuild mode concerns spares, so it is shown only for an array that has a spare
    // association.
    if (array->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
        AddAttributeRow("ATTR_NAME_SPARE_REBUILD_MODE", array, section);
    const Core::DevicePtr parent = array->GetParent();
    const bool dataArray = Is(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA") ||
                           Is(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY");
    // The acceleration mode needs all of these at once: an array controller as parent, support for
    // I/O bypass, a data array or the primary of a split mirror set, and an adapter that is not of
    // the excluded type. As that last test is negated, a controller that reports no adapter type
    // passes it.
    if (Is(parent, "ATTR_NAME_TYPE", kArrayControllerType) &&
        Is(parent, "ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE") && dataArray &&
        !Is(parent, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA"))
        AddAttributeRow("ATTR_NAME_ACCELERATION_MODE", array, section);
}

} // namespace

std::string StatusOverlayIcon(Core::DevicePtr device)
{
    StatusMessageSet set;
    // The messages go into a set local to this call, so the icon does not depend on a set the
    // caller may have built for the same device.
    GenerateDeviceStatusMessages(UniqueIdOf(device), device, set, true);
    static const char* const kIcons[] = {"ICON_OVERLAY_STATUS_INFO", "ICON_OVERLAY_STATUS_WARN",
                                         "ICON_OVERLAY_STATUS_FAIL", "ICON_OVERLAY_STATUS_FATAL"};
    // Walks from the worst level down, so that a single fatal message outranks any number of
    // warnings. Counts of 2, 1, 0 and 0 for levels 0 to 3 give the warning icon. The size test
    // covers a count list with fewer than four entries.
    for (int level = 3; level >= 0; --level) {
        if (static_cast<std::size_t>(level) < set.levelCounts.Size() && set.levelCounts[level] > 0)
            return kIcons[level];
    }
    return "ICON_OVERLAY_STATUS_OK";
}

// The order of the tests matters: a backup or caching array keeps its own key even if it has
// spares. The fields after the key are the array label and the number of logical drives, so array
// A with a spare and two logical drives gives "STR_ARRAY_NAME_WITH_SPARE|A|2". A null array gives
// "STR_ARRAY_NAME||0".
std::string ArrayDisplayName(Core::DevicePtr array)
{
    std::string key = "STR_ARRAY_NAME";
    if (Is(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP") ||
        Is(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"))
        key = "STR_SPLIT_MIRROR_SET_BACKUP_ARRAY_NAME";
    else if (Is(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"))
        key = "STR_CACHE_ARRAY_NAME";
    else if (array && array->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
        key = "STR_ARRAY_NAME_WITH_SPARE";
    const std::string label = array ? array->GetValueFor("ATTR_NAME_ARRAY_LABEL") : std::string();
    return key + "|" + label + "|" + Common::UInt64ToString(array ? LogicalDriveCount(array) : 0);
}

// Sections are returned in the order in which they are pushed. Those for logical drives, physical
// drives and spares are left out when the array has no such devices, and the one for failed drives
// when it has no rows.
DetailSections BuildArrayDetails(Core::DevicePtr array, int level)
{
    DetailSections sections;
    if (level < 0 || !array)
        return sections;
    const Core::DeviceList dataDrives = VWDCOMMON::AssociatedDevices(array, "ASSOCIATION_DATA_DRIVE");
    const double drives = static_cast<double>(dataDrives.Size());
    const double nextOffset = QuantityOf(*array, "ATTR_NAME_NEXT_DATA_OFFSET");
    const double freeBlocks = QuantityOf(*array, "ATTR_NAME_FREE_BLOCKS");
    // The next offset counts blocks on one drive, so it is multiplied by the number of data
    // drives, while the free blocks already cover the whole array. An offset of 1000 on 4 drives
    // with 1000 blocks free gives 4000 used of 5000, shown as 80.0 and 20.0 percent.
    const double used = nextOffset * drives;
    const double total = used + freeBlocks;
    const std::string freeSpace = CapacityWithPercent(freeBlocks, total);
    const Core::DeviceList logicalDrives = FindInSubtree(array, "ATTR_NAME_TYPE", kLogicalDriveType);
    const std::string ldCount = Common::UInt64ToString(logicalDrives.Size());
    StatusMessageSet set;
    GenerateDeviceStatusMessages(UniqueIdOf(array), array, set, true);

    const bool sata = Is(array, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA") ||
                      Is(array, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD");
    sections.push_back({"L0",
                        {{"LABEL", ArrayDisplayName(array)},
                         {"LD_COUNT", ldCount},
                         {"ICON", sata ? "ICON_SATA_ARRAY" : "ICON_SAS_ARRAY"},
                         {"ICON_OVERLAY_STATUS", StatusOverlayIcon(array)},
                         {"DEVICE_TYPE", "TypeLogicalArray"},
                         {"DEVICE_INTERFACE", array->GetValueFor("ATTR_NAME_INTERFACE")},
                         {"FREE_SPACE", freeSpace}}});
    if (level < 3)
        return sections;

    DetailSection details{"STR_ARRAY_DETAILS", {}};
    AddArrayDetailRows(array, set, used, freeBlocks, nextOffset, details);
    sections.push_back(std::move(details));

    if (!logicalDrives.IsEmpty()) {
        DetailSection section{"STR_LOGICAL_DRIVES", {}};
        for (const Core::DevicePtr& drive : logicalDrives) {
            // At level 0 the result is just the "L0" section, whose first row is LABEL, so the two
            // front calls pick the label of the drive. Both calls rely on the drive being
            // non-null. Level 0 also returns before the SSD cache counters are read.
            const DetailSections summary = BuildLogicalDriveDetails(drive, 0);
            section.rows.emplace_back(summary.front().rows.front().second + "|" + UniqueIdOf(drive),
                                      BlocksToCapacityText(drive));
        }
        sections.push_back(std::move(section));
    }
    // Created ahead of the data and spare sections because both add to it, and pushed after them
    // so that failed drives follow the working ones. If every data drive has failed, the section
    // for physical drives is still pushed, without rows.
    DetailSection failed{"STR_FAILED_DRIVES", {}};
    if (!dataDrives.IsEmpty()) {
        DetailSection section{"STR_PHYSICAL_DRIVES", {}};
        AppendDriveRows(dataDrives, true, section, failed);
        sections.push_back(std::move(section));
    }
    const Core::DeviceList spares = VWDCOMMON::AssociatedDevices(array, "ASSOCIATION_SPARE_DRIVE");
    if (!spares.IsEmpty()) {
        DetailSection section{"STR_SPARE_DRIVES", {}};
        AppendDriveRows(spares, false, section, failed);
        sections.push_back(std::move(section));
    }
    if (!failed.rows.empty())
        sections.push_back(std::move(failed));
    const Core::DevicePtr parent = array->GetParent();
    // Entries of the device path put the name and the unique id in the first field and leave the
    // second empty. A parent that is missing or is not an array controller gives no path section.
    if (Is(parent, "ATTR_NAME_TYPE", kArrayControllerType))
        sections.push_back({"STR_DEVICE_PATH", {{ControllerNameText(parent, true) + "|" + UniqueIdOf(parent), ""}}});
    sections.push_back({"STR_LESS_INFO",
                        {{"GUI_NUMBER_DRIVES", "STR_LPD_COUNT|" + ldCount + "|" + IntegerPart(drives)},
                         {"ATTR_NAME_FREE_BLOCKS", freeSpace}}});
    return sections;
}

namespace {

// A cache volume is the cache itself. The drive that it serves is marked by the primary LUN
// caching association instead.
bool IsCacheVolume(const Core::DevicePtr& drive)
{
    return Is(drive, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");
}

// Turns a stored number into the one shown, "0" into "1". The sum is made as int and then narrowed
// to unsigned short, so 32767 becomes 32768 instead of turning negative.
std::string PlusOne(const std::string& number)
{
    return Common::UInt16ToString(static_cast<unsigned short>(Common::StringToInt16(number) + 1));
}

std::string LogicalDriveLabel(const Core::DevicePtr& drive)
{
    const std::string number = PlusOne(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    // The backup types are tested first, so such a drive keeps its backup name whatever its
    // caching association says.
    if (Is(drive, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP") ||
        Is(drive, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"))
        return "STR_BACKUP_LDRIVE_NAME|" + number;
    if (Is(drive, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
        return "STR_CACHED_LDRIVE_NAME|" + number;
    // A cache volume is labelled with the number of the drive it serves, not with its own: a
    // primary LUN of 2 gives "STR_ACTIVE_CACHE_LDRIVE_NAME|3". A question mark stands in when the
    // primary LUN is not reported.
    if (IsCacheVolume(drive)) {
        if (!drive->HasAttribute("ATTR_NAME_PRIMARY_LUN"))
            return "STR_ACTIVE_CACHE_LDRIVE_NAME|?";
        return "STR_ACTIVE_CACHE_LDRIVE_NAME|" + PlusOne(drive->GetValueFor("ATTR_NAME_PRIMARY_LUN"));
    }
    return "STR_LDRIVE_NAME|" + number;
}

// substr throws std::out_of_range for a position beyond the end, so a text that is too short gives
// an empty suffix instead.
std::string Suffix(const std::string& text, std::size_t position)
{
    return text.size() < position ? std::string() : text.substr(position);
}

// Shown only when the policy asked for differs from the one in force; the
// two value names differ only in their prefixes.
void AddRequestedPolicyRow(const Core::DevicePtr& drive, DetailSection& section)
{
    if (!drive->HasAttribute("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED"))
        return;
    // The second offset is ten characters longer, the length of "_REQUESTED", so both remainders
    // start at the same point of the value names. Comparing the full texts would find a difference
    // every time. A change to either prefix needs a matching change here.
    if (Suffix(drive->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY"), 29) !=
        Suffix(drive->GetValueFor("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED"), 39))
        AddAttributeRow("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", drive, section);
}

void AddWritePolicyRows(const Core::DevicePtr& drive, DetailSection& section)
{
    AddAttributeRow("ATTR_NAME_CACHE_WRITE_POLICY_STATUS", drive, section);
    // On a controller that does not support the drive, the policy in force is left out, while the
    // policy status and a differing requested policy can still appear.
    if (!Is(drive, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"))
        AddAttributeRow("ATTR_NAME_CACHE_WRITE_POLICY", drive, section);
    AddRequestedPolicyRow(drive, section);
}

// Adds the status first and the parity initialization second. A status that stands for running
// work gets a percentage, and each branch picks the attribute that holds the progress of that
// work.
void AddLogicalDriveStatusRow(const Core::DevicePtr& drive, DetailSection& section)
{
    const std::string status = drive->GetValueFor("ATTR_NAME_STATUS");
    if (status == "ATTR_VALUE_STATUS_EXPANDING" || status == "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION" ||
        status == "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING")
        AddStatusWithPercentRow(status, "ATTR_NAME_EXPAND_PERCENT_COMPLETE", drive, section);
    else if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS")
        AddStatusWithPercentRow(status, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", drive, section);
    else if (status == "ATTR_VALUE_STATUS_RECOVERING")
        AddStatusWithPercentRow("GUI_VALUE_STATUS_RECOVERING_FAULT_TOLERANCE",
                                "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE", drive, section);
    else if (status == "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED") {
        // The label of the parent array is passed along for the text, so array B gives
        // "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED|B". Without a parent the argument is
        // empty.
        const Core::DevicePtr array = drive->GetParent();
        section.rows.emplace_back("ATTR_NAME_STATUS",
                                  status + "|" + (array ? array->GetValueFor("ATTR_NAME_ARRAY_LABEL") : std::string()));
    } else
        AddAttributeRow("ATTR_NAME_STATUS", drive, section);

    // The status row of this state already carries a parity initialization percentage, and going
    // on would add a second row for the same work.
    if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS")
        return;
    if (Is(drive, "ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS")) {
        // A percentage of 40 gives "STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|40". If the drive
        // reports none, the plain state is shown rather than a template with an empty argument.
        const std::string value = drive->HasAttribute("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE")
                                      ? "STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|" +
                                            drive->GetValueFor("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE")
                                      : std::string("ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS");
        section.rows.emplace_back("ATTR_NAME_PARITY_INITIALIZATION_STATUS", value);
    } else
        AddAttributeRow("ATTR_NAME_PARITY_INITIALIZATION_STATUS", drive, section);
}

void AddDataVolumeRows(const Core::DevicePtr& drive, const std::string& raid, const std::string& size,
                       DetailSection& section)
{
    AddAttributeRow("ATTR_NAME_DRIVE_TYPE", drive, section);
    AddAttributeRow("ATTR_NAME_LOGICAL_DRIVE_TYPE", drive, section);
    section.rows.emplace_back("ATTR_NAME_USEABLE_BLOCKS", size);
    // For these two levels the number of parity groups belongs to the description: RAID 50 with 2
    // groups gives "STR_RAID_WITH_NPG|ATTR_VALUE_RAID_50|2".
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60")
        section.rows.emplace_back("ATTR_NAME_RAID", "STR_RAID_WITH_NPG|" + raid + "|" +
                                                        drive->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"));
    else
        AddAttributeRow("ATTR_NAME_RAID", drive, section);
    if (drive->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE")) {
        // The geometry is one row only when all three parts are known, for example "1000 / 255 /
        // 63" for cylinders, heads and sectors. Otherwise each known part gets its own row, as
        // AddAttributeRow skips the missing ones.
        if (drive->HasAttribute("ATTR_NAME_CYLINDERS") && drive->HasAttribute("ATTR_NAME_HEADS") &&
            drive->HasAttribute("ATTR_NAME_SECTORS"))
            section.rows.emplace_back("ATTR_NAME_DRIVE_GEOMETRY", drive->GetValueFor("ATTR_NAME_CYLINDERS") + " / " +
                                                                      drive->GetValueFor("ATTR_NAME_HEADS") + " / " +
                                                                      drive->GetValueFor("ATTR_NAME_SECTORS"));
        else
            for (const char* name : {"ATTR_NAME_HEADS", "ATTR_NAME_SECTORS", "ATTR_NAME_CYLINDERS"})
                AddAttributeRow(name, drive, section);
    }
    AddStripeSizeRow(drive, section);
    for (const char* name :
         {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "ATTR_NAME_DRIVE_ACCESS_NAME", "ATTR_NAME_LOGICAL_DRIVE_NAME"})
        AddAttributeRow(name, drive, section);
    AddPartitionRows(drive, section);
    AddAttributeRow("ATTR_NAME_BACKUP_TIMESTAMP", drive, section);
}

DetailSection LogicalDriveDetailSection(const Core::DevicePtr& drive, const std::string& raid, const std::string& size)
{
    const bool cache = IsCacheVolume(drive);
    DetailSection section{cache ? "STR_ORRINCACHE_DETAILS" : "STR_LOGICAL_DRIVE_DETAILS", {}};
    // For a cache volume a state other than good is put ahead of the status so that it is seen
    // first, and a good or missing state gives no row. A data volume shows its state further down,
    // whatever it is.
    if (cache && drive->HasAttribute("ATTR_NAME_LU_CACHE_STATE") &&
        !Is(drive, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD"))
        section.rows.emplace_back("ATTR_NAME_LU_CACHE_STATE", drive->GetValueFor("ATTR_NAME_LU_CACHE_STATE"));
    AddLogicalDriveStatusRow(drive, section);
    AddAttributeRow("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", drive, section);
    AddAttributeRow("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE", drive, section);
    // The backup setting is shown only for a drive whose data keys are volatile.
    if (Is(drive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
           "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"))
        AddAttributeRow("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP", drive, section);
    if (cache) {
        AddWritePolicyRows(drive, section);
        AddAttributeRow("ATTR_NAME_RAID", drive, section);
    } else
        AddAttributeRow("ATTR_NAME_LU_CACHE_STATE", drive, section);
    // A missing status passes this test too, but AddAttributeRow then adds nothing, so the test
    // hides just the NO_OP value.
    if (!Is(drive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
            "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"))
        AddAttributeRow("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS", drive, section);
    // A cache volume ends with its own number and size. The geometry, stripe, identifier and
    // partition rows are for data volumes only.
    if (cache) {
        AddAttributeRow("ATTR_NAME_DRIVE_NUMBER", drive, section);
        section.rows.emplace_back("ATTR_NAME_USEABLE_BLOCKS", size);
    } else
        AddDataVolumeRows(drive, raid, size, section);
    return section;
}

void AddControllerCacheRows(const Core::DevicePtr& drive, DetailSection& section)
{
    // The state of the controller's cache matters only while the array accelerator is enabled for
    // this drive. In other cases the accelerator attribute is shown as it stands.
    if (!Is(drive, "ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED")) {
        AddAttributeRow("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", drive, section);
        return;
    }
    // The controller on the preferred path wins. The parent of the array is used only if the drive
    // has no such association at all; an association that yields no device ends in no row.
    Core::DevicePtr controller = VWDCOMMON::FirstAssociatedDevice(drive, "ASSOCIATION_PREFERRED_PATH");
    if (!controller && !drive->HasAssociation("ASSOCIATION_PREFERRED_PATH")) {
        const Core::DevicePtr array = drive->GetParent();
        controller = array ? array->GetParent() : Core::DevicePtr();
    }
    if (!controller)
        return;
    // A cache that the controller has disabled overrides the enabled setting of the drive. The
    // label goes through MockupDataSwitch, as AddAttributeRow does it, so the heading is the same
    // in both branches.
    const std::string cacheStatus = controller->GetValueFor("ATTR_NAME_CACHE_STATUS");
    if (cacheStatus == "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED" ||
        cacheStatus == "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED")
        section.rows.emplace_back(MockupDataSwitch("ATTR_NAME_ARRAY_ACCELERATOR"), cacheStatus);
    else
        AddAttributeRow("ATTR_NAME_ARRAY_ACCELERATOR", drive, section);
}

void AddSsdCacheRows(const Core::DevicePtr& drive, DetailSection& section)
{
    AddWritePolicyRows(drive, section);
    AddAttributeRow("ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT", drive, section);
    // The remaining rows describe the cache volume behind a cached drive, so a drive that is not
    // the primary LUN or names no cache LUN stops here with its policy and flush rows.
    if (!Is(drive, "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN") ||
        !drive->HasAttribute("ATTR_NAME_CACHE_LUN"))
        return;
    const Core::DevicePtr array = drive->GetParent();
    const Core::DevicePtr controller = array ? array->GetParent() : Core::DevicePtr();
    if (!controller)
        return;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", kLogicalDriveType));
    // The cache LUN is compared with the stored drive number, without the one added for display,
    // so LUN 3 finds the drive with number 3. The text is parsed and printed again because the
    // finder matches attribute text.
    finder.AddCriterion(
        Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER",
                             Common::IntToString(Common::DecimalTextToInt(drive->GetValueFor("ATTR_NAME_CACHE_LUN")))));
    const Core::DevicePtr cacheVolume = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!cacheVolume)
        return;
    section.rows.emplace_back("STR_ORRINCACHE_RAID", cacheVolume->GetValueFor("ATTR_NAME_RAID"));
    section.rows.emplace_back("ATTR_NAME_CACHE_LUN_SIZE", BlocksToCapacityText(cacheVolume));
    // The returned flag is not needed: a cache volume without the statistics operation adds no
    // rows to this section.
    BuildSsdCacheStatistics(cacheVolume, section);
}

DetailSection AcceleratorSection(const Core::DevicePtr& drive)
{
    DetailSection section{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", {}};
    const std::string accelerator = drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR");
    const std::string prefix = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_";
    // rfind with position 0 can match only at the start, which makes this a test for the prefix. A
    // value without it leaves the section with its title and no rows, and the caller still pushes
    // it.
    if (accelerator.rfind(prefix, 0) != 0)
        return section;
    const std::string kind = accelerator.substr(prefix.size());
    // The kind becomes part of a text key, SSD_CACHE giving
    // "STR_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE_SHORT", so only the four listed kinds are let
    // through.
    if (kind != "ALL_DISABLED" && kind != "CONTROLLER_CACHE" && kind != "IO_BYPASS" && kind != "SSD_CACHE")
        return section;
    section.rows.emplace_back("STR_LOGICAL_DRIVE_ACCELERATOR_SHORT",
                              "STR_LOGICAL_DRIVE_ACCELERATOR_" + kind + "_SHORT");
    if (kind == "CONTROLLER_CACHE")
        AddControllerCacheRows(drive, section);
    else if (kind == "SSD_CACHE")
        AddSsdCacheRows(drive, section);
    return section;
}

} // namespace

DetailSections BuildLogicalDriveDetails(Core::DevicePtr drive, int level)
{
    DetailSections sections;
    if (level < 0 || !drive)
        return sections;
    const bool cache = IsCacheVolume(drive);
    const std::string raid = drive->GetValueFor("ATTR_NAME_RAID");
    const std::string size = BlocksToCapacityText(drive);

    // LABEL has to stay the first row, since BuildArrayDetails reads it by position.
    DetailSection summary{"L0", {{"LABEL", LogicalDriveLabel(drive)}}};
    // The name the administrator gave it, so that a list of drives says
    // which holds what.
    if (!drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME").empty())
        summary.rows.emplace_back("LOGICAL_DRIVE_NAME", drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME"));
    // The level of a cache volume is left out of the summary but still appears in its detail
    // section.
    if (!cache)
        summary.rows.emplace_back("RAID_LEVEL", raid);
    summary.rows.emplace_back("SIZE", size);
    summary.rows.emplace_back("ICON", "ICON_DATA_LOGICAL_DRIVE");
    summary.rows.emplace_back("ICON_OVERLAY_STATUS", StatusOverlayIcon(drive));
    if (Is(drive, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
        summary.rows.emplace_back("ICON_OVERLAY_STATE", "ICON_OVERLAY_STATE_ENCRYPTION");
    if (Is(drive, "ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"))
        summary.rows.emplace_back("ICON_OVERLAY_INACTIVE_TASK", "ICON_OVERLAY_INACTIVE_TASK_QUEUED");
    summary.rows.emplace_back("DEVICE_TYPE", "TypeLogicalDrive");
    sections.push_back(std::move(summary));
    if (level < 3)
        return sections;

    sections.push_back(LogicalDriveDetailSection(drive, raid, size));
    // A cache volume has no accelerator section, since it gets the statistics section below
    // instead. This also means that the counters are read at most once in a call.
    if (drive->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE") && !cache)
        sections.push_back(AcceleratorSection(drive));
    if (cache) {
        DetailSection statistics{"STR_ORRINCACHE_STATS", {}};
        // The section is pushed only when the drive offers the statistics operation, so that no
        // title stands without rows.
        if (BuildSsdCacheStatistics(drive, statistics))
            sections.push_back(std::move(statistics));
    }
    // The group type has to fit the level: parity groups for RAID 50 and 60, mirror groups for the
    // mirrored levels. Other levels, such as RAID 5, get no group section.
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60") {
        DetailSection groups{"STR_PARITY_GROUPS", {}};
        AddGroupAssignmentRows("ATTR_VALUE_TYPE_PARITY_GROUP", drive, groups);
        sections.push_back(std::move(groups));
    } else if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10" || raid == "ATTR_VALUE_RAID_1KTW" ||
               raid == "ATTR_VALUE_RAID_10KTW") {
        DetailSection groups{"STR_MIRROR_GROUPS", {}};
        AddGroupAssignmentRows("ATTR_VALUE_TYPE_MIRROR_GROUP", drive, groups);
        sections.push_back(std::move(groups));
    }
    DetailSection path{"STR_DEVICE_PATH", {}};
    // The path runs from the outside in, the controller two steps up and then the array. The
    // controller entry needs a parent of the array controller type, while the array entry is added
    // in any case.
    const Core::DevicePtr array = drive->GetParent();
    const Core::DevicePtr controller = array ? array->GetParent() : Core::DevicePtr();
    if (Is(controller, "ATTR_NAME_TYPE", kArrayControllerType))
        path.rows.emplace_back(ControllerNameText(controller, true) + "|" + UniqueIdOf(controller), "");
    path.rows.emplace_back(ArrayDisplayName(array) + "|" + UniqueIdOf(array), "");
    sections.push_back(std::move(path));
    DetailSection lessInfo{"STR_LESS_INFO", {}};
    AddAttributeRow("ATTR_NAME_RAID", drive, lessInfo);
    // Here the label is a literal text, which is why the variant that takes a label is used and
    // not AddAttributeRow.
    AddAttributeRowWithKey("Disk Name", "ATTR_NAME_DRIVE_ACCESS_NAME", drive, lessInfo);
    sections.push_back(std::move(lessInfo));
    return sections;
}

namespace {

// Rounds halves up to a whole percent: 87.5 gives "88%" and 87.4 gives "87%". An answer without
// the attribute gives "0".
std::string HitRateText(const Core::OperationReturn& answer, const char* name)
{
    if (!answer.HasAttribute(name))
        return "0";
    const double rate = std::floor(QuantityOf(answer, name) + 0.5);
    return Common::IntToString(static_cast<int>(rate)) + "%";
}

} // namespace

// True means that the device offers the operation and that rows were added, not that the read
// succeeded. The operation is performed anew on each call, which is why the statistics are built
// only from level 3 on.
bool BuildSsdCacheStatistics(Core::DevicePtr device, DetailSection& section)
{
    if (!device || !device->HasOperation("OPERATION_READ_SSD_CACHE_STATS"))
        return false;
    // A failed read only lacks the counters; its status is not shown.
    const Core::OperationReturn answer =
        device->PerformOperation(device->GetOperation("OPERATION_READ_SSD_CACHE_STATS"));
    // A counter missing from the answer gets no row, while the two hit rates below are added in
    // any case. The calls keep hits, misses and rate together, first for reads and then for
    // writes.
    auto raw = [&](const char* name) {
        if (answer.HasAttribute(name))
            section.rows.emplace_back(name, answer.GetValueFor(name));
    };
    raw("ATTR_NAME_READ_CACHE_HITS");
    raw("ATTR_NAME_READ_CACHE_MISSES_TOTAL");
    section.rows.emplace_back("ATTR_NAME_READ_CACHE_HIT_RATE", HitRateText(answer, "ATTR_NAME_READ_CACHE_HIT_RATE"));
    raw("ATTR_NAME_WRITE_CACHE_HITS");
    raw("ATTR_NAME_WRITE_CACHE_MISSES_TOTAL");
    section.rows.emplace_back("ATTR_NAME_WRITE_CACHE_HIT_RATE", HitRateText(answer, "ATTR_NAME_WRITE_CACHE_HIT_RATE"));
    return true;
}

} // namespace VWDOPL_PRIVATE
