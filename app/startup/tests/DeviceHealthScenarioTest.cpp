// Names and health of every device of a simulated machine after a full
// reenumeration: a failed data drive, a logical drive under recovery, a
// failed adapter and a controller whose only notices are informational.
#include "app/startup/DeviceDisplayNames.h"
#include "app/startup/DeviceHealth.h"
#include "app/startup/tests/SimulatedStartupFixture.h"
#include "platform/sim/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace StartupTest {
namespace {

// The name a device shows, by its kind; empty for kinds that have none.
std::string DisplayName(const Core::DevicePtr& device)
{
    // The type is compared as a whole string, so ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER does not
    // pass for an array controller and gets the empty name.
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" || type == "ATTR_VALUE_TYPE_HBA")
        return VWDCOMMON::MakeControllerName(device);
    if (type == "ATTR_VALUE_TYPE_ARRAY")
        return VWDCOMMON::MakeArrayName(device);
    if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        return VWDCOMMON::MakeEnclosureName(device);
    // The three drive kinds share one function, which words the kind itself ("Physical Drive",
    // "Physical Drive 4Kn", "Tape Drive").
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ||
        type == "ATTR_VALUE_TYPE_TAPE_DRIVE")
        return VWDCOMMON::MakePhysicalDriveName(device);
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        return VWDCOMMON::MakeLogicalDriveName(device);
    if (type == "ATTR_VALUE_TYPE_SEP")
        return VWDCOMMON::MakeSEPName(device);
    // Walk relies on the empty string to fall back to type and unique id.
    return "";
}

// What the walk records for one device: its type, the health text from the triple, and the keys of
// its status messages in the order the rules added them.
struct Seen {
    std::string type;
    std::string health;
    std::vector<std::string> keys;
};

// Walk goes depth first through the device tree and files every device below the starting one
// under its display name, so the test can look devices up by the text a user would see. The
// starting device itself is not recorded.
class DeviceHealthScenario : public SimulatedStartup {
protected:
    // Every device below `device`, by display name (type and unique id for
    // the kinds without a name).
    void Walk(const Core::DevicePtr& device, std::map<std::string, Seen>& seen)
    {
        for (const Core::DevicePtr& child : device->ChildrenSnapshot()) {
            // The unique id has two uses below: it completes the fallback name, and it is the
            // identifier handed to the status rules.
            const std::string id = child->GetValueFor("ATTR_NAME_UNIQUE_ID");
            std::string name = DisplayName(child);
            if (name.empty())
                name = child->GetValueFor("ATTR_NAME_TYPE") + " " + id;
            // operator[] creates an empty entry for a new name. A type that is already filled in
            // therefore means an earlier device had the same name; without the check that follows,
            // the later device would silently overwrite its type and health and add to its keys.
            Seen& entry = seen[name];
            EXPECT_TRUE(entry.type.empty()) << "two devices named " << name;
            entry.type = child->GetValueFor("ATTR_NAME_TYPE");

            std::vector<std::string> triple;
            for (const auto& text : VWDCOMMON::GetDeviceHealth(child))
                triple.push_back(text.second);
            EXPECT_EQ(triple.size(), 3u) << name;
            // The size is only expected above, not asserted, so this guard keeps the indexing in
            // bounds when the triple is short. The health then stays empty and the later
            // comparison fails as well.
            if (triple.size() == 3) {
                EXPECT_EQ(triple[0], "NA") << name;
                EXPECT_EQ(triple[1], triple[2]) << name;
                entry.health = triple[1];
            }
            // A new set for each device, so keys and counts of one device cannot show up under
            // another.
            VWDCOMMON::StatusMessageSet set;
            VWDCOMMON::BuildDeviceStatusMessages(id, child, set);
            for (const auto& message : set.messages)
                entry.keys.push_back(message.second.key);
            Walk(child, seen);
        }
    }
};

