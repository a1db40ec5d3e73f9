// Detail rows that need more than one attribute: stripe sizes by RAID level,
// group membership, temperatures, surface analysis, disks and partitions,
// and boot volumes.
#include "app/webui/DetailRows.h"
#include "app/webui/tests/TestDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WebUiTest {
namespace {

using namespace VWDOPL_PRIVATE;
using Rows = std::vector<std::pair<std::string, std::string>>;

// A logical drive of the level below an array of `drives` data drives.
struct StripeCase {
    const char* raid;
    // With 0 the array gets no data-drive association at all, rather than an empty one.
    int drives;
    // Counted in blocks of 512 bytes: "512" is 256 KiB and "2048" is 1 MiB.
    const char* strip; // null: no stripe-size attribute
    const char* groups; // null: no parity-group count
    // The two arguments of the row's template: the strip on one drive, then the full stripe.
    const char* value;
};

// The full stripe is the strip times the drives that hold distinct data. RAID 5 over 4 drives
// gives 3 x 256 = 768 KiB; RAID 10 over 6 has 3 mirrored pairs, also 768; RAID 10KTW over 6 keeps
// three copies, so 2 x 256 = 512. For RAID 50 and 60 it is the stripe of one parity group: 8
// drives in 2 groups are 4 each, less 2 for parity, so 512 KiB.
TEST(DetailRows, StripeAndFullStripeByRaidLevel)
{
    const std::vector<StripeCase> cases = {
        {"ATTR_VALUE_RAID_5", 4, "512", nullptr, "[STR_KIB|256]|[STR_KIB|768]"},
        {"ATTR_VALUE_RAID_5", 4, "2048", nullptr, "[STR_MIB|1]|[STR_MIB|3]"},
        {"ATTR_VALUE_RAID_10", 6, "512", nullptr, "[STR_KIB|256]|[STR_KIB|768]"},
        {"ATTR_VALUE_RAID_1", 2, "512", nullptr, "[STR_KIB|256]|[STR_KIB|256]"},
        {"ATTR_VALUE_RAID_1KTW", 3, "512", nullptr, "[STR_KIB|256]|[STR_KIB|256]"},
        {"ATTR_VALUE_RAID_10KTW", 6, "512", nullptr, "[STR_KIB|256]|[STR_KIB|512]"},
        {"ATTR_VALUE_RAID_6", 6, "512", nullptr, "[STR_KIB|256]|[STR_MIB|1]"},
        {"ATTR_VALUE_RAID_60", 8, "512", "2", "[STR_KIB|256]|[STR_KIB|512]"},
        {"ATTR_VALUE_RAID_50", 6, "512", "2", "[STR_KIB|256]|[STR_KIB|512]"},
        {"ATTR_VALUE_RAID_0", 3, "512", nullptr, "[STR_KIB|256]|[STR_KIB|768]"},
        {"ATTR_VALUE_RAID_ADG", 3, "512", nullptr, "[STR_KIB|256]|[STR_KIB|768]"},
        {"ATTR_VALUE_RAID_5", 4, nullptr, nullptr, "[STR_MIB|0]|[STR_MIB|0]"},
        // No group count, a count of 0, or fewer drives than the parity
        // needs: no full stripe rather than a division by 0 or a wrap.
        {"ATTR_VALUE_RAID_50", 6, "512", nullptr, "[STR_KIB|256]|[STR_MIB|0]"},
        {"ATTR_VALUE_RAID_60", 6, "512", "0", "[STR_KIB|256]|[STR_MIB|0]"},
        {"ATTR_VALUE_RAID_60", 3, "512", "2", "[STR_KIB|256]|[STR_MIB|0]"},
        {"ATTR_VALUE_RAID_6", 1, "512", nullptr, "[STR_KIB|256]|[STR_MIB|0]"},
        {"ATTR_VALUE_RAID_5", 0, "512", nullptr, "[STR_KIB|256]|[STR_MIB|0]"},
    };
    for (const StripeCase& c : cases) {
        TestDevice array = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY");
        TestDevice drive = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_RAID", c.raid}});
        if (c.strip != nullptr)
            drive->Set("ATTR_NAME_STRIPE_SIZE", c.strip);
        if (c.groups != nullptr)
            drive->Set("ATTR_NAME_PARITY_GROUP_COUNT", c.groups);
        // The RAID level and strip are on the logical drive but the data drives are on the array,
        // so the row can be worked out only with the one attached below the other.
        const Core::DevicePtr holder = StartupTest::AttachInTree(array, drive);
        if (c.drives > 0) {
            Core::DeviceAssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
            for (int i = 0; i < c.drives; ++i)
                data->AddDevice(MakeTestDevice(kDrive));
            array->AddAssociation(data);
        }
        // Rows are appended to the section, so each case needs a fresh one.
        DetailSection section;
        AddStripeSizeRow(drive, section);
        EXPECT_EQ(section.rows, (Rows{{"ATTR_NAME_STRIPE_SIZE", std::string("<0strip> / <1stripe>|") + c.value}}))
            << c.raid << " over " << c.drives;
    }

    DetailSection section;
    // A drive with no array above it and no RAID level gets no row, even with a stripe size. In
    // the table above, the drive that has both but no stripe size still gets a row, of zeros.
    AddStripeSizeRow(MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_STRIPE_SIZE", "512"}}), section);
    EXPECT_TRUE(section.rows.empty());
}

// Groups are numbered from 1 among the children of the type asked for, and the number appears only
// on a group's first row; its other members follow under an empty label.
TEST(DetailRows, GroupMembersUnderNumberedLabels)
{
    auto drive = [](const char* bay) {
        return MakeTestDevice(kDrive, {{"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", bay}});
    };
    TestDevice logicalDrive = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    TestDevice unlinked = MakeTestDevice("ATTR_VALUE_TYPE_PARITY_GROUP");
    TestDevice linked = MakeTestDevice("ATTR_VALUE_TYPE_PARITY_GROUP");
    TestDevice mirror = MakeTestDevice("ATTR_VALUE_TYPE_MIRROR_GROUP");
    // This group comes first and has no drives associated. It gives no rows but still uses up
    // number 1, which is why the linked group is labelled 2.
    const Core::DevicePtr holder = StartupTest::AttachInTree(logicalDrive, unlinked);
    logicalDrive->AddChild(linked);
    // The third child, yet the first mirror group: its label below is 1, as the parity groups
    // before it are not counted.
    logicalDrive->AddChild(mirror);
    // A member that is not a physical drive gets no row.
    Associate(linked, "ASSOCIATION_DATA_DRIVE", {drive("1"), MakeTestDevice("ATTR_VALUE_TYPE_PORT"), drive("2")});
    Associate(mirror, "ASSOCIATION_DATA_DRIVE", {drive("3"), drive("4"), drive("5")});

    DetailSection parity;
    AddGroupAssignmentRows("ATTR_VALUE_TYPE_PARITY_GROUP", logicalDrive, parity);
    EXPECT_EQ(parity.rows,
              (Rows{{"STR_PARITY_GROUP_ASSIGNMENT_LABEL|2", "STR_PDRIVE_NAME|???||[STR_PORT_BOX_BAY|1I|1|1]"},
                    {"", "STR_PDRIVE_NAME|???||[STR_PORT_BOX_BAY|1I|1|2]"}}));
    DetailSection mirrors;
    AddGroupAssignmentRows("ATTR_VALUE_TYPE_MIRROR_GROUP", logicalDrive, mirrors);
    // Fatal, because the checks that follow index three rows.
    ASSERT_EQ(mirrors.rows.size(), 3u);
    EXPECT_EQ(mirrors.rows[0].first, "STR_MIRROR_GROUP_ASSIGNMENT_LABEL|1");
    EXPECT_EQ(mirrors.rows[1].first, "");
    EXPECT_EQ(mirrors.rows[2], (Rows::value_type{"", "STR_PDRIVE_NAME|???||[STR_PORT_BOX_BAY|1I|1|5]"}));
}

// Rows that merge several attributes into one value or choose their wording from them, including
// what is shown when one of those attributes is absent.
TEST(DetailRows, TemperaturesSurfaceAnalysisAndStatusWithPercent)
{
    struct TemperatureCase {
        const char* current;
        const char* maximum;
        Rows rows;
    };
    // Both readings give one combined row; a single one gives a row under its own name. An empty
    // string counts as missing, just as an attribute never set does, and with neither there is no
    // row.
    const std::vector<TemperatureCase> temperatures = {
        {"30", "45", {{"GUI_NAME_COMBINED_TEMPERATURE", "GUI_ATTR_COMBINED_TEMPERATURE|30|45"}}},
        {nullptr, "45", {{"ATTR_NAME_MAXIMUM_TEMPERATURE", "STR_DEGREE_CELSIUS|45"}}},
        {"30", "", {{"ATTR_NAME_CURRENT_TEMPERATURE", "STR_DEGREE_CELSIUS|30"}}},
        {nullptr, nullptr, {}},
    };
    for (const TemperatureCase& c : temperatures) {
        TestDevice drive = MakeTestDevice(kDrive);
        if (c.current != nullptr)
            drive->Set("ATTR_NAME_CURRENT_TEMPERATURE", c.current);
        if (c.maximum != nullptr)
            drive->Set("ATTR_NAME_MAXIMUM_TEMPERATURE", c.maximum);
        DetailSection section;
        AddCombinedTemperatureRow(drive, section);
        EXPECT_EQ(section.rows, c.rows) << (c.current ? c.current : "-") << " " << (c.maximum ? c.maximum : "-");
    }

    struct SurfaceCase {
        const char* mode;
        const char* delay;
        Rows rows;
    };
    const char* const off = "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE";
    // The mode is looked at together with the delay. With the aggressive mode off, a delay of 0
    // reads as disabled and 3 as idle with its seconds; with it on, the priority is high and the
    // delay does not apply. Without a delay attribute neither row appears.
    const std::vector<SurfaceCase> surfaces = {
        {off,
         "0",
         {{"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_DISABLED"},
          {"STR_SURFACE_SCAN_DELAY", "STR_UNITS_SECONDS|0"}}},
        {off,
         "3",
         {{"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_IDLE"},
          {"STR_SURFACE_SCAN_DELAY", "STR_UNITS_SECONDS|3"}}},
        {"ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE",
         "3",
         {{"ATTR_NAME_SURFACE_ANALYSIS_DELAY", "ATTR_VALUE_SURFACE_ANALYSIS_PRIORITY_HIGH"},
          {"STR_SURFACE_SCAN_DELAY", "STR_NOT_APPLICABLE"}}},
        {off, nullptr, {}},
    };
    for (const SurfaceCase& c : surfaces) {
        TestDevice controller = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                               {{"ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE", c.mode}});
        if (c.delay != nullptr)
            controller->Set("ATTR_NAME_SURFACE_ANALYSIS_DELAY", c.delay);
        DetailSection section;
        AddSurfaceAnalysisRows(controller, section);
        EXPECT_EQ(section.rows, c.rows) << c.mode << " " << (c.delay ? c.delay : "-");
    }

    TestDevice expanding =
        MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "37.500000"},
                                                         {"ATTR_NAME_STRIPE_SIZE", "512"},
                                                         {"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdb"}});
    DetailSection section;
    // The percentage is cut to two decimals: "37.500000" becomes 37.50%.
    AddStatusWithPercentRow("ATTR_VALUE_STATUS_EXPANDING", "ATTR_NAME_EXPAND_PERCENT_COMPLETE", expanding, section);
    // The drive has no rebuild percentage, so the row is still added, with 0%.
    AddStatusWithPercentRow("ATTR_VALUE_STATUS_RECOVERING", "ATTR_NAME_REBUILD_PERCENT_COMPLETE", expanding, section);
    AddAttributeRow("ATTR_NAME_STRIPE_SIZE", expanding, section);
    // The drive has no such attribute, and a plain attribute row is then left out, so the five
    // calls give four rows.
    AddAttributeRow("ATTR_NAME_LABEL", expanding, section);
    // The key given replaces the attribute's name as the row's label; the value still comes from
    // the attribute.
    AddAttributeRowWithKey("Disk Name", "ATTR_NAME_DRIVE_ACCESS_NAME", expanding, section);
    EXPECT_EQ(section.rows,
              (Rows{{"ATTR_NAME_STATUS", "GUI_VALUE_STATUS_WITH_PERCENT|ATTR_VALUE_STATUS_EXPANDING|37.50%"},
                    {"ATTR_NAME_STATUS", "GUI_VALUE_STATUS_WITH_PERCENT|ATTR_VALUE_STATUS_RECOVERING|0%"},
                    {"ATTR_NAME_STRIPE_SIZE", "STR_KIB|256"},
                    {"Disk Name", "/dev/sdb"}}));
}

