/*
 * Builds the property list of a logical drive. The builder settles the mode and the kind of drive
 * in its constructor, and Build then collects a details section and, for a typed data drive, an
 * accelerator section. Rows come from the drive, from the array and controller above it, and from
 * its associated storage volumes. The stripe and volume functions append to the rows they are
 * given, so the builder uses them like its own steps. Sizes counted in blocks are turned into byte
 * text at the end of the file.
 */
#include "app/startup/LogicalDriveProperties.h"

#include "app/startup/DeviceDisplayNames.h"
#include "common/CapacityUnits.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <cstdint>
#include <cstdlib>

namespace VWDCOMMON {

namespace {

constexpr char kRequestedPolicyPrefix[] = "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED"; // 39 characters
constexpr char kPolicyPrefix[] = "ATTR_VALUE_CACHE_WRITE_POLICY"; // 29 characters

std::int64_t ParseSigned64(const std::string& text)
{
    long long value = 0;
    return Common::ParseInt64(text, value);
}

// An empty pointer is accepted and returned, so calls can be chained upwards without a test at
// each level.
Core::DevicePtr ParentOf(const Core::DevicePtr& device)
{
    return device && device->HasParent() ? device->GetParent() : Core::DevicePtr();
}

// The strip count of one full stripe. A level whose parity takes as many
// drives as there are (or more), or a grouped level without its group
// count, has no data strips: 0 rather than a wrapped count.
std::uint64_t DataStripsPerStripe(const std::string& raid, std::uint64_t drives, std::uint64_t groups)
{
    // The counts are unsigned, so subtracting too much parity would wrap to a huge number; this
    // gives 0 instead.
    auto lessParity = [drives](std::uint64_t parity) { return drives > parity ? drives - parity : 0; };
    if (raid == "ATTR_VALUE_RAID_0")
        return drives;
    // Half the drives hold mirror copies: 8 drives give 4 data strips.
    if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10")
        return drives / 2;
    if (raid == "ATTR_VALUE_RAID_5")
        return lessParity(1);
    if (raid == "ATTR_VALUE_RAID_6")
        return lessParity(2);
    // The result is for a single parity group: 8 drives in 2 groups lose one drive per group, and
    // (8 - 2) / 2 gives 3 data strips. The test for zero groups guards the division.
    if (raid == "ATTR_VALUE_RAID_50")
        return groups == 0 ? 0 : lessParity(groups) / groups;
    // Each group gives up two drives to parity: 12 drives in 2 groups give (12 - 4) / 2 = 4 data
    // strips.
    if (raid == "ATTR_VALUE_RAID_60")
        return groups == 0 ? 0 : lessParity(2 * groups) / groups;
    // Data is kept three times at these levels, so 9 drives give 3 data strips.
    if (raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW")
        return drives / 3;
    // A level not named above counts every drive as a data drive.
    return drives;
}

// Collects the rows of one drive. The private base supplies the device, the show condition and the
// helpers that test attributes and add rows. The flags set by the constructor do not change
// afterwards, so all the steps agree on the kind of drive.
class LogicalDriveListBuilder : private DeviceRowWriter {
public:
    LogicalDriveListBuilder(Core::DevicePtr drive, const std::string& mode)
        : DeviceRowWriter(drive, ShowConditionForMode(mode)), isRest_(mode == "RIS"), isOpl_(mode == "OPL"),
          isCache_(Is("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE")),
          isTypedData_(Has("ATTR_NAME_LOGICAL_DRIVE_TYPE") && !isCache_)
    {}

    PropertyList Build()
    {
        PropertyList list;
        list.PushBack(PropertySection(isCache_ ? "STR_ORRINCACHE_DETAILS" : "STR_LOGICAL_DRIVE_DETAILS", DetailRows()));
        // A drive without a type attribute is neither a cache nor a typed data drive, and gets the
        // details section alone.
        if (isTypedData_)
            list.PushBack(PropertySection("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", AcceleratorRows()));
        return list;
    }

private:
    // The drive's parent is taken as its array and the array's parent as the controller. The
    // result is empty when either is missing, so callers test it.
    Core::DevicePtr Controller() const { return ParentOf(ParentOf(device_)); }

    PropertyRows DetailRows()
    {
        PropertyRows rows;
        if (isRest_)
            Row(rows, "STR_LOGICAL_DRIVE_NUMBER", ShownDriveNumber(Value("ATTR_NAME_DRIVE_NUMBER")));
        const std::string cacheState = GetAttributeOrNA("ATTR_NAME_LU_CACHE_STATE", device_);
        // The REST tree shows the cache state always, and mode "OPL" only when it is something
        // other than good. A drive without the attribute differs from good too, and so shows the
        // row in that mode.
        if (isRest_ || (isOpl_ && cacheState != "ATTR_VALUE_LU_CACHE_STATE_GOOD"))
            Row(rows, "ATTR_NAME_LU_CACHE_STATE", cacheState);
        // The erase status is listed under the status key.
        Row(rows, "ATTR_NAME_STATUS", GetAttributeOrNA("ATTR_NAME_ERASE_STATUS", device_));
        Attributes(rows, {"ATTR_NAME_ERASE_PATTERN", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                          "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                          "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP"});
        AddCacheRows(rows);
        Attributes(rows, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE",
                          "ATTR_NAME_ERASE_PERCENT_COMPLETE"});
        AddParityInitializationRows(rows);
        // Only the explicit no-operation value suppresses this row. A missing attribute reads as a
        // different text, and the row is then left to Attribute.
        if (GetAttributeOrNA("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS", device_) !=
            "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP")
            Attribute(rows, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS");
        AddSizeAndLayoutRows(rows);
        return rows;
    }

    void AddCacheRows(PropertyRows& rows)
    {
        // A cache drive lists its write policy and RAID level here. A data drive gets its RAID
        // level later, among the size rows, so the level appears once for either kind.
        if (!isCache_) {
            Attribute(rows, "ATTR_NAME_LU_CACHE_STATE");
            return;
        }
        AddWritePolicyRows(rows);
        Attribute(rows, "ATTR_NAME_RAID");
    }

    void AddWritePolicyRows(PropertyRows& rows)
    {
        Attribute(rows, "ATTR_NAME_CACHE_WRITE_POLICY_STATUS");
        // The current policy is left out for a drive its controller does not support, while the
        // policy status above is listed regardless.
        if (!Is("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"))
            Attribute(rows, "ATTR_NAME_CACHE_WRITE_POLICY");
        if (RequestedPolicyDiffers())
            Attribute(rows, "ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED");
    }

    // A requested policy matters only while it differs from the current one.
    // The two texts are compared after their prefixes; a text too short to
    // hold its prefix is no policy, and gives no row.
    bool RequestedPolicyDiffers() const
    {
        if (!Has("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED"))
            return false;
        const std::string requested = Value("ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED");
        const std::string current = Value("ATTR_NAME_CACHE_WRITE_POLICY");
        // The size of the array includes the terminating zero, so one is subtracted to get the
        // length of the prefix. If "_ABC" follows the prefix in both texts, the policies are equal
        // and there is no extra row.
        const std::size_t requestedAt = sizeof kRequestedPolicyPrefix - 1;
        const std::size_t currentAt = sizeof kPolicyPrefix - 1;
        // This test must come before the comparison, because compare throws when a start position
        // lies beyond the end of its text.
        if (requested.size() < requestedAt || current.size() < currentAt)
            return false;
        return requested.compare(requestedAt, std::string::npos, current, currentAt, std::string::npos) != 0;
    }

    void AddParityInitializationRows(PropertyRows& rows)
    {
        // The drive's own status takes precedence over the parity status attribute. In this case
        // the progress comes from the extended percentage, as a row of its own.
        if (Is("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS")) {
            Row(rows, "ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS");
            Attribute(rows, "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED");
        } else if (Is("ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                      "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS")) {
            // Here the percentage travels inside the value, as the argument after the bar: 40
            // gives "STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|40". Without a percentage the plain
            // value is shown.
            Row(rows, "ATTR_NAME_PARITY_INITIALIZATION_STATUS",
                Has("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE")
                    ? "STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|" + Value("ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE")
                    : std::string("ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"));
        } else {
            Attribute(rows, "ATTR_NAME_PARITY_INITIALIZATION_STATUS");
        }
    }

    void AddSizeAndLayoutRows(PropertyRows& rows)
    {
        // A cache drive ends here: it gets its number and sizes, but no geometry, stripe, name or
        // volume rows.
        if (isCache_) {
            Attributes(rows, {"ATTR_NAME_DRIVE_NUMBER", "ATTR_NAME_USEABLE_BLOCKS", "ATTR_NAME_BLOCK_SIZE"});
            return;
        }
        Attributes(rows, {"ATTR_NAME_USEABLE_BLOCKS", "ATTR_NAME_BLOCK_SIZE", "ATTR_NAME_RAID"});
        if (isTypedData_) {
            // The combined row, such as "1024 / 255 / 63", needs all three parts. If one is
            // missing, the parts are listed separately.
            if (Has("ATTR_NAME_CYLINDERS") && Has("ATTR_NAME_HEADS") && Has("ATTR_NAME_SECTORS"))
                Row(rows, "ATTR_NAME_DRIVE_GEOMETRY",
                    Value("ATTR_NAME_CYLINDERS") + " / " + Value("ATTR_NAME_HEADS") + " / " +
                        Value("ATTR_NAME_SECTORS"));
            else
                Attributes(rows, {"ATTR_NAME_HEADS", "ATTR_NAME_SECTORS", "ATTR_NAME_CYLINDERS"});
        }
        AddStripeSizeProperties(device_, rows, show_);
        Attributes(rows, {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "ATTR_NAME_DRIVE_ACCESS_NAME",
                          "ATTR_NAME_LOGICAL_DRIVE_NAME"});
        AddStorageVolumeProperties(device_, rows, show_);
        if (Has("ATTR_NAME_BACKUP_TIMESTAMP"))
            Attribute(rows, "ATTR_NAME_BACKUP_TIMESTAMP");
    }

    PropertyRows AcceleratorRows()
    {
        PropertyRows rows;
        // An accelerator value not handled below gives no rows, yet Build still pushes the section
        // under its title.
        const std::string accelerator = Value("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR");
        if (accelerator == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED") {
            Row(rows, "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT", "STR_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED_SHORT");
        } else if (accelerator == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE") {
            Row(rows, "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT", "STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT");
            // The accelerator's short name stays the first row of the section; these rows add the
            // state behind it.
            AddControllerCacheRows(rows);
        } else if (accelerator == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS") {
            Row(rows, "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT", "STR_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS_SHORT");
        } else if (accelerator == "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE") {
            Row(rows, "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT", "STR_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE_SHORT");
            AddSolidStateCacheRows(rows);
        }
        return rows;
    }

    // An enabled array accelerator is only as good as the controller's
    // cache: a disabled cache shows its reason instead.
    void AddControllerCacheRows(PropertyRows& rows)
    {
        if (!Is("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED")) {
            Attribute(rows, "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR");
            return;
        }
        const Core::DevicePtr controller = Controller();
        // A drive with no controller above it gets an empty status, which matches neither disabled
        // value, so the accelerator attribute is shown as it stands.
        const std::string cacheStatus = controller ? controller->GetValueFor("ATTR_NAME_CACHE_STATUS") : "";
        if (cacheStatus == "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED" ||
            cacheStatus == "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED")
            Row(rows, "ATTR_NAME_ARRAY_ACCELERATOR", cacheStatus);
        else
            Attribute(rows, "ATTR_NAME_ARRAY_ACCELERATOR");
    }

    void AddSolidStateCacheRows(PropertyRows& rows)
    {
        AddWritePolicyRows(rows);
        Attribute(rows, "ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT");
        // The lookup makes sense only for a drive that is the primary side of a caching pair and
        // names its cache drive. Otherwise the policy and flush rows already added are the whole
        // result.
        if (!Is("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN") ||
            !Has("ATTR_NAME_CACHE_LUN"))
            return;
        const Core::DevicePtr cacheDrive = FindCacheDrive(Common::DecimalTextToInt(Value("ATTR_NAME_CACHE_LUN")));
        if (!cacheDrive)
            return;
        // Both rows describe the cache drive that was found, not the drive whose list is being
        // built.
        Row(rows, "STR_ORRINCACHE_RAID", cacheDrive->GetValueFor("ATTR_NAME_RAID"));
        Row(rows, "ATTR_NAME_CACHE_LUN_SIZE", MakeUsableByteText(cacheDrive));
    }

    Core::DevicePtr FindCacheDrive(int number) const
    {
        const Core::DevicePtr controller = Controller();
        if (!controller)
            return Core::DevicePtr();
        // The search starts at the controller rather than at the array, so it also reaches a cache
        // drive in a different array. Both criteria are set because the number is meant to match a
        // logical drive, not another type of device.
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", Common::IntToText(number)));
        return finder.FindFirst(Core::DeviceFinder::Subtree);
    }

    bool isRest_;
    bool isOpl_;
    // Members are initialised in the order of their declaration, and isTypedData_ is computed from
    // isCache_, so this one must stay ahead of it.
    bool isCache_;
    bool isTypedData_;
};

} // namespace

PropertyList GetLogicalDriveProperties(Core::DevicePtr drive, std::string mode)
{
    return LogicalDriveListBuilder(drive, mode).Build();
}

void AddStripeSizeProperties(Core::DevicePtr drive, PropertyRows& section, std::string show)
{
    if (!drive->HasAttribute("ATTR_NAME_RAID"))
        return;
    const std::string raid = drive->GetValueFor("ATTR_NAME_RAID");
    std::int64_t groups = 0;
    // Only these two levels use a group count. If it is missing, the count stays 0, which makes
    // the stripe size 0 as well.
    if ((raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60") &&
        drive->HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT"))
        groups = ParseSigned64(drive->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"));
    const std::int64_t strip = ParseSigned64(drive->GetValueFor("ATTR_NAME_STRIPE_SIZE"));
    const Core::DevicePtr array = ParentOf(drive);
    // A drive without a parent array counts no data drives, so its stripe size comes out as 0
    // while the strip size is still shown.
    const std::uint64_t drives = array ? AssociatedDevices(array, "ASSOCIATION_DATA_DRIVE").Size() : 0;
    // Strip and stripe are counted in blocks until the rows are added. A strip of 512 blocks at
    // RAID 5 on 4 drives gives 3 * 512 = 1536 blocks, shown as 786432 bytes beside a strip of
    // 262144 bytes.
    const std::uint64_t stripe =
        static_cast<std::uint64_t>(strip) * DataStripsPerStripe(raid, drives, static_cast<std::uint64_t>(groups));
    AddValueProperty("STR_STRIP_SIZE_IN_BYTES",
                     BlocksToByteText(Common::UInt64ToString(static_cast<std::uint64_t>(strip))), section, show);
    AddValueProperty("STR_STRIPE_SIZE_IN_BYTES", BlocksToByteText(Common::UInt64ToString(stripe)), section, show);
}

void AddStorageVolumeProperties(Core::DevicePtr drive, PropertyRows& section, std::string show)
{
    // The count runs across all the volumes of the drive, so the heading appears once per drive
    // and not once per volume.
    int partitions = 0;
    for (const Core::DevicePtr& volume : AssociatedDevices(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE")) {
        if (volume->HasAttribute("ATTR_NAME_DRIVE_ACCESS_NAME")) {
            // An access name "C:" with disk ID "0" becomes "C: (Disk0)"; without a disk ID the
            // name stands alone.
            std::string access = volume->GetValueFor("ATTR_NAME_DRIVE_ACCESS_NAME");
            if (volume->HasAttribute("ATTR_NAME_VOLUME_DISK_ID"))
                access += " (Disk" + volume->GetValueFor("ATTR_NAME_VOLUME_DISK_ID") + ")";
            AddValueProperty("ATTR_NAME_DRIVE_ACCESS_NAME", access, section, show);
        }
        // The partitions are the volume's children of the disk extent type, read from a snapshot
        // of its children. They are listed even when the volume has no access name.
        for (const Core::DevicePtr& extent : volume->ChildrenSnapshot()) {
            if (!extent->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT"))
                continue;
            // The stored number is raised by one for display, so extent 0 is shown as partition 1.
            const std::string number = Common::UInt64ToString(
                static_cast<std::uint64_t>(ParseSigned64(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_NUMBER"))) + 1);
            const std::string mount = extent->HasAttribute("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")
                                          ? extent->GetValueFor("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")
                                          : std::string("STR_NONE");
            const double blocks = std::atof(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_SIZE").c_str());
            // The unit is chosen from the size first, and the same unit then formats the amount.
            // The pair goes into brackets as one nested argument of the template.
            const std::string unit = CapacityUnitKey(blocks, false);
            // The heading goes with the first partition only; later rows
            // continue its list.
            AddValueProperty(partitions == 0 ? "STR_PARTITION_INFORMATION" : "",
                             "STR_PARTITION_INFO_TEMPLATE|" + number + "|[" + unit + "|" +
                                 FormatCapacityForUnit(blocks, unit) + "]|" + mount,
                             section, show);
            ++partitions;
        }
    }
}

std::string BlocksToByteText(const std::string& blocks)
{
    // Shifting left by 9 multiplies by 512, so "8" gives "4096". The factor is fixed and takes no
    // account of the drive's block size attribute.
    return Common::UInt64ToString(static_cast<std::uint64_t>(ParseSigned64(blocks)) << 9);
}

std::string MakeUsableByteText(Core::DevicePtr drive)
{
    // Unlike BlocksToByteText, this multiplies by the drive's own block size: 1000 blocks of 4096
    // bytes give "4096000".
    const std::uint64_t blocks =
        static_cast<std::uint64_t>(ParseSigned64(GetAttributeOrNA("ATTR_NAME_USEABLE_BLOCKS", drive)));
    const std::uint64_t blockSize =
        static_cast<std::uint64_t>(ParseSigned64(GetAttributeOrNA("ATTR_NAME_BLOCK_SIZE", drive)));
    return Common::UInt64ToString(blocks * blockSize);
}

} // namespace VWDCOMMON
