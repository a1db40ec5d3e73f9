// The logical drive property list from the drive and the devices around it:
// array, controller, operating-system volumes and cache drive.
#include "app/startup/LogicalDriveProperties.h"
#include "app/startup/tests/PropertyListTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartupTest {
namespace {

using Lines = std::vector<std::string>;

// A controller holding an array with `dataDrives` data drives, holding the
// logical drive. Keeps the tree alive.
struct DriveInArray {
    // Builds controller, array and drive from the top down. With association false the array has
    // no data drive association at all, which is a different case from an association without
    // devices.
    explicit DriveInArray(const AttributeList& attributes, int dataDrives = 4, bool association = true)
        : controller(MakeWith({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}})),
          array(MakeWith({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}})), drive(MakeWith(attributes))
    {
        holder = AttachInTree(controller, array);
        array->AddChild(drive);
        if (association) {
            // Data drives hang on the array by association and not as children, so the logical
            // drive is the one child the array gets here.
            Core::DeviceAssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
            for (int i = 0; i < dataDrives; ++i)
                data->AddDevice(MakeDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
            array->AddAssociation(data);
        }
    }

    // Builds the complete property list for the mode and keeps the rows with the given keys, as
    // "KEY = value" texts. Asking for a key that shouldn't appear is therefore a way to prove its
    // absence.
    Lines Rows(std::initializer_list<const char*> keys, const char* mode = "RIS")
    {
        return RowsOf(VWDCOMMON::GetLogicalDriveProperties(drive, mode), keys);
    }

    TestDevicePtr controller;
    TestDevicePtr array;
    TestDevicePtr drive;
    // Held for its lifetime alone; the tests don't read it.
    Core::DevicePtr holder;
};

TEST(LogicalDriveProperties, StripeSizeByRaidLevel)
{
    // The stripe is the strip times the number of data strips. With 262144 bytes a strip, RAID 5
    // on 4 drives has 3, giving 786432. RAID 50 on 6 drives in 2 groups has 3 drives a group less
    // 1 for parity, so 2 and 524288. RAID 60 on 6 drives in 4 groups would fall below zero and
    // gives 0. A RAID level that isn't known counts all its drives.
    struct Case {
        const char* raid;
        const char* groups; // nullptr: no group count
        int drives;
        const char* stripe;
    };
    // Strip of 512 blocks (262144 bytes).
    const std::vector<Case> cases = {
        {"ATTR_VALUE_RAID_0", nullptr, 4, "1048576"},
        {"ATTR_VALUE_RAID_1", nullptr, 2, "262144"},
        {"ATTR_VALUE_RAID_10", nullptr, 4, "524288"},
        {"ATTR_VALUE_RAID_5", nullptr, 4, "786432"},
        {"ATTR_VALUE_RAID_6", nullptr, 4, "524288"},
        {"ATTR_VALUE_RAID_50", "2", 6, "524288"},
        {"ATTR_VALUE_RAID_60", "2", 8, "524288"},
        {"ATTR_VALUE_RAID_1KTW", nullptr, 3, "262144"},
        {"ATTR_VALUE_RAID_ADG_UNKNOWN", nullptr, 3, "786432"},
        // No data strips: 0, never a wrapped count or a division by zero.
        {"ATTR_VALUE_RAID_50", nullptr, 6, "0"},
        {"ATTR_VALUE_RAID_60", "0", 6, "0"},
        {"ATTR_VALUE_RAID_60", "4", 6, "0"},
        {"ATTR_VALUE_RAID_5", nullptr, 0, "0"},
        {"ATTR_VALUE_RAID_6", nullptr, 1, "0"},
    };
    for (const Case& c : cases) {
        AttributeList attributes = {{"ATTR_NAME_RAID", c.raid}, {"ATTR_NAME_STRIPE_SIZE", "512"}};
        if (c.groups != nullptr)
            attributes.push_back({"ATTR_NAME_PARITY_GROUP_COUNT", c.groups});
        // Zero drives means no association either, so that case covers an array that can't tell
        // its data drives.
        DriveInArray tree(attributes, c.drives, c.drives != 0);
        // The strip row is expected in every case, also where the stripe comes out as 0.
        EXPECT_EQ(tree.Rows({"STR_STRIP_SIZE_IN_BYTES", "STR_STRIPE_SIZE_IN_BYTES"}),
                  (Lines{"STR_STRIP_SIZE_IN_BYTES = 262144", std::string("STR_STRIPE_SIZE_IN_BYTES = ") + c.stripe}))
            << c.raid << " " << c.drives;
    }
    // A strip size without a RAID level gives no strip row.
    DriveInArray noRaid(AttributeList{{"ATTR_NAME_STRIPE_SIZE", "512"}});
    EXPECT_EQ(noRaid.Rows({"STR_STRIP_SIZE_IN_BYTES"}), Lines{});
}

