// The wear-gauge record of drives carrying chosen wear attributes.
#include "devicemodel/core/tests/AttributeTreePrinter.h"
#include "devicemodel/core/tests/FakeDevices.h"
#include "devicemodel/structures/SSDWearGaugeDump.h"
#include "devicemodel/structures/tests/DiagnosticOperationStandIn.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace SSDWearGaugeTesting {

using Attributes = std::vector<std::pair<const char*, const char*>>;

// Every wear attribute as the information reads publish them, none tripped.
const Attributes kWornDrive = {
    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
    {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
    {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE"},
    {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "96.000000"},
    {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "20000"},
    {"ATTR_NAME_EXINFO_POWER_CYCLES", "12"},
    {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
    {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "34"},
    {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
    {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"},
    {"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
     "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_FALSE"},
    {"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
     "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_FALSE"},
    {"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE"},
    {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE"},
    {"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
     "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_FALSE"},
};

// Takes the list by value and changes the copy, so kWornDrive stays as it is for the other cases.
// A name that is not in the list changes nothing and adds nothing, so a mistyped name would leave
// the case testing the unmodified drive.
Attributes With(Attributes attributes, const char* name, const char* value)
{
    for (auto& attribute : attributes)
        if (std::string(attribute.first) == name)
            attribute.second = value;
    return attributes;
}

// The record of a drive with those attributes, printed without its root.
std::string Record(const Attributes& attributes)
{
    const Core::DevicePtr drive = CoreTest::Make<CoreTest::FakeDrive>(4);
    // Only the listed attributes are set by the test, so one left out of the list stands for a
    // value the drive never published. That is different from one published as an empty text.
    for (const auto& [name, value] : attributes)
        drive->SetAttribute(Core::NamedAttribute(name, value));
    const Core::SharedAttributeComposite root(
        new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeMap()));
    StructuresTest::DiagnosticOperationStandIn operation;
    DumpSSDWearGauge(operation, *drive, root);
    const std::string tree = CoreTest::PrintTree(root);
    // Cuts the first line, which is the root's. What is left starts with the indented structure
    // line, as kEntry does.
    return tree.substr(tree.find('\n') + 1);
}

// Builds the line expected for one member, in the printer's form. SIZE is the length of the text
// without a terminating NUL: "FALSE" gives u64:5 and an empty value gives u64:0. No OFFSET is
// expected, since these members are texts and not places in a buffer.
std::string Member(const char* name, const std::string& value)
{
    return "    MEMBER NAME=\"" + std::string(name) + "\" SIZE=u64:" + std::to_string(value.size()) +
           " TYPE=\"char []\" VALUE=\"" + value + "\"\n";
}

// The structure line carries no SIZE either.
const std::string kEntry = "  STRUCTURE NAME=\"ORRIN_SSD_WEAR_GAUGE\"\n";

TEST(SSDWearGauge, MemberTableListsFifteenMembersWithTheirPrefixes)
{
    const auto members = SSDWearGaugeMembers();
    // The same number as the attributes in kWornDrive, so that list can exercise each row of the
    // table.
    ASSERT_EQ(members.size(), 15u);
    EXPECT_STREQ(members[0].member, "Status");
    // The dropped count is the length of the prefix cut from the published value.
    // "ATTR_VALUE_STATUS_" has 18 characters, so "ATTR_VALUE_STATUS_OK" is recorded as "OK".
    // Computing the length from the prefix keeps the expectation readable.
    EXPECT_EQ(members[0].dropped, std::string("ATTR_VALUE_STATUS_").size());
    EXPECT_STREQ(members[6].attribute, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT");
    EXPECT_EQ(members[6].dropped, std::string("ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_").size());
    EXPECT_STREQ(members[14].member, "HasVolatileMemoryBackupDeviceFailedWarning");
    EXPECT_EQ(members[14].dropped, std::string("ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_").size());
}

TEST(SSDWearGauge, FullRecordOfAWornDrive)
{
    // Nothing is tripped here, so the estimates of the remaining life belong to the golden too.
    EXPECT_EQ(Record(kWornDrive), CoreTest::ReadGolden("data/ssd_wear_gauge_worn.txt"));
}

// Support is decided first: a drive that is not supported, or says nothing about it, gets
// Supported as FALSE and no wear values, even if it published power-on hours. A wearout trip then
// leaves out three members: the remaining days, the 56-day warning and the utilization warning. Of
// the worn drive's 15 members, 12 remain.
TEST(SSDWearGauge, SupportAndTripDecideWhatIsRecorded)
{
    // Expected texts are put together in the order of the member table, so a member in the wrong
    // place fails as surely as a missing one. An absent attribute gives no line, while the empty
    // power cycle count gives a line with size 0. In the last case "OK" is shorter than the 18
    // characters to be dropped and is recorded whole.
    const struct {
        const char* name;
        Attributes attributes;
        std::string expected;
    } cases[] = {
        {"no wear attribute at all", {}, kEntry + Member("Supported", "FALSE")},
        {"unsupported",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
          {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_FALSE"},
          {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "10"}},
         kEntry + Member("Status", "OK") + Member("Supported", "FALSE")},
        {"supported, nothing else",
         {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"}},
         kEntry + Member("Supported", "TRUE")},
        {"tripped: no estimates, the warnings stay",
         With(kWornDrive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
              "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"),
         kEntry + Member("Status", "PREDICTIVE_FAILURE") + Member("Supported", "TRUE") + Member("LogFull", "FALSE") +
             Member("Utilization", "96.000000") + Member("PowerOnHours", "20000") + Member("PowerCycles", "12") +
             Member("HasSmartTripSSDWearout", "TRUE") + Member("HasAvailableSpareSpaceBelowThresholdWarning", "FALSE") +
             Member("HasTemperatureExceededCriticalThresholdWarning", "FALSE") +
             Member("HasDeviceReliabilityWarning", "TRUE") + Member("HasMediaInReadOnlyModeWarning", "FALSE") +
             Member("HasVolatileMemoryBackupDeviceFailedWarning", "FALSE")},
        {"counters published empty, utilization warning 2%",
         {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_EXINFO_POWER_CYCLES", ""},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"}},
         kEntry + Member("Supported", "TRUE") + Member("PowerCycles", "") +
             Member("HasUtilizationWarning", "2PERCENT")},
        // Not a text the writers make: kept whole rather than cut to nothing.
        {"texts shorter than their prefix",
         {{"ATTR_NAME_STATUS", "OK"},
          {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "TRUE"}},
         kEntry + Member("Status", "OK") + Member("Supported", "TRUE") + Member("Has56DayWarning", "TRUE")},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all cases share the one comparison below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Record(c.attributes), c.expected);
    }
}

} // namespace SSDWearGaugeTesting
