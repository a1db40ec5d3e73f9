// Array and logical-drive panes from hand-made devices: the capacity
// figures, the names by array and drive kind, and the cache statistics.
#include "app/webui/DeviceDetailSections.h"
#include "app/webui/OPLState.h"
#include "app/webui/tests/DetailSectionText.h"
#include "app/webui/tests/TestDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WebUiTest {
namespace {

using namespace VWDOPL_PRIVATE;

// An array below a controller, with `drives` data drives.
struct ArrayTree {
    explicit ArrayTree(int drives, Attributes attributes = {})
        : controller(MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER")),
          array(MakeTestDevice("ATTR_VALUE_TYPE_ARRAY", attributes)),
          holder(StartupTest::AttachInTree(controller, array))
    {
        // All drives go into one association, and it is attached after the loop even when drives
        // is 0. Such an array has an empty data drive list rather than no list.
        Core::DeviceAssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
        for (int i = 0; i < drives; ++i)
            data->AddDevice(MakeTestDevice(kDrive, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
        array->AddAssociation(data);
    }

    // holder is initialised from the two devices above it, and members are built in declaration
    // order, so it has to stay last. Moved up, it would hand AttachInTree two devices that are not
    // constructed yet.
    TestDevice controller;
    TestDevice array;
    Core::DevicePtr holder;
};

TEST(DeviceDetailSections, ArrayCapacityRowsByFreeAndUsedBlocks)
{
    struct Case {
        int drives;
        const char* nextOffset;
        const char* freeBlocks;
        const char* freeSpace; // FREE_SPACE and the STR_LESS_INFO row
        const char* freeDetail; // the detail row, or "<none>" below 32,130 blocks
        const char* used; // GUI_ARRAY_USED_SPACE, or "<none>" without used blocks
    };
    // The second and third rows sit on both sides of the 32,130 limit. 32129 free blocks and 1
    // used are 99.997 percent free, which prints as 100.0, while the single used block still earns
    // a used row of 0 MiB and 0.0 percent.
    const std::vector<Case> cases = {
        {3, "1000", "7000", "STR_MIB_PERCENT|3|70.0", "<none>", "STR_MIB_PERCENT|1|30.0"},
        {1, "0", "32130", "STR_MIB_PERCENT|15|100.0", "STR_MIB_PERCENT|15|100.0", "<none>"},
        {1, "1", "32129", "STR_MIB_PERCENT|15|100.0", "<none>", "STR_MIB_PERCENT|0|0.0"},
        // Neither used nor free blocks: 0 rather than a division by zero.
        {2, "0", "0", "STR_MIB_PERCENT|0|0.0", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        ArrayTree tree(c.drives,
                       {{"ATTR_NAME_NEXT_DATA_OFFSET", c.nextOffset}, {"ATTR_NAME_FREE_BLOCKS", c.freeBlocks}});
        const DetailSections sections = BuildArrayDetails(tree.array, 3);
        EXPECT_EQ(RowValue(sections, "L0", "FREE_SPACE"), c.freeSpace) << c.freeBlocks;
        EXPECT_EQ(RowValue(sections, "STR_LESS_INFO", "ATTR_NAME_FREE_BLOCKS"), c.freeSpace) << c.freeBlocks;
        EXPECT_EQ(RowValue(sections, "STR_ARRAY_DETAILS", "ATTR_NAME_FREE_BLOCKS"), c.freeDetail) << c.freeBlocks;
        EXPECT_EQ(RowValue(sections, "STR_ARRAY_DETAILS", "GUI_ARRAY_USED_SPACE"), c.used) << c.freeBlocks;
        EXPECT_EQ(RowValue(sections, "STR_LESS_INFO", "GUI_NUMBER_DRIVES"),
                  "STR_LPD_COUNT|0|" + std::to_string(c.drives));
    }
}

// A negative level builds nothing, level 2 stops after one section, and level 3 gives five. The
// names are compared as a list, so a section that moves fails the test just like one that goes
// missing.
TEST(DeviceDetailSections, LevelsChooseTheSections)
{
    ArrayTree tree(1);
    EXPECT_TRUE(BuildArrayDetails(tree.array, -1).empty());
    EXPECT_EQ(BuildArrayDetails(tree.array, 2).size(), 1u);
    const DetailSections full = BuildArrayDetails(tree.array, 3);
    std::vector<std::string> names;
    for (const DetailSection& section : full)
        names.push_back(section.name);
    EXPECT_EQ(names, (std::vector<std::string>{"L0", "STR_ARRAY_DETAILS", "STR_PHYSICAL_DRIVES", "STR_DEVICE_PATH",
                                               "STR_LESS_INFO"}));
    EXPECT_EQ(full.front().rows.front().first, "LABEL");
    // Without an interface the array is drawn as SAS.
    EXPECT_EQ(RowValue(full, "L0", "ICON"), "ICON_SAS_ARRAY");
    EXPECT_EQ(RowValue(full, "L0", "DEVICE_INTERFACE"), "");
}

// The name is a text key followed by the array label and a count, as in
// STR_ARRAY_NAME_WITH_SPARE|B|1. Spares switch the key for a data array; the backup and cache rows
// also set spares to true and still expect the key of their type.
TEST(DeviceDetailSections, ArrayNameByKind)
{
    struct Case {
        const char* arrayType;
        bool spares;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"ATTR_VALUE_ARRAY_TYPE_DATA", false, "STR_ARRAY_NAME"},
        {"ATTR_VALUE_ARRAY_TYPE_DATA", true, "STR_ARRAY_NAME_WITH_SPARE"},
        {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP", true, "STR_SPLIT_MIRROR_SET_BACKUP_ARRAY_NAME"},
        {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", false, "STR_SPLIT_MIRROR_SET_BACKUP_ARRAY_NAME"},
        {"ATTR_VALUE_ARRAY_TYPE_CACHE", true, "STR_CACHE_ARRAY_NAME"},
    };
    for (const Case& c : cases) {
        ArrayTree tree(1, {{"ATTR_NAME_ARRAY_TYPE", c.arrayType}, {"ATTR_NAME_ARRAY_LABEL", "B"}});
        // This one logical drive is the 1 at the end of the expected name.
        // LogicalDriveLabelsAndRaidRows expects 1 as well for an array with four data drives, so
        // the count is not that of the data drives.
        tree.array->AddChild(MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        if (c.spares)
            Associate(tree.array, "ASSOCIATION_SPARE_DRIVE", {MakeTestDevice(kDrive)});
        EXPECT_EQ(ArrayDisplayName(tree.array), std::string(c.key) + "|B|1") << c.arrayType;
    }
}

// A failed drive stays in the data drive association, yet its row goes to STR_FAILED_DRIVES.
// STR_PHYSICAL_DRIVES is still written, with no rows.
TEST(DeviceDetailSections, FailedDrivesListedLastWithTheirSpares)
{
    // No ready-made drives, so the failed one is the array's only data drive and the row counts
    // below are exact.
    ArrayTree tree(0);
    TestDevice failed = MakeTestDevice(kDrive, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
    Associate(tree.array, "ASSOCIATION_DATA_DRIVE", {failed});
    Associate(tree.array, "ASSOCIATION_SPARE_DRIVE", {MakeTestDevice(kDrive)});
    const DetailSections sections = BuildArrayDetails(tree.array, 3);
    std::vector<std::string> names;
    for (const DetailSection& section : sections)
        names.push_back(section.name);
    EXPECT_EQ(names, (std::vector<std::string>{"L0", "STR_ARRAY_DETAILS", "STR_PHYSICAL_DRIVES", "STR_SPARE_DRIVES",
                                               "STR_FAILED_DRIVES", "STR_DEVICE_PATH", "STR_LESS_INFO"}));
    EXPECT_TRUE(FindSection(sections, "STR_PHYSICAL_DRIVES")->rows.empty());
    EXPECT_EQ(FindSection(sections, "STR_FAILED_DRIVES")->rows.size(), 1u);
}

TEST(DeviceDetailSections, LogicalDriveLabelsAndRaidRows)
{
    struct Case {
        AttributeList attributes;
        const char* label;
        const char* raidLevel; // "<none>" for a cache volume
    };
    // The label shows the drive number plus one, and a missing number counts as 0: "2" gives 3 and
    // no attribute gives 1. A cache volume takes ATTR_NAME_PRIMARY_LUN instead, so "4" gives 5 and
    // a missing one gives a question mark. For "-2" the sum is -1, which is 65535 as an unsigned
    // 16-bit number.
    const std::vector<Case> cases = {
        {{{"ATTR_NAME_DRIVE_NUMBER", "0"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}},
         "STR_LDRIVE_NAME|1",
         "ATTR_VALUE_RAID_5"},
        {{}, "STR_LDRIVE_NAME|1", ""},
        {{{"ATTR_NAME_DRIVE_NUMBER", "2"},
          {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
         "STR_BACKUP_LDRIVE_NAME|3",
         ""},
        {{{"ATTR_NAME_DRIVE_NUMBER", "1"},
          {"ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}},
         "STR_CACHED_LDRIVE_NAME|2",
         ""},
        {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}},
         "STR_ACTIVE_CACHE_LDRIVE_NAME|?",
         "<none>"},
        {{{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"}, {"ATTR_NAME_PRIMARY_LUN", "4"}},
         "STR_ACTIVE_CACHE_LDRIVE_NAME|5",
         "<none>"},
        // -1 + 1 wraps in 16 bits like the controller's numbering.
        {{{"ATTR_NAME_DRIVE_NUMBER", "-2"}}, "STR_LDRIVE_NAME|65535", ""},
    };
    for (const Case& c : cases) {
        const DetailSections sections =
            BuildLogicalDriveDetails(MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", c.attributes), 0);
        EXPECT_EQ(RowValue(sections, "L0", "LABEL"), c.label);
        EXPECT_EQ(RowValue(sections, "L0", "RAID_LEVEL"), c.raidLevel) << c.label;
    }

    ArrayTree tree(4);
    TestDevice raid50 = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_50"},
                                                                         {"ATTR_NAME_PARITY_GROUP_COUNT", "2"}});
    // The drive has to hang below the array before the sections are built, since the last device
    // path row is taken from that array.
    tree.array->AddChild(raid50);
    const DetailSections sections = BuildLogicalDriveDetails(raid50, 3);
    EXPECT_EQ(RowValue(sections, "STR_LOGICAL_DRIVE_DETAILS", "ATTR_NAME_RAID"),
              "STR_RAID_WITH_NPG|ATTR_VALUE_RAID_50|2");
    EXPECT_NE(FindSection(sections, "STR_PARITY_GROUPS"), nullptr);
    // The array has no label, so nothing stands between the first two bars. The 1 is its single
    // logical drive, and the row adds the array's unique id, which ArrayDisplayName leaves out.
    EXPECT_EQ(FindSection(sections, "STR_DEVICE_PATH")->rows.back().first,
              "STR_ARRAY_NAME|" + std::string() + "|1|" + UniqueIdOf(tree.array));
}

TEST(DeviceDetailSections, RequestedWritePolicyShownOnlyWhenItDiffers)
{
    // The two attributes spell the same policy differently, with and without REQUESTED in the
    // value, so a plain string comparison would call them different in both cases. The first pair
    // must count as equal and hide the row.
    for (const auto& [requested, shown] :
         std::vector<std::pair<const char*, bool>>{{"ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK", false},
                                                   {"ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH", true}}) {
        TestDevice cache = MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                                          {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
                                           {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
                                           {"ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED", requested}});
        const DetailSections sections = BuildLogicalDriveDetails(cache, 3);
        EXPECT_EQ(RowValue(sections, "STR_ORRINCACHE_DETAILS", "ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED") != "<none>",
                  shown)
            << requested;
        // The statistics read is not offered: no statistics section.
        EXPECT_EQ(FindSection(sections, "STR_ORRINCACHE_STATS"), nullptr);
    }
}

// A cache volume whose statistics read answers fixed counters.
class StatisticsDevice : public StartupTest::StatusTestDevice {
public:
    explicit StatisticsDevice(Attributes answer) : answer_(answer) {}
    bool HasOperation(const std::string& name) override { return name == "OPERATION_READ_SSD_CACHE_STATS"; }
    // PerformOperation ignores its argument, so an empty pointer can stand for the operation.
    Core::DeviceOperationPtr GetOperation(const std::string&) override { return Core::DeviceOperationPtr(); }
    Core::OperationReturn PerformOperation(Core::DeviceOperationPtr) override
    {
        Core::OperationReturn answer;
        for (const auto& [name, value] : answer_)
            answer.SetAttribute(Core::NamedAttribute(name, value));
        return answer;
    }

private:
    // The names are kept as bare pointers and must outlive the device, which string literals do;
    // the values are copied.
    std::vector<std::pair<const char*, std::string>> answer_;
};

// A hit rate is rounded to a whole number and gets a percent sign, so 87.5 becomes 88%. The write
// hit rate is missing from the answer and still gets a row, with a bare 0; the hit count is passed
// on as it is.
TEST(DeviceDetailSections, CacheStatisticsRoundHitRates)
{
    Common::shared_ptr<StatisticsDevice> device(
        new StatisticsDevice({{"ATTR_NAME_READ_CACHE_HITS", "7"}, {"ATTR_NAME_READ_CACHE_HIT_RATE", "87.5"}}));
    DetailSection section;
    ASSERT_TRUE(BuildSsdCacheStatistics(device, section));
    EXPECT_EQ(section.rows,
              (std::vector<std::pair<std::string, std::string>>{{"ATTR_NAME_READ_CACHE_HITS", "7"},
                                                                {"ATTR_NAME_READ_CACHE_HIT_RATE", "88%"},
                                                                {"ATTR_NAME_WRITE_CACHE_HIT_RATE", "0"}}));

    // Without the read operation the function returns false, and the section passed in must stay
    // empty.
    DetailSection none;
    EXPECT_FALSE(BuildSsdCacheStatistics(MakeTestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE"), none));
    EXPECT_TRUE(none.rows.empty());
}

} // namespace
} // namespace WebUiTest
