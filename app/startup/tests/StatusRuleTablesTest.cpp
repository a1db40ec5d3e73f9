// Every row of every status rule table is the one written down in
// data/status_rules.txt (key, level, id and the attributes it tests), in its
// place, and fires on the tests written there and not on another value; the
// tables keep their sizes.
#include "app/startup/DeviceHealth.h"
#include "app/startup/StatusRule.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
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

// The sub-table a row stands for, or "" for a row of its own.
std::string IncludedTable(const StatusRule& rule)
{
    switch (rule.guard) {
    case RuleGuard::CacheStateTable:
        return "C-S";
    case RuleGuard::RedundancyTable:
        return "C-R";
    case RuleGuard::DisabledConfigTable:
        return "C-D";
    default:
        return "";
    }
}

// One line of data/status_rules.txt.
struct WrittenRow {
    std::string table;
    std::string included; // the sub-table whose rows stand here, else ""
    std::string key; // as raised
    std::string level; // a number, or "E" for the erase level
    int id = 0;
    std::vector<std::pair<std::string, std::string>> tests; // NAME=VALUE, with their prefixes
    int line = 0;

    std::string RowKey() const { return key.substr(0, key.find('|')); }
    // The level raised on a device without a drive type: the erase level is 1 there.
    int RaisedLevel() const { return level == "E" ? 1 : std::stoi(level); }
};

std::vector<WrittenRow> ReadWrittenRows()
{
    std::vector<WrittenRow> rows;
    std::ifstream in("data/status_rules.txt");
    EXPECT_TRUE(in.is_open()) << "data/status_rules.txt";
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream fields(text);
        WrittenRow row;
        row.line = line;
        std::string second;
        fields >> row.table >> second;
        if (second == "include") {
            fields >> row.included;
        } else {
            row.key = second;
            fields >> row.level >> row.id;
            for (std::string test; fields >> test;) {
                const std::size_t equals = test.find('=');
                EXPECT_NE(equals, std::string::npos) << "line " << line << ": " << test;
                row.tests.emplace_back(test.substr(0, equals), test.substr(equals + 1));
            }
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<WrittenRow> RowsOf(const std::vector<WrittenRow>& rows, const std::string& table)
{
    std::vector<WrittenRow> own;
    for (const WrittenRow& row : rows)
        if (row.table == table)
            own.push_back(row);
    return own;
}

// Whether a message with that key, level and id was raised.
bool Raised(const VWDCOMMON::StatusMessageSet& set, const std::string& key, int level, int id)
{
    for (const auto& entry : set.messages) {
        if (entry.second.key == key && entry.second.level == level && entry.second.messageId == id)
            return true;
    }
    return false;
}

// The messages of a device of the table's type that passes the row's tests;
// or, with `firing` false, the same device with another value in the row's
// own (first) test.
VWDCOMMON::StatusMessageSet Evaluate(const Table& table, const WrittenRow& row, bool firing)
{
    static const std::string parentPrefix = "parent:";
    static const std::string withheldPrefix = "withheld:";
    Common::shared_ptr<StatusTestDevice> device = MakeDevice(table.type);
    Common::shared_ptr<StatusTestDevice> parent = MakeDevice("ATTR_VALUE_TYPE_ARRAY");
    Core::DevicePtr holder;
    for (std::size_t i = 0; i < row.tests.size(); ++i) {
        const auto& [name, written] = row.tests[i];
        const std::string value = (i == 0 && !firing) ? "ATTR_VALUE_SOMETHING_ELSE" : written;
        if (name.starts_with(parentPrefix)) {
            parent->Set(name.substr(parentPrefix.size()).c_str(), value);
            if (!holder)
                holder = AttachInTree(parent, device);
        } else if (name.starts_with(withheldPrefix)) {
            device->WithholdOperation(name.substr(withheldPrefix.size()), written.c_str());
        } else {
            device->Set(name.c_str(), value);
        }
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

// Each row of the code, in order, against the written one: the same key,
// level and id, and the attributes it tests are among the written tests,
// its own first.
TEST(StatusRuleTables, EveryRowIsTheWrittenOne)
{
    const std::vector<WrittenRow> written = ReadWrittenRows();
    for (const Table& table : Tables()) {
        const std::vector<WrittenRow> rows = RowsOf(written, table.name);
        EXPECT_EQ(rows.size(), table.rules.size()) << table.name;
        for (std::size_t i = 0; i < std::min(rows.size(), table.rules.size()); ++i) {
            const StatusRule& rule = table.rules[i];
            const WrittenRow& row = rows[i];
            SCOPED_TRACE(std::string(table.name) + " row " + std::to_string(i + 1) + ", line " +
                         std::to_string(row.line));
            EXPECT_EQ(IncludedTable(rule), row.included);
            if (!row.included.empty())
                continue;
            EXPECT_EQ(rule.key, row.RowKey());
            EXPECT_EQ(rule.level, row.level == "E" ? VWDCOMMON::EraseLevel : std::stoi(row.level));
            EXPECT_EQ(rule.id, row.id);
            if (rule.attribute == nullptr) {
                EXPECT_TRUE(row.tests.empty());
                continue;
            }
            ASSERT_FALSE(row.tests.empty());
            EXPECT_EQ(rule.attribute, row.tests[0].first);
            if (rule.value != nullptr) {
                EXPECT_EQ(rule.value, row.tests[0].second);
            }
            if (rule.attribute2 != nullptr) {
                const std::pair<std::string, std::string> second(rule.attribute2, rule.value2);
                EXPECT_NE(std::find(row.tests.begin(), row.tests.end(), second), row.tests.end())
                    << rule.attribute2 << "=" << rule.value2;
            }
        }
    }
}

TEST(StatusRuleTables, EveryWrittenRowFiresOnItsTestsOnly)
{
    std::map<std::string, Table> tables;
    for (const Table& table : Tables())
        tables.emplace(table.name, table);
    const std::vector<WrittenRow> written = ReadWrittenRows();
    ASSERT_FALSE(written.empty());
    for (const WrittenRow& row : written) {
        if (!row.included.empty())
            continue;
        SCOPED_TRACE("line " + std::to_string(row.line) + " " + row.key);
        ASSERT_EQ(tables.count(row.table), 1u) << row.table;
        const Table& table = tables.at(row.table);
        EXPECT_TRUE(Raised(Evaluate(table, row, true), row.key, row.RaisedLevel(), row.id));
        if (!row.tests.empty()) {
            EXPECT_FALSE(Raised(Evaluate(table, row, false), row.key, row.RaisedLevel(), row.id));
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