// Each associated disk gives a row with its name, followed by one for each of its partitions, in
// the order they were attached.
TEST(DetailRows, DisksWithTheirPartitions)
{
    // A null id leaves the disk id unset, and the disk's row then has no "(Disk1)" after the name.
    auto disk = [](const char* name, const char* id) {
        TestDevice d = MakeTestDevice("ATTR_VALUE_TYPE_STORAGE_VOLUME", {{"ATTR_NAME_DRIVE_ACCESS_NAME", name}});
        if (id != nullptr)
            d->Set("ATTR_NAME_VOLUME_DISK_ID", id);
        return d;
    };
    // The number is zero-based and shown one higher; the size is in blocks of 512 bytes. A null
    // mount point is shown as STR_NONE.
    auto partition = [](const char* number, const char* blocks, const char* mount) {
        TestDevice p = MakeTestDevice("ATTR_VALUE_TYPE_DISK_EXTENT", {{"ATTR_NAME_DISK_EXTENT_NUMBER", number},
                                                                      {"ATTR_NAME_DISK_EXTENT_SIZE", blocks}});
        if (mount != nullptr)
            p->Set("ATTR_NAME_DISK_EXTENT_MOUNT_POINT", mount);
        return p;
    };
    TestDevice first = disk("/dev/sdb", "1");
    TestDevice second = disk("/dev/sdc", nullptr);
    const Core::DevicePtr holder = StartupTest::AttachInTree(first, partition("0", "2097152", "/boot"));
    first->AddChild(partition("1", "6291456", nullptr));
    // A child that is not a partition, which must give no row.
    first->AddChild(MakeTestDevice("ATTR_VALUE_TYPE_PORT"));
    // 3328599654 blocks are just under 1.55 TiB, so one decimal gives 1.5. The count is too large
    // for a signed 32-bit integer.
    const Core::DevicePtr secondHolder = StartupTest::AttachInTree(second, partition("0", "3328599654", "/srv"));
    // The second partition on this disk but numbered 4: the row says 5, so the number comes from
    // the attribute and not from its place. Its size is one block over 1 GiB, which is enough to
    // be shown in GiB, while exactly 1 GiB on the first disk is shown as 1024 MiB.
    second->AddChild(partition("4", "2097153", "/var"));
    TestDevice drive = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    Associate(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE", {first, second});

    DetailSection section;
    AddPartitionRows(drive, section);
    // The partition label is given once for the whole section, on the first disk's first
    // partition; the second disk's partitions have none.
    EXPECT_EQ(section.rows, (Rows{{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdb (Disk1)"},
                                  {"STR_PARTITION_INFORMATION", "STR_PARTITION_INFO_TEMPLATE|1|[STR_MIB|1024]|/boot"},
                                  {"", "STR_PARTITION_INFO_TEMPLATE|2|[STR_GIB|3.0]|STR_NONE"},
                                  {"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sdc"},
                                  {"", "STR_PARTITION_INFO_TEMPLATE|1|[STR_TIB|1.5]|/srv"},
                                  {"", "STR_PARTITION_INFO_TEMPLATE|5|[STR_GIB|1.0]|/var"}}));

    DetailSection none;
    // A device with no storage volumes associated adds nothing, not even a heading.
    AddPartitionRows(MakeTestDevice(kDrive), none);
    EXPECT_TRUE(none.rows.empty());
}

// The identifier held by the controller is looked up among its children. A logical drive and a
// physical drive each have a template of their own, and an identifier that neither has is shown as
// unknown rather than dropped.
TEST(DetailRows, BootVolumesByIdentifier)
{
    const std::string volumeId = "600508B1001C4D5E";
    const std::string driveId = "5000C500A1B2C3D4";
    TestDevice controller = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    // Drive number 2 is shown as 3, as the numbers count from 0.
    TestDevice volume =
        MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                       {{"ATTR_NAME_DRIVE_NUMBER", "2"}, {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", volumeId}});
    // No box is set, so the location shown is the port and bay alone, 1I:4.
    TestDevice drive = MakeTestDevice(
        kDrive, {{"ATTR_NAME_DRIVE_UNIQUE_ID", driveId}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", "4"}});
    const Core::DevicePtr holder = StartupTest::AttachInTree(controller, volume);
    controller->AddChild(drive);

    struct Case {
        const char* name;
        std::string id;
        Rows rows;
    };
    const char* const primary = "ATTR_NAME_BOOT_VOLUME_PRIMARY";
    const char* const secondary = "ATTR_NAME_BOOT_VOLUME_SECONDARY";
    // An identifier of 32 zeros means that no boot volume is set. The last case names an attribute
    // that is not a boot volume: it has a value, yet gives no row.
    const std::vector<Case> cases = {
        {primary, std::string(32, '0'), {{primary, "STR_NONE"}}},
        {primary, volumeId, {{primary, "STR_BOOT_LD_TEMPLATE|3|" + volumeId}}},
        {secondary, driveId, {{secondary, "STR_BOOT_PD_TEMPLATE|1I:4|" + driveId}}},
        {secondary, "1234", {{secondary, "STR_BOOT_UNKNOWN_TEMPLATE|1234"}}},
        {"ATTR_NAME_LABEL", "1234", {}},
    };
    for (const Case& c : cases) {
        // The controller is shared, so values set by earlier cases stay on it. The secondary cases
        // run with the primary still set, and must show only the attribute they name.
        controller->Set(c.name, c.id);
        DetailSection section;
        AddBootVolumeRow(c.name, controller, section);
        EXPECT_EQ(section.rows, c.rows) << c.name << " " << c.id;
    }
    DetailSection section;
    // The attribute is absent here, which gives no row, unlike the identifier of zeros, which
    // gives STR_NONE.
    AddBootVolumeRow(primary, MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"), section);
    EXPECT_TRUE(section.rows.empty());
}

} // namespace
} // namespace WebUiTest
