// Every row of every status rule table fires on its own condition and not on
// another value; the tables keep their sizes.
#include "app/startup/DeviceHealth.h"
#include "app/startup/StatusRule.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartupTest {
namespace {

using VWDCOMMON::RuleGuard;
using VWDCOMMON::StatusRule;

struct Table {
    const char* name;
    VWDCOMMON::StatusRules rules;
    const char* type; // the device type that selects the table
    const char* identifier; // the identifier passed in
    std::size_t rows;
};

std::vector<Table> Tables()
{
    return {
        {"C", VWDCOMMON::ControllerStatusRules(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c1", 36},
        {"C-S", VWDCOMMON::ControllerCacheStateRules(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c1", 25},
        {"C-R", VWDCOMMON::ControllerRedundancyRules(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c1", 10},
        {"C-D", VWDCOMMON::ControllerDisabledConfigRules(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c1", 11},
        {"E", VWDCOMMON::EncryptionViewStatusRules(), "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c1:EM", 24},
        {"A", VWDCOMMON::ArrayStatusRules(), "ATTR_VALUE_TYPE_ARRAY", "a1", 10},
        {"L", VWDCOMMON::LogicalDriveStatusRules(), "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l1", 54},
        {"P", VWDCOMMON::PhysicalDriveStatusRules(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "p1", 35},
        {"S", VWDCOMMON::EnclosureStatusRules(), "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "s1", 4},
        {"T", VWDCOMMON::TapeDriveStatusRules(), "ATTR_VALUE_TYPE_TAPE_DRIVE", "t1", 1},
        {"F", VWDCOMMON::FailedControllerStatusRules(), "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "f1", 1},
    };
}

bool IsInclude(const StatusRule& rule)
{
    return rule.guard == RuleGuard::CacheStateTable || rule.guard == RuleGuard::RedundancyTable ||
           rule.guard == RuleGuard::DisabledConfigTable;
}

// Whether a message with the row's key, level and id was raised.
bool Raised(const VWDCOMMON::StatusMessageSet& set, const StatusRule& rule, int level)
{
    for (const auto& entry : set.messages) {
        if (entry.second.key == rule.key && entry.second.level == level && entry.second.messageId == rule.id)
            return true;
    }
    return false;
}

// What the guard needs beyond the row's own attributes, on the firing side.
void SatisfyGuard(StatusTestDevice& device, const StatusRule& rule)
{
    switch (rule.guard) {
    case RuleGuard::AfterCacheProblem:
        device.Set("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM");
        break;
    case RuleGuard::AdapterIsHba:
        device.Set("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
        break;
    case RuleGuard::CacheDeleteWriteback:
        device.WithholdOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
                                 "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
        break;
    case RuleGuard::CacheDeleteUnsupportedSsdCaching:
        device.WithholdOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
                                 "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING");
        break;
    case RuleGuard::NotCacheCachedLunNotLast:
        device.WithholdOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE",
                                 "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY");
        break;
    default:
        break;
    }
}

VWDCOMMON::StatusMessageSet Evaluate(const Table& table, const StatusRule& rule, bool firing)
{
    Common::shared_ptr<StatusTestDevice> device = MakeDevice(table.type);
    const bool numberRow = rule.guard == RuleGuard::NonZero16 || rule.guard == RuleGuard::NonZeroInt;
    if (rule.attribute != nullptr && rule.value != nullptr)
        device->Set(rule.attribute, firing ? rule.value : "ATTR_VALUE_SOMETHING_ELSE");
    else if (numberRow)
        device->Set(rule.attribute, firing ? "1" : "0");
    if (rule.attribute2 != nullptr)
        device->Set(rule.attribute2, rule.value2);
    if (firing)
        SatisfyGuard(*device, rule);
    // The alignment row reads the parent array's alignment: 512 blocks.
    Common::shared_ptr<StatusTestDevice> array = MakeDevice("ATTR_VALUE_TYPE_ARRAY");
    Core::DevicePtr holder;
    if (rule.guard == RuleGuard::NotCacheUnaligned) {
        array->Set("ATTR_NAME_ALIGNMENT_SIZE", "262144");
        holder = AttachInTree(array, device);
        device->Set(rule.attribute, firing ? "1000" : "1024");
    }
    VWDCOMMON::StatusMessageSet set;
    VWDCOMMON::BuildDeviceStatusMessages(table.identifier, device, set);
    return set;
}

TEST(StatusRuleTables, SizesAndNonArrayRows)
{
    for (const Table& table : Tables())
        EXPECT_EQ(table.rules.size(), table.rows) << table.name;
    // Table C holds 33 rows of its own and the places of its three sub-tables.
    std::size_t includes = 0;
    for (const StatusRule& rule : VWDCOMMON::ControllerStatusRules())
        includes += IsInclude(rule) ? 1 : 0;
    EXPECT_EQ(includes, 3u);

    const std::vector<int> nonArrayIds = {274, 341, 342, 276, 277, 278, 279, 280};
    std::vector<int> ids;
    for (std::size_t row : VWDCOMMON::NonArrayDriveStatusRows())
        ids.push_back(VWDCOMMON::PhysicalDriveStatusRules()[row].id);
    EXPECT_EQ(ids, nonArrayIds);
}

TEST(StatusRuleTables, SomeRowsAsWritten)
{
    const StatusRule& first = VWDCOMMON::ControllerStatusRules()[0];
    EXPECT_STREQ(first.key, "STR_MSG_CONTROLLER_ENABLED_FOR_ORRINCACHE");
    EXPECT_EQ(first.id, 813);
    const StatusRule& predictive = VWDCOMMON::PhysicalDriveStatusRules()[7];
    EXPECT_STREQ(predictive.key, "STR_MSG_PREDICITIVE_FAILURE");
    EXPECT_EQ(predictive.level, 1);
    const StatusRule& tape = VWDCOMMON::TapeDriveStatusRules()[0];
    EXPECT_STREQ(tape.key, "STR_MSG_PREDICITIVE_FAILURE");
    EXPECT_EQ(tape.level, 0);
    EXPECT_EQ(tape.id, 344);
    const StatusRule& lastEncryption = VWDCOMMON::EncryptionViewStatusRules()[23];
    EXPECT_EQ(lastEncryption.id, 925);
}

TEST(StatusRuleTables, EveryRowFiresOnItsConditionOnly)
{
    for (const Table& table : Tables()) {
        for (std::size_t row = 0; row < table.rules.size(); ++row) {
            const StatusRule& rule = table.rules[row];
            if (IsInclude(rule) || rule.keyForm != VWDCOMMON::KeyForm::AsGiven)
                continue;
            SCOPED_TRACE(std::string(table.name) + " row " + std::to_string(row + 1) + " " + rule.key);
            const int level = rule.level == VWDCOMMON::EraseLevel ? 1 : rule.level;
            EXPECT_TRUE(Raised(Evaluate(table, rule, true), rule, level));
            EXPECT_FALSE(Raised(Evaluate(table, rule, false), rule, level));
        }
    }
}

// The mended encryption-off row tests the value the logical drive read
// writes.
TEST(StatusRuleTables, EncryptionOffRowUsesTheLogicalDriveValue)
{
    Common::shared_ptr<StatusTestDevice> drive = MakeDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    drive->Set("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF");
    VWDCOMMON::StatusMessageSet set;
    VWDCOMMON::BuildDeviceStatusMessages("l", drive, set);
    ASSERT_EQ(set.messages.Size(), 1u);
    EXPECT_EQ(set.messages[0].key, "STR_MSG_DRIVE_ENCRYPTION_OFF");
    EXPECT_EQ(set.messages[0].messageId, 933);
    EXPECT_EQ(set.messages[0].level, 0);
}

} // namespace
} // namespace StartupTest
