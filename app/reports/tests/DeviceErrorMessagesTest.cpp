// The error-message rule tables row by row (each row fires on its own
// attributes and not on a near miss, a chain stops at its first row,
// independent rows all fire together), the conditions no attribute test
// states, and the consolidated report's order on hand-made devices.
#include "app/reports/DeviceErrorMessages.h"
#include "app/reports/ErrorReport.h"
#include "app/reports/ErrorRules.h"
#include "app/startup/tests/StatusTestDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace VWDRPL_PRIVATE::ErrorMessageTests {
namespace {

using StartupTest::MakeDevice;
using Messages = Common::map<std::string, std::string>;
using TestDevice = Common::shared_ptr<StartupTest::StatusTestDevice>;

constexpr const char* kController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
constexpr const char* kDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

// Ties a device type to the rule groups that should apply to it, so that the table tests can build
// a matching device for each group.
struct Kind {
    const char* type;
    ErrorRuleGroups groups;
};

// The table-driven tests below walk this list and nothing else. A device type with rules of its
// own has to be added here, or its rows are never tried.
std::vector<Kind> Kinds()
{
    return {{kController, ControllerErrorRules()},
            {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", EnclosureErrorRules()},
            {"ATTR_VALUE_TYPE_ARRAY", ArrayErrorRules()},
            {kLogicalDrive, LogicalDriveErrorRules()},
            {kDrive, PhysicalDriveErrorRules()}};
}

// Turns a rule's severity into the word that the message map stores as its value. Info is returned
// after the switch, so the function has a result on every path, and the absence of a default lets
// a compiler point out an enumerator added later.
const char* SeverityWord(ErrorSeverity severity)
{
    switch (severity) {
    case ErrorSeverity::Critical:
        return kSeverityCritical;
    case ErrorSeverity::Warning:
        return kSeverityWarning;
    case ErrorSeverity::Info:
        break;
    }
    return kSeverityInfo;
}

// Sets what the test asks for; false when the device already holds the
// attribute with another text. A presence test keeps a text already set.
bool Apply(const TestDevice& device, const AttributeTest& test, bool reversed = false)
{
    // A test without an attribute asks for nothing and so counts as met. This lets callers pass an
    // unused second test or an empty precondition without checking it first.
    if (test.attribute == nullptr)
        return true;
    const bool present = device->HasAttribute(test.attribute);
    // Keeping a text already set matters when several rows share a device: overwriting it with
    // "present" would undo an exact value that an earlier row relies on.
    if (test.value == nullptr && !reversed) {
        if (!present)
            device->Set(test.attribute, "present");
        return true;
    }
    // A reversed test holds when the attribute is there with a different value, so "A" becomes
    // "AX". A reversed test must name a value, because a std::string cannot be built from a null
    // pointer.
    const std::string wanted = reversed ? std::string(test.value) + "X" : std::string(test.value);
    // A clash leaves the attribute as it was, so rows applied earlier still hold. Finding the
    // wanted text already in place is no clash.
    if (present && device->GetValueFor(test.attribute) != wanted)
        return false;
    device->Set(test.attribute, wanted);
    return true;
}

// Adds the attributes a row needs; false when they clash with those set.
bool ApplyRow(const TestDevice& device, const ErrorRule& rule)
{
    // A row with the AttributeNotValue guard is refused as soon as its attribute is present, even
    // if the text there would satisfy it.
    const bool reversed = rule.guard == ErrorGuard::AttributeNotValue;
    if (reversed && device->HasAttribute(rule.test.attribute))
        return false;
    // The second test is tried only after the first has succeeded. If the second one clashes, the
    // attribute of the first stays on the device, so a false result does not mean that nothing was
    // changed.
    return Apply(device, rule.test, reversed) && Apply(device, rule.test2);
}

// Builds a new device on which one row should fire. The row goes before the precondition: if both
// name the same attribute and the precondition only asks for presence, it keeps the row's exact
// value, whereas the other order would set "present" first and make the row clash.
TestDevice DeviceFor(const char* type, const ErrorRuleGroup& group, const ErrorRule& rule)
{
    TestDevice device = MakeDevice(type);
    ApplyRow(device, rule);
    Apply(device, group.precondition);
    return device;
}

// Starts from an empty map, so the result belongs to this device alone. The map is keyed by
// message text, which means that two rules giving the same text show up as one entry.
Messages MessagesOf(const Core::DevicePtr& device)
{
    Messages messages;
    GetDeviceErrorMessages(device, messages);
    return messages;
}

using Attributes = std::vector<std::pair<const char*, std::string>>;

// Sets the pairs in the order given, so a name listed twice would be set twice. Unlike Apply, it
// does not look at what the device already holds.
TestDevice WithAttributes(const char* type, const Attributes& attributes)
{
    TestDevice device = MakeDevice(type);
    for (const auto& [name, value] : attributes)
        device->Set(name, value);
    return device;
}

// The alignment row needs a parent; it has a test of its own.
bool Testable(const ErrorRule& rule)
{
    return rule.guard != ErrorGuard::Unaligned;
}

std::string Describe(const Kind& kind, const ErrorRuleGroup& group, const ErrorRule& rule)
{
    return std::string(kind.type) + " / " + group.name + " / " + rule.message;
}

// Takes each testable row through up to three steps: it must fire on its own attributes, fall
// silent when its value is spoiled, and fall silent when the group's precondition is taken away.
// Rows that only ask for presence have no near miss and skip the second step.
TEST(DeviceErrorMessages, EveryRowFiresOnItsAttributesAndNotOnANearMiss)
{
    for (const Kind& kind : Kinds()) {
        for (const ErrorRuleGroup& group : kind.groups) {
            for (const ErrorRule& rule : group.rows) {
                if (!Testable(rule))
                    continue;
                // A new device for each row keeps the attributes of other rows out of the result.
                const TestDevice device = DeviceFor(kind.type, group, rule);
                Messages messages = MessagesOf(device);
                // This has to come before the lookup in the next statement, since indexing the map
                // with a text it lacks can add an entry.
                ASSERT_TRUE(messages.Contains(rule.message)) << Describe(kind, group, rule);
                EXPECT_EQ(messages[rule.message], SeverityWord(rule.severity)) << Describe(kind, group, rule);

                // A value with a trailing blank, or the one value a reversed
                // test excludes, matches nothing.
                if (rule.test.attribute != nullptr && rule.test.value != nullptr) {
                    const std::string miss = rule.guard == ErrorGuard::AttributeNotValue
                                                 ? std::string(rule.test.value)
                                                 : std::string(rule.test.value) + " ";
                    // The device is used again with just this one attribute changed, so a message
                    // that disappears does so because of the value. For the value "A" the near
                    // miss is "A ", which would still match if the rule compared prefixes or
                    // trimmed blanks.
                    device->Set(rule.test.attribute, miss);
                    EXPECT_FALSE(MessagesOf(device).Contains(rule.message)) << Describe(kind, group, rule);
                }
                if (group.precondition.attribute != nullptr) {
                    // The device above may already carry the near miss, and its silence would then
                    // prove nothing about the precondition, so a new one is built.
                    const TestDevice without = DeviceFor(kind.type, group, rule);
                    without->RemoveAttribute(group.precondition.attribute);
                    EXPECT_FALSE(MessagesOf(without).Contains(rule.message)) << Describe(kind, group, rule);
                }
            }
        }
    }
}

// Treats the two sorts of group differently. Rows of an independent group are piled onto one
// device and must all show, while a chain is started at each of its rows in turn and must give a
// single message.
TEST(DeviceErrorMessages, ChainsStopAtTheirFirstRowAndOtherRowsFireTogether)
{
    for (const Kind& kind : Kinds()) {
        for (const ErrorRuleGroup& group : kind.groups) {
            if (!group.chain) {
                TestDevice device = MakeDevice(kind.type);
                Apply(device, group.precondition);
                std::vector<const ErrorRule*> applied;
                for (const ErrorRule& rule : group.rows) {
                    // Rows that clash with earlier ones are left out of the expectation. If two
                    // rows want different values of one attribute, the first is applied and the
                    // second is not counted.
                    if (Testable(rule) && ApplyRow(device, rule))
                        applied.push_back(&rule);
                }
                const Messages messages = MessagesOf(device);
                for (const ErrorRule* rule : applied)
                    EXPECT_TRUE(messages.Contains(rule->message)) << Describe(kind, group, *rule);
                continue;
            }
            // With the attributes of later rows added, exactly one row still
            // fires, never a later one (an earlier row may now hold too).
            for (std::size_t first = 0; first < group.rows.size(); ++first) {
                if (!Testable(group.rows[first]))
                    continue;
                const TestDevice device = DeviceFor(kind.type, group, group.rows[first]);
                // The results are ignored on purpose: a later row that clashes cannot hold
                // together with the first one anyway, and the others add the competition that the
                // chain has to resolve.
                for (std::size_t later = first + 1; later < group.rows.size(); ++later)
                    ApplyRow(device, group.rows[later]);
                const Messages messages = MessagesOf(device);
                // Looks only for messages of this group, because the added attributes may set off
                // rows in other groups of the same kind. The texts within a chain must differ, or
                // one message would be counted for two rows.
                std::vector<std::size_t> fired;
                for (std::size_t row = 0; row < group.rows.size(); ++row) {
                    if (messages.Contains(group.rows[row].message))
                        fired.push_back(row);
                }
                // The exact count comes first because the next line reads the first element. In a
                // chain of four rows started at row 1, rows 2 and 3 are added; row 0 or row 1 may
                // then fire, while 2 or 3 would fail the comparison.
                ASSERT_EQ(fired.size(), 1u) << Describe(kind, group, group.rows[first]);
                EXPECT_LE(fired[0], first) << Describe(kind, group, group.rows[first]);
            }
        }
    }
}

// Guards the tables against rows lost or added unnoticed, which the row-by-row tests cannot see
// because they take whatever rows they find.
TEST(DeviceErrorMessages, GroupsHoldTheirRows)
{
    // The keys are the device type, a slash and the group name. A row added to a table needs its
    // number raised here, and a new or renamed group needs its own entry. The logical drive status
    // group, for example, has 22 states with one row and the erase state with three, which makes
    // 25.
    const std::map<std::string, std::size_t> expected = {
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/cache state", 32},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/controller state", 7},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/cache status", 3},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/power mode", 3},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/power mode reboot", 3},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/pending mode change", 2},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/flash memory", 1},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/NVRAM checksum", 3},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/disabled configuration", 11},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/cache hardware", 4},
        {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER/encryption", 12},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE/multi-domain", 2},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE/power supply", 1},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE/temperature", 2},
        {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE/fans", 2},
        {"ATTR_VALUE_TYPE_ARRAY/status", 4},
        {"ATTR_VALUE_TYPE_ARRAY/gaps", 1},
        {"ATTR_VALUE_TYPE_ARRAY/redundant path", 1},
        {"ATTR_VALUE_TYPE_ARRAY/array type", 4},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/parity initialisation", 4},
        // 23 states, the erase state in three forms.
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/status", 25},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/stripe size", 1},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/redundant path", 1},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/stripe size, unprefixed", 1},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/hidden", 1},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/orphan backup", 1},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/alignment", 1},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/key wait", 1},
        {"ATTR_VALUE_TYPE_LOGICAL_DRIVE/volatile key", 1},
        // Four plain states, eight erase and six unsupported-drive forms.
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/status", 18},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/redundant path", 1},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/unsupported configuration member", 1},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/SSD wear", 6},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/wear gauge log", 1},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/health warnings", 5},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/drive authentication", 3},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/carrier authentication", 2},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/firmware update", 1},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/masked from HBA", 1},
        {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE/encryption keys", 4},
    };
    // Group names must be unique within a kind, since a second group of the same name would
    // overwrite the first one's count. Comparing the whole maps also reports groups that are
    // missing or unexpected.
    std::map<std::string, std::size_t> counts;
    for (const Kind& kind : Kinds()) {
        for (const ErrorRuleGroup& group : kind.groups)
            counts[std::string(kind.type) + "/" + group.name] = group.rows.size();
    }
    EXPECT_EQ(counts, expected);
}

