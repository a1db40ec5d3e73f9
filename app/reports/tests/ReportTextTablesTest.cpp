/*
 * Pins down the tables that turn attribute names and values into report texts, and the lookups
 * built on them. The first tests walk the rows themselves for their number, uniqueness and
 * grouping; the others go through ReportPropertyKey and ReportAttributeText, which try the tables
 * and then fall back. For a name without a row the fallback is the name itself or its words; for a
 * plain value it is a cleaned form, with hex in lower case, long runs of zeroes shortened and text
 * cut at the first character that is not printable.
 */
#include "app/reports/ReportTextTables.h"
#include "app/reports/ReportValueFormatting.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace VWDRPL_PRIVATE {
namespace {

TEST(ReportTextTables, HoldEveryRowOnceWithAText)
{
    // The sizes are exact, so adding or removing a row in either table means changing the number
    // here, and for display texts perhaps a group count below.
    EXPECT_EQ(ReportPropertyKeyRows().size(), 19u);
    EXPECT_EQ(ReportDisplayTextRows().size(), 193u);

    std::set<std::string> keys;
    for (const ReportDisplayTextRow& row : ReportDisplayTextRows()) {
        // Name and value together form the key, since one value may have different texts under
        // different names. A failed insert means that the pair stands in the table twice.
        EXPECT_TRUE(keys.insert(std::string(row.name) + row.value).second) << row.name << row.value;
        EXPECT_NE(std::string(row.text), "") << row.value;
    }
    std::set<std::string> names;
    for (const ReportPropertyKeyRow& row : ReportPropertyKeyRows())
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
}

TEST(ReportTextTables, GroupsHaveTheirRowCounts)
{
    std::map<std::string, int> counts;
    for (const ReportDisplayTextRow& row : ReportDisplayTextRows())
        ++counts[row.name];
    // Structure names and field names share ATTR_NAME_NAME.
    EXPECT_EQ(counts.size(), 17u);
    // These lookups add a name that is absent, with a count of zero, so the number of names has to
    // be checked before them.
    EXPECT_EQ(counts["ATTR_NAME_CACHE_DISABLE_CODE"], 17);
    EXPECT_EQ(counts["ATTR_NAME_CONTROLLER_FLAG"], 22);
    EXPECT_EQ(counts["ATTR_NAME_DEVICE_FLAG"], 21);
    EXPECT_EQ(counts["ATTR_NAME_SWAPPED_CABLE_FLAG"], 14);
    // The two sets under the shared name are counted together: 55 rows.
    EXPECT_EQ(counts["ATTR_NAME_NAME"], 18 + 37);
    EXPECT_EQ(counts["ATTR_NAME_TYPE"], 19);
}

TEST(ReportTextTables, PropertyKeysFallBackToTheName)
{
    EXPECT_EQ(ReportPropertyKey("ATTR_NAME_STATUS"), "statusLevel");
    EXPECT_EQ(ReportPropertyKey("ATTR_NAME_MEMBER_STRUCTURE_INSTANCE"), "MetaStructure");
    // This name has no row in the key table, so it comes back as it was given.
    EXPECT_EQ(ReportPropertyKey("ATTR_NAME_SERIAL_NUMBER"), "ATTR_NAME_SERIAL_NUMBER");
}

TEST(ReportTextTables, DisplayTextsComeFromTheTableFirst)
{
    struct Case {
        const char* name;
        const char* value;
        const char* group;
        const char* expected;
    };
    const Case cases[] = {
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WARNING", "ATTR_NAME_MEMBER", "Warning"},
        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK", "", "ATTR_VALUE_STATUS_OK"},
        // One value, two readings by the name it stands under.
        {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "", "SAS Solid State"},
        {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "", "SAS SSD"},
        {"ATTR_NAME_NAME", "CONFIGURATION_DATA", "ATTR_NAME_STRUCTURE", "OrrinArray Configuration Metadata"},
        {"ATTR_NAME_NAME", "bPPCtoPCI", "ATTR_NAME_MEMBER", "PPC to PCI"},
        {"ATTR_NAME_NAME", "bBatteryPICRev", "ATTR_NAME_MEMBER", "Battery PIC Revision"},
        {"Current Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "", "Balanced"},
        // Names without a row become words.
        {"ATTR_NAME_NAME", "IDENTIFY_CONTROLLER", "ATTR_NAME_STRUCTURE", "Identify Controller"},
        // The same name as a member's reads differently.
        {"ATTR_NAME_NAME", "IDENTIFY_CONTROLLER", "ATTR_NAME_MEMBER", "IDENTIFY_CONTROLLER"},
        {"ATTR_NAME_NAME", "dwTotalBlocks", "ATTR_NAME_MEMBER", "Total Blocks"},
        {"ATTR_NAME_NAME", "reserved", "ATTR_NAME_MEMBER", "Reserved"},
        {"ATTR_NAME_NAME", "X", "ATTR_NAME_STRUCTURE", "X"},
    };
    // Asked again, names come from what the thread has put into words.
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass must give the same texts as the first, so a remembered name has to keep
        // its group apart: IDENTIFY_CONTROLLER reads differently as a structure and as a member.
        for (const Case& c : cases)
            EXPECT_EQ(ReportAttributeText(c.name, c.value, c.group), c.expected) << c.name << " " << c.value;
    }
}

// Joins copies of one element with single spaces: "0x00" three times gives "0x00 0x00 0x00", with
// no space at either end.
std::string Elements(const char* element, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : " ") + std::string(element);
    return text;
}

