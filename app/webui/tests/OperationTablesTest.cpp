// The fixed tables of the operation lists: hints, exclusion sets and the
// controller-mode switches.
#include "app/webui/ControllerModeSwitches.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationExclusionSets.h"
#include "app/webui/OperationHints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WebUiTest {
namespace {

using Entries = std::vector<std::string>;

// compare cuts the range to the text's length, so a text shorter than the head simply compares
// unequal: "OP" does not start with "OPERATION_". An empty head matches any text.
bool StartsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

// Resets the shared state on both sides of each test. The hint test needs an empty registry at its
// start and fills it on the way, so neither an earlier test nor a later one may see the other's
// entries.
class OperationTables : public testing::Test {
protected:
    void SetUp() override { VWDOPL_PRIVATE::ResetOPLStateForTests(); }
    void TearDown() override { VWDOPL_PRIVATE::ResetOPLStateForTests(); }
};

// Sorts each row by how its hint is formed. Dropping "OPERATION_" turns
// OPERATION_WRITE_CREATE_ARRAY into STR_OP_HINT_WRITE_CREATE_ARRAY; dropping "OPERATION_WRITE_"
// turns OPERATION_WRITE_SET_POWER_MODE into STR_OP_HINT_SET_POWER_MODE. The rest are exceptions,
// and 52 + 24 + 6 gives the 82 rows.
TEST_F(OperationTables, HintsFollowTwoRulesWithSixExceptions)
{
    std::size_t count = 0;
    const VWDOPL::OperationHintRow* rows = VWDOPL::OperationHintRows(count);
    ASSERT_EQ(count, 82u);
    std::size_t withoutOperation = 0, withoutWrite = 0, other = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = rows[i].operation;
        const std::string hint = rows[i].hint;
        // substr throws when the id is shorter than the ten characters cut here, so each row needs
        // an id at least that long. In the second rule the prefix test runs first and guarantees
        // the 16 characters that are cut.
        if (hint == "STR_OP_HINT_" + id.substr(std::string("OPERATION_").size()))
            ++withoutOperation;
        else if (StartsWith(id, "OPERATION_WRITE_") && hint == "STR_OP_HINT_" + id.substr(16))
            ++withoutWrite;
        else
            ++other;
    }
    EXPECT_EQ(withoutOperation, 52u);
    EXPECT_EQ(withoutWrite, 24u);
    EXPECT_EQ(other, 6u);

    // Nothing before registration; afterwards the table, and nothing for an
    // id outside it however it is named.
    EXPECT_EQ(VWDOPL::LookupOperationHint("OPERATION_WRITE_CREATE_ARRAY"), "");
    VWDOPL::BuildOperationHintRegistry();
    EXPECT_EQ(VWDOPL::LookupOperationHint("OPERATION_WRITE_CREATE_ARRAY"), "STR_OP_HINT_WRITE_CREATE_ARRAY");
    EXPECT_EQ(VWDOPL::LookupOperationHint("OPERATION_READ_SSD_CACHE_STATS"), "STR_OP_HINT_READ_SSD_CACHE_STATS");
    EXPECT_EQ(VWDOPL::LookupOperationHint("OPERATION_WRITE_SET_POWER_MODE"), "STR_OP_HINT_SET_POWER_MODE");
    // Two of the exceptions: this hint says PORT where the id says PORTS, and the next one lacks
    // the HINT_ part. Deriving hints from ids would get both wrong.
    EXPECT_EQ(VWDOPL::LookupOperationHint("OPERATION_WRITE_SET_ALL_PORTS_MODE"), "STR_OP_HINT_WRITE_SET_ALL_PORT_MODE");
    EXPECT_EQ(VWDOPL::LookupOperationHint("OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS"),
              "STR_OP_MODIFY_SSD_CACHING_PARAMETERS");
    EXPECT_EQ(VWDOPL::LookupOperationHint("OPERATION_WRITE_CLONE_ARRAY"), "");
    EXPECT_EQ(VWDOPL::LookupOperationHint("STR_DELETE_SELECTED_ARRAYS"), "");
}

TEST_F(OperationTables, ExclusionSets)
{
    // The sizes are fixed along with samples of the contents, so adding or removing an id fails
    // here even if no sample below names it.
    const VWDOPL_PRIVATE::ExclusionSetSizes sizes = VWDOPL_PRIVATE::GetExclusionSetSizes();
    EXPECT_EQ(sizes.device, 11u);
    EXPECT_EQ(sizes.controller, 41u);
    EXPECT_EQ(sizes.array, 5u);

    using VWDOPL_PRIVATE::IsExcludedFromDeviceList;
    EXPECT_TRUE(IsExcludedFromDeviceList("OPERATION_WRITE_SET_SEP_ZONING", "TypeAssignedDrive"));
    EXPECT_FALSE(IsExcludedFromDeviceList("OPERATION_WRITE_ERASE_DRIVE", "TypeUnassignedDrive"));
    // Blink stays only on assigned drives and caching arrays.
    for (const char* type : {"TypePhysicalDrive", "TypeAssignedDrive", "TypeOrrinCacheArray"})
        EXPECT_FALSE(IsExcludedFromDeviceList("OPERATION_WRITE_DEVICE_BLINK", type)) << type;
    // The empty type counts as not being on the short list of exceptions, so blink is excluded for
    // it too.
    for (const char* type : {"TypeStorageEnclosure", "TypeUnassignedDrive", "TypeLogicalDrive", ""})
        EXPECT_TRUE(IsExcludedFromDeviceList("OPERATION_WRITE_DEVICE_BLINK", type)) << type;

    // These two are offered by every controller in the ControllerLists test and are missing from
    // its expected lists.
    EXPECT_TRUE(VWDOPL_PRIVATE::IsExcludedFromControllerList("OPERATION_WRITE_DEVICE_BLINK"));
    EXPECT_TRUE(VWDOPL_PRIVATE::IsExcludedFromControllerList("OPERATION_WRITE_CREATE_CACHING_ARRAY"));
    EXPECT_FALSE(VWDOPL_PRIVATE::IsExcludedFromControllerList("OPERATION_WRITE_CREATE_ARRAY"));
    EXPECT_TRUE(VWDOPL_PRIVATE::IsExcludedFromArrayList("OPERATION_WRITE_REFRESH_LOGICAL_DRIVES"));
    EXPECT_FALSE(VWDOPL_PRIVATE::IsExcludedFromArrayList("OPERATION_WRITE_DELETE_ARRAY"));
}