// Repeats two messages in full instead of reading them from the rules. The tests above compare the
// tables with themselves and would accept a changed text; here a single altered character fails,
// the spelling included.
TEST(DeviceErrorMessages, TextsStandAsWritten)
{
    const Messages enclosure = MessagesOf(
        WithAttributes("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                       {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED"}}));
    EXPECT_TRUE(enclosure.Contains("Redundant Path Failure: Warning: Redundant I/0 modules of this storage box are "
                                   "not cabled in a recommened configuration."));
    const Messages drive = MessagesOf(
        WithAttributes(kDrive, {{"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"}}));
    EXPECT_TRUE(
        drive.Contains("The drive contains Orrin Array or Orrin HBA configuration data and has been disabled in "
                       "order to protect the configuration data. Please run the \"Clear configuration data\" "
                       "command on the drive to re-enable it."));
}

// The failed controller type is not in Kinds(), so its message is checked here in full, as the one
// entry in the map.
TEST(DeviceErrorMessages, FailedControllerShowsItsLockupCodeInSixteenBits)
{
    const std::string rest = ": Restart the server and run a diagnostic report.  Install the latest version of "
                             "controller firmware.  If the condition persists, the controller may need to be "
                             "replaced or require service.";
    // The code is read as a decimal number and its low 16 bits are shown as four hex digits. 4660
    // is 1234h; 70000 less 65536 leaves 4464, which is 1170h; -1 fills all the bits and gives
    // FFFFh. "12abc" counts as 12, and texts without leading digits behave like 0, for which the
    // code is left out.
    const struct {
        const char* code; // null: no code attribute
        const char* shown;
    } cases[] = {
        {"4660", " (code: 1234h)"},
        {"70000", " (code: 1170h)"},
        {"-1", " (code: FFFFh)"},
        {"12abc", " (code: 000Ch)"},
        {"0", ""},
        {"none", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        TestDevice controller = MakeDevice("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER");
        if (c.code != nullptr)
            controller->Set("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE", c.code);
        const Messages messages = MessagesOf(controller);
        // Beyond checking that nothing else was reported, this must stop the test on an empty map,
        // because the lines below read its first entry.
        ASSERT_EQ(messages.Size(), 1u) << (c.code ? c.code : "no code");
        EXPECT_EQ(messages.Begin()->first, "Controller lockup error" + std::string(c.shown) + rest);
        EXPECT_EQ(messages.Begin()->second, kSeverityCritical);
    }
}

// Covers a warning that depends on the controller's counts and on its child drives, which a single
// attribute test cannot express.
TEST(DeviceErrorMessages, CacheNotConfiguredOnlyWhenAnEligibleDriveDoesNotBypassIt)
{
    const std::string message = "The cache for this controller is not enabled for any eligible logical drive.";
    const char* const bypass = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS";
    // The data drive count decides when it is there: with 0 data drives there is no warning even
    // though 3 physical drives are attached. Without it the physical drive count is what differs,
    // 0 staying silent and 3 warning. With 2 data drives, one that does not bypass the cache is
    // enough to warn.
    const struct {
        const char* name;
        Attributes controller;
        std::vector<const char*> dataDriveAccelerators;
        bool warns;
    } cases[] = {
        {"no drives attached, no data count", {{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0"}}, {}, false},
        {"drives attached, no data count", {{"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "3"}}, {}, true},
        {"both data drives bypass", {{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"}}, {bypass, bypass}, false},
        {"one data drive cached", {{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "2"}}, {bypass, "ATTR_VALUE_X"}, true},
        {"no data drives",
         {{"ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT", "0"}, {"ATTR_NAME_PHYSICAL_DRIVE_COUNT", "3"}},
         {},
         false},
        {"HBA mode without a mode", {{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}}, {}, false},
        {"HBA mode", {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, {}, false},
    };
    for (const auto& c : cases) {
        TestDevice controller = WithAttributes(kController, c.controller);
        // Set for all the cases, so that the differences in the outcome come from the counts, the
        // mode and the drives alone.
        controller->Set("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED");
        std::uint16_t number = 0;
        for (const char* accelerator : c.dataDriveAccelerators) {
            // The running number gives the drives of one controller different numbers, 0 and 1 in
            // the cases with two.
            TestDevice drive(new StartupTest::StatusTestDevice(number++));
            drive->Set("ATTR_NAME_TYPE", kLogicalDrive);
            drive->Set("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
            drive->Set("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", accelerator);
            controller->AddChild(drive);
        }
        EXPECT_EQ(MessagesOf(controller).Contains(message), c.warns) << c.name;
    }
}

// Checks the rule that Testable leaves out of the table tests, since it compares the drive's
// offset with an attribute of its parent.
TEST(DeviceErrorMessages, AlignmentCountsInBlocksOfTheArray)
{
    const std::string message = "Logical drive status: This logical drive is not aligned to the array's optimal "
                                "physical drive block size. Performance of this logical drive will be degraded until "
                                "it is re-aligned using the QSN Volume Warden.";
    // The numbers agree with blocks of 512 bytes. An alignment of 262144 bytes is 512 blocks:
    // offset 1024 is a multiple of it and passes, while 1000 leaves 488 over and warns. An
    // alignment of 511 bytes is less than one block and, like a missing one, gives no warning.
    const struct {
        const char* alignment;
        const char* offset;
        bool warns;
    } cases[] = {{"262144", "1024", false}, {"262144", "1000", true}, {"511", "1000", false}, {nullptr, "1000", false}};
    for (const auto& c : cases) {
        TestDevice array = MakeDevice("ATTR_VALUE_TYPE_ARRAY");
        if (c.alignment != nullptr)
            array->Set("ATTR_NAME_ALIGNMENT_SIZE", c.alignment);
        TestDevice drive = WithAttributes(kLogicalDrive, {{"ATTR_NAME_DATA_OFFSET", c.offset}});
        // The tree is put together before the messages are asked for, because the rule needs the
        // drive's parent, and the returned pointer is held until the check is done.
        const Core::DevicePtr holder = StartupTest::AttachInTree(array, drive);
        EXPECT_EQ(MessagesOf(drive).Contains(message), c.warns)
            << (c.alignment ? c.alignment : "none") << " " << c.offset;
    }
    // Without a parent there is no alignment to miss.
    EXPECT_FALSE(MessagesOf(WithAttributes(kLogicalDrive, {{"ATTR_NAME_DATA_OFFSET", "1000"}})).Contains(message));
}

// One state leads to two entries, with and without the "Logical drive status: " prefix. Both
// survive because the map is keyed by text; the count of 2 shows that no further rule answers to
// this state.
TEST(DeviceErrorMessages, StripeLockUpWarnsTwice)
{
    const Messages messages = MessagesOf(
        WithAttributes(kLogicalDrive, {{"ATTR_NAME_STATE", "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP"}}));
    const std::string text = "This logical drive has a high physical drive count as well as a high strip size value "
                             "such that a controller lock up could occur. It is recommended that the stripe size be "
                             "migrated to a lower value.";
    EXPECT_EQ(messages.Size(), 2u);
    EXPECT_TRUE(messages.Contains(text));
    EXPECT_TRUE(messages.Contains("Logical drive status: " + text));
}

// This message is put together from attributes of the drive. A missing model leaves its place
// empty but keeps the rest, whereas a missing minimum revision drops the whole sentence about it.
TEST(DeviceErrorMessages, FirmwareMessageCarriesModelAndMinimumRevision)
{
    const std::string start = "Firmware update recommended. Drive model: ";
    const struct {
        const char* model;
        const char* minimum;
        std::string expected;
    } cases[] = {
        {"ORRIN MB2000", "HPD9", start + "ORRIN MB2000. Minimum required firmware version: HPD9"},
        {"ORRIN MB2000", nullptr, start + "ORRIN MB2000"},
        {nullptr, "HPD9", start + ". Minimum required firmware version: HPD9"},
    };
    for (const auto& c : cases) {
        TestDevice drive = WithAttributes(
            kDrive, {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"}});
        if (c.model != nullptr)
            drive->Set("ATTR_NAME_DRIVE_MODEL", c.model);
        if (c.minimum != nullptr)
            drive->Set("ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION", c.minimum);
        const Messages messages = MessagesOf(drive);
        ASSERT_EQ(messages.Size(), 1u) << c.expected;
        EXPECT_EQ(messages.Begin()->first, c.expected);
    }
}

// These devices carry a failed status, which would produce a message on a physical drive, so an
// empty result shows that the type decides which rules are looked at.
TEST(DeviceErrorMessages, KindsWithoutRulesLeaveTheMapAlone)
{
    // The cast is needed because the list must have one element type, and a bare nullptr would not
    // match the strings.
    for (const char* type : {"ATTR_VALUE_TYPE_PORT", "ATTR_VALUE_TYPE_EXPANDER", "ATTR_VALUE_TYPE_DRIVE_CAGE",
                             "ATTR_VALUE_TYPE_HBA", static_cast<const char*>(nullptr)}) {
        TestDevice device = MakeDevice(type);
        // Takes the attribute away altogether, so this case tests a device without a type and not
        // one with an odd type text.
        if (type == nullptr)
            device->RemoveAttribute("ATTR_NAME_TYPE");
        device->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
        Messages messages;
        // The entry put in beforehand shows that messages are added to the caller's map: it must
        // neither be cleared nor have its severity changed.
        messages["earlier"] = kSeverityInfo;
        GetDeviceErrorMessages(device, messages);
        ASSERT_EQ(messages.Size(), 1u) << (type ? type : "no type");
        EXPECT_EQ(messages["earlier"], kSeverityInfo);
    }
}

// The tree is a controller with a port and a failed drive as its children, and another drive below
// the port. The port has no messages itself, but the walk must still go through it to reach its
// drive.
TEST(ErrorReport, ListsEachDeviceAlphabeticallyThenItsChildrenDepthFirst)
{
    // The attributes are given in another order than the one expected in the report, so the result
    // cannot be right merely by following the order of setting.
    TestDevice controller = WithAttributes(
        kController, {{"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED"},
                      {"ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE"},
                      {"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}});
    TestDevice quiet(new StartupTest::StatusTestDevice(1));
    quiet->Set("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT");
    TestDevice drive(new StartupTest::StatusTestDevice(2));
    drive->Set("ATTR_NAME_TYPE", kDrive);
    drive->Set("ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT");
    TestDevice sibling(new StartupTest::StatusTestDevice(3));
    sibling->Set("ATTR_NAME_TYPE", kDrive);
    sibling->Set("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
    controller->AddChild(quiet);
    quiet->AddChild(drive);
    controller->AddChild(sibling);
    // Ids given last: attaching a device renames it after its parent.
    controller->Set("ATTR_NAME_UNIQUE_ID", "AC:1");
    quiet->Set("ATTR_NAME_UNIQUE_ID", "AC:1,P:1");
    drive->Set("ATTR_NAME_UNIQUE_ID", "AC:1,P:1,PD:1");
    sibling->Set("ATTR_NAME_UNIQUE_ID", "AC:1,PD:2");

    Common::vector<VWDRPL::ErrorReportDevice> report;
    BuildErrorReportDevices(controller, report);
    std::vector<std::string> lines;
    for (const auto& entry : report) {
        // Shortens an entry to device id, severity number and the first 30 characters of the
        // message, enough to tell the messages apart without repeating their full texts.
        lines.push_back(entry.second.device + " " + std::to_string(entry.second.severity) + " " +
                        entry.second.message.substr(0, 30));
    }
    // The controller's lines have the severities 1, 0, 1, so the text and not the severity orders
    // them. The drive under the port comes before the failed drive, although its severity number
    // is 2 against 0, because the port's branch is finished first.
    const std::vector<std::string> expected = {
        "AC:1 1 Cache Module flash memory is n",       "AC:1 0 NVRAM Error: Bootstrap NVRAM i",
        "AC:1 1 The controller is locked becau",       "AC:1,P:1,PD:1 2 SSD has less than 2% usage rem",
        "AC:1,PD:2 0 The physical drive has failed.",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace VWDRPL_PRIVATE::ErrorMessageTests