TEST(LogicalDriveProperties, RequestedWritePolicyOnlyWhenItDiffers)
{
    const std::string requested = "ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK";
    // The current and the requested policy have different prefixes, so equal policies are never
    // equal texts. WRITEBACK has to be compared with WRITEBACK after both prefixes are cut off.
    // The row member holds the expectation for a request text of full length.
    struct Case {
        AttributeList policy;
        bool row;
    };
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}}, false},
        {{{"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"}}, true},
        // Texts too short to hold their prefixes are no policy to compare.
        {{}, false},
        {{{"ATTR_NAME_CACHE_WRITE_POLICY", "WRITEBACK"}}, false},
    };
    // The second request text is shorter than its own prefix, so cutting the prefix off would
    // reach past its end.
    for (const char* requestedText : {requested.c_str(), "_WRITEBACK"}) {
        for (const Case& c : cases) {
            AttributeList attributes = c.policy;
            // The requested policy is tested on a cache drive, the type whose section has that
            // row.
            attributes.push_back({"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"});
            attributes.push_back({"ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", requestedText});
            DriveInArray tree(attributes);
            const bool shortRequest = std::string(requestedText) != requested;
            // Of the eight combinations one gives a row: the full request for WRITEBACK on a drive
            // that runs WRITETHROUGH.
            EXPECT_EQ(tree.Rows({"ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED"}).size(), c.row && !shortRequest ? 1u : 0u)
                << requestedText;
        }
    }
}

