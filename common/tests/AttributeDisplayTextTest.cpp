// Display texts of attribute values: letters, counts from 1, block counts as
// unit keys, truncated percentages and labelled drive sizes.
#include "common/AttributeDisplayText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row for the tests that take two texts: both arguments in call order, then the exact result.
// The second argument is a value in one test and a unit key in another.
struct Case {
    const char* first;
    const char* second;
    const char* expected;
};

// Pins the format chosen by attribute name. Array numbers run from A to Z for 0 to 25 and from a
// to z for 26 to 51; bus and drive numbers are shown plus one, with an empty text read as 0.
// Blocks are 512 bytes: 976773168 of them make 500107862016 bytes, shown as 500.1, and 4095 fall
// just short of 2 MiB, shown as 1. Names without a rule, such as the serial number, return the
// value with its blanks intact.
TEST(AttributeDisplayText, ValuesByAttributeName)
{
    const std::vector<Case> cases = {
        {"ATTR_NAME_ARRAY_NUMBER", "0", "A"},
        {"ATTR_NAME_ARRAY_NUMBER", "25", "Z"},
        {"ATTR_NAME_ARRAY_NUMBER", "26", "a"},
        {"ATTR_NAME_ARRAY_NUMBER", "51", "z"},
        {"ATTR_NAME_ARRAY_NUMBER", "-65", ""},
        {"ATTR_NAME_DRIVE_NUMBER", "0", "1"},
        {"ATTR_NAME_SCSI_BUS", "7", "8"},
        {"ATTR_NAME_BUS", "", "1"},
        // The largest int wraps instead of overflowing.
        {"ATTR_NAME_BUS", "2147483647", "-2147483648"},
        {"ATTR_NAME_BOX_NAME", "0012", "0012"},
        {"ATTR_NAME_SECTORS", "32", "32"},
        {"ATTR_NAME_TOTAL_BLOCKS", "976773168", "STR_GB|500.1"},
        {"ATTR_NAME_STRIPE_SIZE", "512", "STR_KIB|256"},
        {"ATTR_NAME_FREE_BLOCKS", "4096", "STR_MIB|2"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC", "4095", "STR_MIB|1"},
        {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "12.99", "12%"},
        {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "100", "100%"},
        {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "37.500000", "37.50%"},
        {"ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE", "7", "7.00%"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "undefined)", ""},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "45.678", "45.67%"},
        {"ATTR_NAME_SERIAL_NUMBER", " PXL1 ", " PXL1 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAttributeValueForDisplay(c.first, c.second), c.expected) << c.first << " " << c.second;
}

// Expected texts are cut downwards, not towards zero, so -0.001 gives -0.01%. The row 0.29 gives
// 0.28% because 0.29 times 100 is slightly below 29 in double arithmetic; a change in the order of
// the calculation can break it.
TEST(AttributeDisplayText, PercentagesAreTruncatedNeverRounded)
{
    struct PercentCase {
        const char* number;
        int decimals;
        const char* expected;
    };
    const std::vector<PercentCase> cases = {
        {"45.678", 2, "45.67%"}, {"100", 0, "100%"},        {"7", 2, "7.00%"},
        {"no number", 0, "0%"},  {"no number", 2, "0.00%"}, {"0.29", 2, "0.28%"},
        {"99.999", 2, "99.99%"}, {"-0.001", 2, "-0.01%"},   {"  12.5abc", 1, "12.5%"},
    };
    for (const PercentCase& c : cases)
        EXPECT_EQ(FormatPercentText(c.number, c.decimals), c.expected) << c.number << " " << c.decimals;
}

// KiB takes 2 blocks and MiB 2048, with the remainder dropped: 513 gives 256 and 2047 gives 0.
// With STR_GB the number passes through unconverted. The negative row is 2^64 - 2048 divided by
// 2048, which is 2^53 - 1.
TEST(AttributeDisplayText, BlockCountsInUnitKeys)
{
    const std::vector<Case> cases = {
        {"512", "STR_KIB", "STR_KIB|256"},
        {"513", "STR_KIB", "STR_KIB|256"},
        {"2047", "STR_MIB", "STR_MIB|0"},
        {"", "STR_MIB", "STR_MIB|0"},
        {"77", "STR_GB", "STR_GB|77"},
        // A negative count is read as unsigned, as the controller's would be.
        {"-2048", "STR_MIB", "STR_MIB|9007199254740991"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBlocksAsUnitKey(c.first, c.second), c.expected) << c.first << " " << c.second;
}

// Table rows match on the exact block count: 636508 gives the nominal 330 MB, while one block more
// is computed as 325892608 bytes and shown as 0.3 GB. The row 4110001 gives 2.1 by calculation
// too, so it cannot tell the two paths apart.
TEST(AttributeDisplayText, MarketingSizesFromTheTableElseDecimalGigabytes)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"636508", "STR_MB|330"},
        {"644700", "STR_MB|330"},
        {"1082808", "STR_MB|550"},
        {"1091000", "STR_MB|550"},
        {"2042808", "STR_GB|1.05"},
        {"2051000", "STR_GB|1.05"},
        {"4110000", "STR_GB|2.1"},
        {"8371888", "STR_GB|4.3"},
        {"8377808", "STR_GB|4.3"},
        {"8380080", "STR_GB|4.3"},
        {"8386000", "STR_GB|4.3"},
        {"17765308", "STR_GB|9.1"},
        {"17765332", "STR_GB|9.1"},
        // Neighbours of table rows follow the general rule.
        {"636509", "STR_GB|0.3"},
        {"4110001", "STR_GB|2.1"},
        {"976773168", "STR_GB|500.1"},
        {"0", "STR_GB|0.0"},
        {"", "STR_GB|0.0"},
    };
    for (const auto& [blocks, text] : cases)
        EXPECT_EQ(FormatMarketingSizeKey(blocks), text) << blocks;
}

} // namespace
