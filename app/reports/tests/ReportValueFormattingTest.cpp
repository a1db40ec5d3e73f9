/*
 * Tests the functions that turn raw attribute values into the wording of the report: times, byte
 * sizes, counts from one, percentages, identifiers split into words, and named device attributes.
 * Most tests run a table of inputs through one function. The time test also depends on state of
 * the whole process, so UtcZone sets the time zone and ReportTimeAt installs a fake clock, and
 * both have to be in place before the time is formatted. The last test uses Named to pass name and
 * value as one attribute.
 */
#include "app/reports/ReportValueFormatting.h"

#include "common/Clock.h"
#include "common/TextConversion.h"
#include "devicemodel/core/AttributeValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace VWDRPL_PRIVATE {
namespace {

// The process's time zone set to UTC for the test, the previous one back after.
class UtcZone {
public:
    UtcZone()
    {
        // Copied into a string at once, because setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* zone = std::getenv("TZ"))
            previous_ = zone;
        setenv("TZ", "UTC", 1);
        // The C library takes over a changed TZ when tzset is called, so both the constructor and
        // the destructor end with it.
        tzset();
    }
    ~UtcZone()
    {
        // An absent TZ and an empty one are different settings, hence the optional: a variable
        // that was not set before is removed again and not left empty.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

std::string ReportTimeAt(std::uint64_t secondsSince1970)
{
    // The clock counts in steps of 100 nanoseconds, ten million to the second, so the seconds are
    // multiplied before the offset of the Unix epoch is added.
    Common::FakeClock clock(Common::kUnixEpochAsFileTime + secondsSince1970 * 10000000ull);
    // Has to live until the return value is made, since FormatReportTime reads whichever clock is
    // installed at that moment.
    Common::ScopedClock scope(clock);
    return FormatReportTime();
}

TEST(ReportValueFormatting, ReportTimeUsesTheInstalledClockAndTwelveHours)
{
    UtcZone utc;
    // 13:05:09 reads 1:05:09PM: the hour has no leading zero, while the day, minutes and seconds
    // keep two digits. Below, midnight and noon both read 12, with AM and PM telling them apart.
    EXPECT_EQ(ReportTimeAt(1765112709), "Sunday December 07, 2025 1:05:09PM");
    EXPECT_EQ(ReportTimeAt(1767571623), "Monday January 05, 2026 12:07:03AM");
    EXPECT_EQ(ReportTimeAt(1767614400), "Monday January 05, 2026 12:00:00PM");
    EXPECT_EQ(ReportTimeAt(1767657599), "Monday January 05, 2026 11:59:59PM");
}

TEST(ReportValueFormatting, ByteSizesScaleByPowersOf1024AndTruncate)
{
    const long long kib = 1024;
    const long long gib = kib * kib * kib;
    const struct {
        long long bytes;
        bool alwaysDecimal;
        bool decimalUnits;
        const char* expected;
    } cases[] = {
        {1023, false, false, "1023"},
        {1024, false, false, "1 KiB"},
        {1536, false, false, "1 KiB"},
        {1536, true, false, "1.5 KiB"},
        {1024, true, true, "1.0 KB"},
        {gib + gib / 2, true, true, "1.5 GB"},
        {1ll << 50, false, false, "1 PiB"},
        {1ll << 60, false, false, "1024 PiB"},
        {1023 * kib + 1023, true, false, "1023.9 KiB"},
        {0, true, false, "0.0"},
    };
    // Digits are cut and not rounded: 1023 KiB and 1023 bytes is almost 1024 KiB but reads 1023.9.
    // The decimalUnits flag changes only the label, so 1024 bytes are "1.0 KB". PiB is the last
    // unit, so 2 to the power of 60 reads 1024 PiB.
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes, c.alwaysDecimal, c.decimalUnits), c.expected) << c.bytes;
}

TEST(ReportValueFormatting, ScaleByteCountForcesOrRejectsAStep)
{
    // The step goes in and comes out. Zero lets the function choose: 3 shifted by 29 is 1.5 times
    // 1024 cubed, and each division by 1024 counts as three, giving 9.
    int step = 0;
    EXPECT_EQ(ScaleByteCount(3ll << 29, step, false, false), "1.5");
    EXPECT_EQ(step, 9);
    // A step given by the caller is kept even when it is too large for the value: 1536 bytes in
    // units of 1024 squared come to less than 0.1 and read "0".
    step = 6;
    EXPECT_EQ(ScaleByteCount(1536, step, false, false), "0");
    EXPECT_EQ(step, 6);
    step = 3;
    EXPECT_EQ(ScaleByteCount(1536, step, false, false), "1.5");
    // Same value and step as before; the last flag drops the decimal, again by cutting, so 1.5
    // becomes 1.
    step = 3;
    EXPECT_EQ(ScaleByteCount(1536, step, false, true), "1");
    // Not a multiple of three, so no unit belongs to it: the byte count comes back unscaled and
    // the step is set to 0 to say so.
    step = 4;
    EXPECT_EQ(ScaleByteCount(1536, step, false, false), "1536");
    EXPECT_EQ(step, 0);
}

TEST(ReportValueFormatting, OneBasedNumbersAndPercentages)
{
    EXPECT_EQ(Common::ToOneBasedText("0"), "1");
    EXPECT_EQ(Common::ToOneBasedText("7"), "8");
    EXPECT_EQ(Common::ToOneBasedText(""), "1");
    // Leading blanks and trailing letters are passed over, and text without a number counts as 0,
    // so an empty text gives "1".
    EXPECT_EQ(Common::ToOneBasedText(" 12abc"), "13");
    EXPECT_EQ(Common::ToOneBasedText("-1"), "0");
    // The sum is printed as an unsigned 32-bit number: -2 plus 1 is -1, which reads 4294967295.
    EXPECT_EQ(Common::ToOneBasedText("-2"), "4294967295");

    EXPECT_EQ(Common::FormatPercentText("45", 0), "45%");
    // Percentages are rounded, unlike the byte sizes above, which are cut.
    EXPECT_EQ(Common::FormatPercentText("45.6", 0), "46%");
    EXPECT_EQ(Common::FormatPercentText("12.345", 2), "12.35%");
    EXPECT_EQ(Common::FormatPercentText("", 0), "0%");
    // Narrowed to single precision first: 0.045f lies above 0.045.
    EXPECT_EQ(Common::FormatPercentText("0.045", 2), "0.05%");
    EXPECT_EQ(Common::FormatPercentText("99.5", 0), "100%");
    EXPECT_EQ(Common::FormatPercentText("none", 0), "0%");
}

TEST(ReportValueFormatting, AttributeValuesByName)
{
    const struct {
        const char* name;
        const char* value;
        const char* deviceType;
        const char* expected;
    } cases[] = {
        {"ATTR_NAME_MNP_DELAY", "0", "", "Disabled"},
        {"ATTR_NAME_MNP_DELAY", "00", "", "00 min"},
        {"ATTR_NAME_MNP_DELAY", "15", "", "15 min"},
        {"ATTR_NAME_STRIPE_SIZE", "512", "", "256 KiB"},
        {"ATTR_NAME_FREE_BLOCKS", "3145728", "", "1.5 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "1000000", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "1000000"},
        {"ATTR_NAME_TOTAL_BLOCKS", "2343750000", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "1.2 TB"},
        {"ATTR_NAME_SECTORS", "32", "", "32"},
        {"ATTR_NAME_BUS", "0", "", "1"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL", "2048", "", "1 MiB"},
        {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "37.6", "", "38%"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "12.5", "", "12.50%"},
        {"ATTR_NAME_SERIAL_NUMBER", "512", "", "512"},
    };
    // Block counts are in units of 512 bytes: 512 blocks are 256 KiB. A physical drive is scaled
    // by 1000, so 2343750000 blocks, 1.2 million million bytes, read 1.2 TB, while free blocks are
    // scaled by 1024 though also labelled GB. The delay is "Disabled" only for the exact text "0",
    // not for "00".
    for (const auto& c : cases)
        EXPECT_EQ(FormatReportAttributeValue(c.name, c.value, c.deviceType), c.expected) << c.name << " " << c.value;
}

TEST(ReportValueFormatting, IdentifierTransforms)
{
    EXPECT_EQ(IdentifierToWords("ATTR_NAME_CACHE_SIZE", " "), "Attr Name Cache Size");
    // Underscores at the ends and doubled ones leave no empty words behind.
    EXPECT_EQ(IdentifierToWords("__A__B__", " "), "A B");
    EXPECT_EQ(IdentifierToWords("", " "), "");
    EXPECT_EQ(IdentifierToWords("two words", "-"), "Two words");

    const struct {
        const char* text;
        const char* expected;
    } camel[] = {
        {"A", "A"},
        {"ab", "ab"},
        {"Rev2a", "Rev 2 a"},
        {"BlockSize", "Block Size"},
        {"RAMFirmwareRev", "RAM Firmware Rev"},
        {"Port2Status", "Port 2 Status"},
        {"SCSIID", "SCSIID"},
        {"PPCtoPCI", "PP Cto PCI"},
    };
    // In a run of capitals the last one starts the next word when a small letter follows:
    // "RAMFirmware" splits before F. By the same rule "PPCtoPCI" becomes "PP Cto PCI", and
    // "SCSIID", with no small letter, stays whole.
    for (const auto& c : camel)
        EXPECT_EQ(SplitCamelCase(c.text), c.expected) << c.text;

    EXPECT_EQ(StripNamePrefix("ATTR_NAME_CACHE_SIZE_TOTAL"), "CACHE_SIZE_TOTAL");
    EXPECT_EQ(StripNamePrefix("bBuffer"), "bBuffer");
    // The length of the name plus one is cut off, as "VALUE" is one letter longer than "NAME": 16
    // plus 1 takes away "ATTR_VALUE_STATUS" and leaves "_OK", underscore included.
    EXPECT_EQ(StripValuePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"), "_OK");
    // Not longer than the name plus one: unchanged.
    EXPECT_EQ(StripValuePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATU"), "ATTR_VALUE_STATU");
    // The name lacks the ATTR_NAME_ prefix, so nothing is cut.
    EXPECT_EQ(StripValuePrefix("STATUS", "ATTR_VALUE_STATUS_OK"), "ATTR_VALUE_STATUS_OK");

    EXPECT_EQ(HexTextToDecimal(" 0x1F"), "31");
    EXPECT_EQ(HexTextToDecimal("ff"), "255");
    EXPECT_EQ(HexTextToDecimal("0"), "0");
}

// Packs a name and its value into one AttributeValue, the form in which ReportAttributeNameText
// and ReportAttributeValueText take both.
Core::AttributeValue Named(const char* name, const Core::AttributeValue& value)
{
    Core::AttributeValue entry;
    entry = Core::NamedAttribute(name, value);
    return entry;
}

TEST(ReportValueFormatting, NamedValuesReadAsWords)
{
    const Core::DevicePtr none;
    EXPECT_EQ(ReportAttributeNameText(Named("ATTR_NAME_CACHE_SIZE_TOTAL", "1")), "Cache Size Total");
    EXPECT_EQ(ReportAttributeValueText(Named("ATTR_NAME_ROTATIONAL_SPEED", 15000u), none), "15000 RPM");
    // This value has no row in the display table, where it comes back raw; read as a named value
    // it turns into a word.
    EXPECT_EQ(ReportAttributeValueText(Named("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"), none), "Ok");
    EXPECT_EQ(ReportAttributeValueText(Named("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING"), none), "Warning");
    EXPECT_EQ(ReportAttributeValueText(Named("ATTR_NAME_STRIPE_SIZE", 512u), none), "256 KiB");
    // Free text goes through the same wording: the first letter is raised and the others lowered,
    // so the capital V is lost.
    EXPECT_EQ(ReportAttributeValueText(Named("ATTR_NAME_LABEL", "my Volume"), none), "My volume");
    // Anything that is not a named value reads as an empty name and value.
    EXPECT_EQ(ReportAttributeNameText(Core::AttributeValue("ATTR_NAME_STATUS")), "");
    EXPECT_EQ(ReportAttributeValueText(Core::AttributeValue("ATTR_VALUE_STATUS_OK"), none), "");
}

} // namespace
} // namespace VWDRPL_PRIVATE