TEST(LogicalDriveProperties, CacheDriveHasItsOwnSectionOnly)
{
    // The drive carries a strip size and a write policy on purpose, so their absence from the
    // result comes from the drive type and not from a lack of data. The status row shows the erase
    // status instead of the unsupported status. The drive number stays 5 here, while
    // STR_LOGICAL_DRIVE_NUMBER in CacheStateRowsPerMode counts from 1.
    DriveInArray tree(AttributeList{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
                                    {"ATTR_NAME_DRIVE_NUMBER", "5"},
                                    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"},
                                    {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
                                    {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"},
                                    {"ATTR_NAME_STRIPE_SIZE", "128"},
                                    {"ATTR_NAME_USEABLE_BLOCKS", "1000"},
                                    {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_IDLE"}});
    // No strip, geometry, volume or accelerator rows, and no requested
    // policy on a controller that does not support it.
    EXPECT_EQ(Render(VWDCOMMON::GetLogicalDriveProperties(tree.drive, "OPL")),
              (Lines{"[STR_ORRINCACHE_DETAILS]", "ATTR_NAME_LU_CACHE_STATE = NA",
                     "ATTR_NAME_STATUS = ATTR_VALUE_ERASE_STATUS_IDLE", "ATTR_NAME_RAID = ATTR_VALUE_RAID_0",
                     "ATTR_NAME_DRIVE_NUMBER = 5", "ATTR_NAME_USEABLE_BLOCKS = 1000"}));
}

TEST(LogicalDriveProperties, GeometryAndParityInitialization)
{
    struct Case {
        AttributeList attributes;
        Lines rows;
    };
    const char* data = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA";
    // Geometry is one joined row when cylinders, heads and sectors are all present. With one of
    // them absent it falls apart into single rows, and the absent one reads NA. The second case
    // has no initialization status of its own: the in-progress text follows from the drive status.
    // A plain percentage is folded into the status text, an extended one gets its own row.
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", data},
          {"ATTR_NAME_CYLINDERS", "65535"},
          {"ATTR_NAME_HEADS", "255"},
          {"ATTR_NAME_SECTORS", "32"}},
         {"ATTR_NAME_PARITY_INITIALIZATION_STATUS = NA", "ATTR_NAME_DRIVE_GEOMETRY = 65535 / 255 / 32"}},
        {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", data},
          {"ATTR_NAME_HEADS", "255"},
          {"ATTR_NAME_SECTORS", "32"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
          {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "12.5"}},
         {"ATTR_NAME_PARITY_INITIALIZATION_STATUS = ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS",
          "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED = 12.5", "ATTR_NAME_HEADS = 255",
          "ATTR_NAME_SECTORS = 32", "ATTR_NAME_CYLINDERS = NA"}},
        // Untyped drives have no geometry rows.
        {{{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"},
          {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "40"},
          {"ATTR_NAME_HEADS", "255"}},
         {"ATTR_NAME_PARITY_INITIALIZATION_STATUS = STR_PARITY_INITIALIZATION_IN_PROGRESS_PCT|40"}},
        {{{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}},
         {"ATTR_NAME_PARITY_INITIALIZATION_STATUS = ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"}},
    };
    for (const Case& c : cases) {
        DriveInArray tree(c.attributes);
        // All six keys are asked for in each case, so a joined geometry row next to single ones,
        // or a stray percentage row, would fail the comparison.
        EXPECT_EQ(
            tree.Rows({"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED",
                       "ATTR_NAME_DRIVE_GEOMETRY", "ATTR_NAME_HEADS", "ATTR_NAME_SECTORS", "ATTR_NAME_CYLINDERS"}),
            c.rows);
    }
}

TEST(LogicalDriveProperties, PartitionsOfEveryVolumeUnderOneHeading)
{
    DriveInArray tree(AttributeList{{"ATTR_NAME_DRIVE_NUMBER", "0"}});
    // The device id is 100 plus the extent number, so extent 0 has the same id under both volumes.
    // A null mount leaves the attribute out, which is shown as STR_NONE.
    auto extent = [](int number, const char* blocks, const char* mount) {
        TestDevicePtr device(new StatusTestDevice(static_cast<std::uint16_t>(100 + number)));
        device->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DISK_EXTENT");
        device->Set("ATTR_NAME_DISK_EXTENT_NUMBER", std::to_string(number));
        device->Set("ATTR_NAME_DISK_EXTENT_SIZE", blocks);
        if (mount != nullptr)
            device->Set("ATTR_NAME_DISK_EXTENT_MOUNT_POINT", mount);
        return device;
    };
    // Only the first volume has an access name and a disk id, so there is a single access name
    // row, with the id added as "(Disk0)".
    TestDevicePtr first =
        MakeWith({{"ATTR_NAME_DRIVE_ACCESS_NAME", "\\\\.\\PhysicalDrive0"}, {"ATTR_NAME_VOLUME_DISK_ID", "0"}});
    TestDevicePtr second = MakeDevice(nullptr);
    Core::DevicePtr holder = MakeDevice(nullptr);
    holder->AddChild(first);
    first->AddChild(extent(0, "2097153", "C:\\"));
    first->AddChild(extent(1, "2048", nullptr));
    Core::DevicePtr otherHolder = MakeDevice(nullptr);
    otherHolder->AddChild(second);
    // Extent numbers start again at 0 in the second volume. Shown numbers are one higher, so
    // partition 1 appears twice and extent 4 becomes 5. The size is 3328599654 blocks of 512
    // bytes, just under 1.55 TiB, and reads 1.5.
    second->AddChild(extent(0, "3328599654", "D:\\"));
    second->AddChild(extent(4, "0", "E:\\"));
    // The order of the association is the order of the rows: the partitions of first come before
    // those of second.
    Associate(tree.drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE", {first, second});

    VWDCOMMON::PropertyRows rows;
    // Called directly and not through GetLogicalDriveProperties, so the result holds the volume
    // rows and nothing else.
    VWDCOMMON::AddStorageVolumeProperties(tree.drive, rows, "OPL");
    Lines lines;
    // Only the first partition row has the heading as its key. The later ones have an empty key,
    // hence the expected lines that begin with " = ".
    for (const auto& row : rows)
        lines.push_back(row.second.key + " = " + row.second.value);
    EXPECT_EQ(lines, (Lines{"ATTR_NAME_DRIVE_ACCESS_NAME = \\\\.\\PhysicalDrive0 (Disk0)",
                            "STR_PARTITION_INFORMATION = STR_PARTITION_INFO_TEMPLATE|1|[STR_GIB|1.0]|C:\\",
                            " = STR_PARTITION_INFO_TEMPLATE|2|[STR_MIB|1]|STR_NONE",
                            " = STR_PARTITION_INFO_TEMPLATE|1|[STR_TIB|1.5]|D:\\",
                            " = STR_PARTITION_INFO_TEMPLATE|5|[STR_MIB|0]|E:\\"}));
}

TEST(LogicalDriveProperties, AcceleratorSection)
{
    const char* data = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA";
    // A null cacheStatus leaves the attribute off the controller.
    struct Case {
        AttributeList drive;
        const char* cacheStatus;
        Lines rows;
    };
    // The controller's cache status replaces the accelerator value only while the array
    // accelerator is enabled and the cache is temporarily disabled. With status OK the drive's own
    // value stays. With the array accelerator disabled the row changes its key to
    // ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR and ignores the cache status. An accelerator kind that
    // isn't known leaves the bare heading.
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED"}},
         nullptr,
         {"[ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR]",
          "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT = STR_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED_SHORT"}},
        {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"},
          {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}},
         "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED",
         {"[ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR]",
          "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT = STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT",
          "ATTR_NAME_ARRAY_ACCELERATOR = ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"}},
        {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"},
          {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}},
         "ATTR_VALUE_CACHE_STATUS_OK",
         {"[ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR]",
          "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT = STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT",
          "ATTR_NAME_ARRAY_ACCELERATOR = ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}},
        {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"},
          {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED"}},
         "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED",
         {"[ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR]",
          "STR_LOGICAL_DRIVE_ACCELERATOR_SHORT = STR_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE_SHORT",
          "ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR = ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE"}},
        {{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_NEW_KIND"}},
         nullptr,
         {"[ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR]"}},
    };
    for (const Case& c : cases) {
        AttributeList attributes = c.drive;
        attributes.push_back({"ATTR_NAME_LOGICAL_DRIVE_TYPE", data});
        DriveInArray tree(attributes);
        if (c.cacheStatus != nullptr)
            tree.controller->Set("ATTR_NAME_CACHE_STATUS", c.cacheStatus);
        VWDCOMMON::PropertyList list = VWDCOMMON::GetLogicalDriveProperties(tree.drive, "OPL");
        // Has to stop the test on failure, because At(1) below needs the second section.
        ASSERT_EQ(list.Size(), 2u);
        // Wraps the second section in a list of its own, since Render takes a whole list. The
        // details section before it is left out of the comparison.
        EXPECT_EQ(Render(VWDCOMMON::PropertyList(1, list.At(1))), c.rows);
    }
    // Without a type there is no accelerator section.
    DriveInArray untyped(
        AttributeList{{"ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED"}});
    EXPECT_EQ(VWDCOMMON::GetLogicalDriveProperties(untyped.drive, "RIS").Size(), 1u);
}

TEST(LogicalDriveProperties, CacheStateRowsPerMode)
{
    for (const char* state : {"ATTR_VALUE_LU_CACHE_STATE_GOOD", "ATTR_VALUE_LU_CACHE_STATE_DEGRADED"}) {
        DriveInArray tree(AttributeList{{"ATTR_NAME_LU_CACHE_STATE", state}, {"ATTR_NAME_DRIVE_NUMBER", "0"}});
        const std::string row = std::string("ATTR_NAME_LU_CACHE_STATE = ") + state;
        // Drive number 0 is shown as 1. In this mode the cache state is listed twice, whether it
        // is good or not.
        EXPECT_EQ(tree.Rows({"STR_LOGICAL_DRIVE_NUMBER", "ATTR_NAME_LU_CACHE_STATE"}, "RIS"),
                  (Lines{"STR_LOGICAL_DRIVE_NUMBER = 1", row, row}));
        // The state makes a difference in OPL mode only: a good one is listed once, a degraded one
        // twice. The logical drive number is asked for there too and must not appear.
        const bool good = std::string(state) == "ATTR_VALUE_LU_CACHE_STATE_GOOD";
        EXPECT_EQ(tree.Rows({"STR_LOGICAL_DRIVE_NUMBER", "ATTR_NAME_LU_CACHE_STATE"}, "OPL"),
                  (good ? Lines{row} : Lines{row, row}));
        // CLI mode lists the state once for both values, so a change to the OPL rule must not
        // carry over to it.
        EXPECT_EQ(tree.Rows({"ATTR_NAME_LU_CACHE_STATE"}, "CLI"), Lines{row});
    }
}

} // namespace
} // namespace StartupTest