// In HBA or array mode the hba flag decides between the switch and its cancel form: HBA mode with
// the flag set offers the way back, without it the cancel. Mixed mode needs mixed set and hba
// clear, unknown mode needs both set, and then both switches appear, the array one first; the
// other combinations tested give nothing. The adapter flag only changes the names to the RAID
// forms.
TEST_F(OperationTables, ControllerModeSwitches)
{
    constexpr const char* kHba = "ATTR_VALUE_CONTROLLER_MODE_HBA";
    constexpr const char* kArray = "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY";
    constexpr const char* kMixed = "ATTR_VALUE_CONTROLLER_MODE_MIXED";
    constexpr const char* kUnknown = "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN";
    struct Case {
        const char* mode;
        bool hba, mixed, adapter;
        Entries entries;
    };
    const Case cases[] = {
        {kHba, true, false, false, {"OPERATION_WRITE_ENABLE_ORRINARRAY"}},
        {kHba, true, false, true, {"OPERATION_WRITE_ENABLE_RAID"}},
        {kHba, false, true, false, {"OPERATION_WRITE_ENABLE_ORRINARRAY_CANCEL"}},
        {kHba, false, false, true, {"OPERATION_WRITE_ENABLE_RAID_CANCEL"}},
        {kArray, false, false, false, {"OPERATION_WRITE_ENABLE_HBA"}},
        {kArray, false, false, true, {"OPERATION_WRITE_ENABLE_HBA_RAID"}},
        {kArray, true, false, false, {"OPERATION_WRITE_ENABLE_HBA_CANCEL"}},
        {kArray, true, true, true, {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL"}},
        {kMixed, false, true, false, {"OPERATION_WRITE_ENABLE_ORRINARRAY", "OPERATION_WRITE_ENABLE_HBA"}},
        {kMixed, false, true, true, {"OPERATION_WRITE_ENABLE_RAID", "OPERATION_WRITE_ENABLE_HBA_RAID"}},
        {kMixed, true, true, false, {}},
        {kMixed, false, false, true, {}},
        {kUnknown, true, true, false, {"OPERATION_WRITE_ENABLE_ORRINARRAY", "OPERATION_WRITE_ENABLE_HBA"}},
        {kUnknown, true, true, true, {"OPERATION_WRITE_ENABLE_RAID", "OPERATION_WRITE_ENABLE_HBA_RAID"}},
        {kUnknown, true, false, false, {}},
        {"ATTR_VALUE_CONTROLLER_MODE_OTHER", false, false, false, {"OPERATION_WRITE_SET_HBA_MODE"}},
        {"", true, true, true, {"OPERATION_WRITE_SET_HBA_MODE"}},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the message prints all four inputs to tell which one failed.
        EXPECT_EQ(VWDOPL_PRIVATE::ControllerModeSwitches({c.mode, c.hba, c.mixed, c.adapter}), c.entries)
            << c.mode << " hba " << c.hba << " mixed " << c.mixed << " adapter " << c.adapter;
    }

    // Each switch carries its value; other ids carry none.
    std::size_t enabling = 0, disabling = 0;
    for (const char* id : {"OPERATION_WRITE_ENABLE_ORRINARRAY", "OPERATION_WRITE_ENABLE_ORRINARRAY_CANCEL",
                           "OPERATION_WRITE_ENABLE_RAID", "OPERATION_WRITE_ENABLE_RAID_CANCEL",
                           "OPERATION_WRITE_ENABLE_HBA", "OPERATION_WRITE_ENABLE_HBA_CANCEL",
                           "OPERATION_WRITE_ENABLE_HBA_RAID", "OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL"}) {
        const std::string value = VWDOPL_PRIVATE::ModeSwitchValue(id);
        // An id with an empty or different value would raise neither counter, so four and four
        // together prove that all eight ids carry one of the two values.
        enabling += value == "ATTR_VALUE_HBA_MODE_ENABLE" ? 1 : 0;
        disabling += value == "ATTR_VALUE_HBA_MODE_DISABLE" ? 1 : 0;
    }
    EXPECT_EQ(enabling, 4u);
    EXPECT_EQ(disabling, 4u);
    // The counts would still hold if the two values were swapped, so one id of each kind fixes the
    // direction: going to RAID means disabling HBA mode.
    EXPECT_EQ(VWDOPL_PRIVATE::ModeSwitchValue("OPERATION_WRITE_ENABLE_HBA"), "ATTR_VALUE_HBA_MODE_ENABLE");
    EXPECT_EQ(VWDOPL_PRIVATE::ModeSwitchValue("OPERATION_WRITE_ENABLE_RAID"), "ATTR_VALUE_HBA_MODE_DISABLE");
    // The general operation stands for no particular direction, so it has no value of its own.
    EXPECT_EQ(VWDOPL_PRIVATE::ModeSwitchValue("OPERATION_WRITE_SET_HBA_MODE"), "");
}

} // namespace
} // namespace WebUiTest