TEST(ReportTextTables, HexValuesAreLowerCasedAndZeroRunsShortened)
{
    const std::string nineZeroes = Elements("0x00", 9);
    // Nine elements of 4 characters and 8 spaces make 44. The case of eight elements is 39
    // characters long and stays as it is, so this pair marks the boundary for shortening.
    ASSERT_EQ(nineZeroes.size(), 44u);
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {"0xAB", "0xab"},
        {"0x", "0x"},
        {nineZeroes, "All Zeroes (9 x [0x00])"},
        {Elements("0x00", 8), Elements("0x00", 8)},
        {Elements("0x0000", 12), "All Zeroes (12 x [0x0000])"},
        {Elements("0x0A", 9), Elements("0x0a", 9)},
        {"0x00 0x00 0x01 " + Elements("0x00", 6), "0x00 0x00 0x01 " + Elements("0x00", 6)},
        // A last element cut short by the end of the text is no zero element.
        {nineZeroes + " 0x0", nineZeroes + " 0x0"},
    };
    // Shortening needs the whole value to be zeroes: nine elements with one 0x01 among them stay
    // written out. The width of an element does not matter, as the twelve 0x0000 show, and the
    // result names the element it counted.
    for (const auto& c : cases)
        EXPECT_EQ(ReportAttributeText("ATTR_NAME_VALUE", c.value, ""), c.expected) << c.value;
}

TEST(ReportTextTables, TextValuesEndAtTheirFirstControlCharacter)
{
    // The literal is split because D, E and F are hex digits: in one piece they would be read as
    // part of the \x01 escape.
    EXPECT_EQ(ReportAttributeText("ATTR_NAME_VALUE",
                                  std::string("ABC\x01"
                                              "DEF"),
                                  ""),
              "ABC");
    // With the control character in front nothing comes before the cut, so the result is empty.
    EXPECT_EQ(ReportAttributeText("ATTR_NAME_VALUE",
                                  std::string("\x01"
                                              "ABC"),
                                  ""),
              "");
    // Bytes above ASCII end the text as well: the cut falls at 0xC3, the first byte of a two-byte
    // UTF-8 character, so no half character is left behind.
    EXPECT_EQ(ReportAttributeText("ATTR_NAME_VALUE", std::string("AB\xC3\xA9"), ""), "AB");
    EXPECT_EQ(ReportAttributeText("ATTR_NAME_VALUE", "", ""), "");
}

} // namespace
} // namespace VWDRPL_PRIVATE