TEST_F(DeviceHealthScenario, FailuresReachTheirDevicesOnly)
{
    // The scenario is made by editing the text of the default machine, so everything not edited
    // keeps its default state and serves as the healthy comparison.
    std::string machine = SimTest::ReadFile(Sim::DefaultMachinePath());
    // Each pair is a text to find and its replacement. The find texts must match the machine file
    // character by character, blanks included. The first one stops before the closing brace so
    // that "failed" lands inside the same drive object, and the last one puts the failed adapter
    // ahead of the existing ones.
    const std::vector<std::pair<std::string, std::string>> edits = {
        {R"({"index": 1, "box": 1, "bay": 2, "sizeGiB": 1200, "rpm": 10000)",
         R"({"index": 1, "box": 1, "bay": 2, "sizeGiB": 1200, "rpm": 10000, "failed": true)"},
        {R"("label": "Logs"})", R"("label": "Logs", "status": "recovering"})"},
        // Power-mode notices only: the mode and a drive were changed.
        {R"("powerWarnings": "00000002")", R"("powerWarnings": "0000000C")"},
        {R"("adapters": [)",
         R"("adapters": [{"id": "bad", "status": "failed", "failureCode": 26, "pci": {"bus": 99},
                         "controller": {"model": "MARROK"}},)"},
    };
    for (const auto& [from, to] : edits) {
        // Only the first occurrence is replaced, so a find text has to be specific enough to hit
        // the intended object first. The assertion below stops the test when a text is not found;
        // otherwise the machine would start without that fault and the later mismatches would be
        // hard to explain.
        const std::size_t at = machine.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        machine.replace(at, from.size(), to);
    }
    // All edits have to be in the text before the start, and the walk needs the device tree that
    // exists after it.
    StartMachine(machine);
    std::map<std::string, Seen> seen;
    Walk(root_, seen);

    using Keys = std::vector<std::string>;
    // One failed drive shows up three times: on the drive itself, on SAS Array A, and as interim
    // recovery on Logical Drive 1. Its neighbour in bay 1 and the other arrays must stay at
    // STATUS_INFO. Slot 1 shows that a controller can carry messages and still be STATUS_INFO.
    // Devices not listed here are not compared by this table.
    const std::map<std::string, std::pair<std::string, Keys>> expected = {
        {"Physical Drive (1.2 TB SAS HDD) 1I:1:2", {"STATUS_FAIL", {"STR_MSG_PDRIVE_FAILED"}}},
        {"SAS Array A", {"STATUS_FAIL", {"STR_MSG_ARRAY_HAS_FAILED_PHYSICAL_DRIVE"}}},
        {"Logical Drive 1", {"STATUS_WARN", {"STR_MSG_LDRIVE_INTERIM_RECOVERY"}}},
        {"Logical Drive 4", {"STATUS_WARN", {"STR_MSG_LDRIVE_RECOVERING"}}},
        {"Logical Drive 5", {"STATUS_INFO", {}}},
        {"Orrin Array C110-8i in slot 1",
         {"STATUS_INFO",
          {"STR_MSG_CONTROLLER_ENABLED_FOR_ORRINCACHE", "STR_WARNING_POWER_MODE_CHANGED_MODE",
           "STR_WARNING_POWER_MODE_CHANGED_DRIVE"}}},
        {"Orrin Array V100-4i in slot 2", {"STATUS_INFO", {}}},
        {"Physical Drive (1.2 TB SAS HDD) 1I:1:1", {"STATUS_INFO", {}}},
        {"SAS Array B", {"STATUS_INFO", {}}},
        {"SATA SSD OrrinCache Array C", {"STATUS_INFO", {}}},
        {"Orrin Host Bus Adapter J17-8i", {"STATUS_INFO", {}}},
        {"Orrin 8 SFF Drive Backplane at Port 1I : Box 1", {"STATUS_INFO", {}}},
    };
    for (const auto& [name, want] : expected) {
        // The count must be checked before the lookups, because seen[name] would insert an empty
        // entry for a missing device and hide the real cause.
        ASSERT_EQ(seen.count(name), 1u) << name;
        EXPECT_EQ(seen[name].health, want.first) << name;
        EXPECT_EQ(seen[name].keys, want.second) << name;
    }

    // The failed adapter is fatal with its lockup code; every device of a
    // kind with a name has one.
    std::set<std::string> fatal;
    // Unlike the table above, this loop covers every device found, so a fatal device that nobody
    // expected is caught too.
    for (const auto& [name, entry] : seen) {
        if (entry.health == "STATUS_FATAL")
            fatal.insert(entry.type + " " + (entry.keys.empty() ? "" : entry.keys.front()));
        // rfind with position 0 returns 0 only when the name starts with the text. Fallback names
        // start with the type, so a match means a kind that should have a display name got none.
        // The blank that ends the two drive prefixes keeps longer types such as
        // ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN from matching.
        EXPECT_NE(name.rfind("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", 0), 0u) << name;
        EXPECT_NE(name.rfind("ATTR_VALUE_TYPE_PHYSICAL_DRIVE ", 0), 0u) << name;
        EXPECT_NE(name.rfind("ATTR_VALUE_TYPE_LOGICAL_DRIVE ", 0), 0u) << name;
    }
    // The failure code 26 from the edit is 1A in hexadecimal, padded to four digits and followed
    // by "h". Comparing the whole set fails both when the adapter is not fatal and when a
    // different fatal entry appears.
    EXPECT_EQ(fatal, (std::set<std::string>{
                         "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|001Ah"}));
}

} // namespace
} // namespace StartupTest
