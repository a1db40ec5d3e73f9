// Block counts as size texts and as numbers of a unit.
#include "app/cli/show/SizeFormatting.h"

#include "app/cli/show/MarketingSizeTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace VWDCML_PRIVATE {
namespace {

TEST(SizeFormatting, BinaryBoundaries)
{
    const struct {
        std::uint64_t blocks;
        const char* text;
    } cases[] = {
        {0, "0 MB"},
        {1, "0 MB"},
        {2, "0 MB"},
        {3, "1 KB"},
        {5, "2 KB"},
        {2048, "1024 KB"},
        {2049, "1 MB"},
        {4095, "1 MB"},
        {2097152, "1024 MB"},
        {2097153, "1.0 GB"},
        {2147483648ull, "1024.0 GB"},
        {2147483649ull, "1.0 TB"},
        {3221225472ull, "1.5 TB"},
        {1953525168ull, "931.5 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatBlockCountSize(c.blocks, 0), c.text) << c.blocks;
        EXPECT_EQ(FormatBlockCountSize(c.blocks, 2), c.text) << "every mode but 1 is binary";
    }
    EXPECT_EQ(FormatBlockTextSize(" 3221225472 blocks", 0), "1.5 TB");
    EXPECT_EQ(FormatRealBlockTextSize("4096.9"), "2 MB");
    // This is 2 to the 63rd blocks, one more than a signed 64-bit integer holds. Divided by the
    // 2147483648 blocks of a TB it gives 4294967296.
    EXPECT_EQ(FormatRealBlockCountSize(9223372036854775808.0), "4294967296.0 TB");
}

// An exact match in the marketing table supplies the label; other counts are converted with
// decimal units and cut, not rounded. So 286749488 blocks read 146 GB from the table, but one
// block more is 146.81 GB and reads 146.8 GB. Likewise 7814037168 blocks are 4000.78 GB and read
// 4000.7 GB.
TEST(SizeFormatting, MarketingAndDecimal)
{
    const struct {
        std::uint64_t blocks;
        const char* text;
    } cases[] = {
        {286749488, "146 GB"}, {286749489, "146.8 GB"}, {1953525168, "1 TB"},    {100000, "51 MB"},
        {636508, "330 MB"},    {2042808, "1.05 GB"},    {5860533168ull, "3 TB"}, {7814037168ull, "4000.7 GB"},
        {1953124, "999 MB"},   {1953125, "1.0 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatBlockCountSize(c.blocks, kMarketingSizeMode), c.text) << c.blocks;

    // Several block counts may share one label, hence 36 rows but 26 distinct labels. Both numbers
    // must follow a change to the table.
    EXPECT_EQ(MarketingSizeRows().size(), 36u);
    std::set<std::string> labels;
    for (const auto& row : MarketingSizeRows())
        labels.insert(std::string(row.number) + " " + SizeUnitText(row.unit));
    EXPECT_EQ(labels.size(), 26u);

    SizeText size;
    size.text = "kept";
    // Starts true so that the miss below proves the lookup writes false, while the size text stays
    // as it was.
    bool found = true;
    LookupMarketingSize(286749489, size, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(size.text, "kept");
    LookupMarketingSize(2042808, size, found);
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(size.value, 1.05);
    EXPECT_EQ(size.unit, kUnitGB);
}

// Units 0 to 4 are blocks, TB, GB, MB and KB. Unit 5 lets the function choose and write its choice
// back: 3221225472 blocks become 1.5 with unit 1, and 3000 blocks become 1 MB with the fraction
// dropped. Higher units give 0 and stay unchanged.
TEST(SizeFormatting, ConvertBlocksToUnit)
{
    const struct {
        std::uint64_t blocks;
        int unit;
        double value;
        int unitAfter;
    } cases[] = {
        {3000, 0, 3000.0, 0}, {3221225472ull, 1, 1.5, 1}, {3145728, 2, 1.5, 2}, {4096, 3, 2.0, 3},
        {5, 4, 2.0, 4},       {3221225472ull, 5, 1.5, 1}, {2, 5, 0.0, 3},       {3000, 5, 1.0, 3},
        {3000, 6, 0.0, 6},    {3000, 7, 0.0, 7},
    };
    for (const auto& c : cases) {
        // The conversion takes the unit by reference and may change it, so it works on a copy of
        // the table's value.
        int unit = c.unit;
        EXPECT_DOUBLE_EQ(ConvertBlocksToUnit(c.blocks, unit), c.value) << c.blocks << " in unit " << c.unit;
        EXPECT_EQ(unit, c.unitAfter) << c.blocks << " in unit " << c.unit;
    }
    int unit = kUnitMB;
    EXPECT_DOUBLE_EQ(ConvertBlockTextToUnit("4096", unit), 2.0);
}

TEST(SizeFormatting, NumbersFromText)
{
    EXPECT_EQ(ParseInt64("12abc"), 12);
    EXPECT_EQ(ParseInt64(" -7"), -7);
    EXPECT_EQ(ParseInt64("none"), 0);
    EXPECT_DOUBLE_EQ(TextToDouble("37.5%"), 37.5);
}

TEST(SizeFormatting, WordAtPosition)
{
    const std::string text = "ab cdef gh";
    EXPECT_EQ(WordAtPosition(text, text.find('e')), "cdef");
    // Position 2 is the space after "ab", and a space yields the word that follows it. A position
    // past the end yields the last word.
    EXPECT_EQ(WordAtPosition(text, 2), "cdef");
    EXPECT_EQ(WordAtPosition(text, 0), "ab");
    EXPECT_EQ(WordAtPosition(text, 9), "gh");
    EXPECT_EQ(WordAtPosition(text, 100), "gh");
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(WordAtPosition("abcdef", i), "abcdef");
    EXPECT_EQ(WordAtPosition("", 0), "");
}

} // namespace
} // namespace VWDCML_PRIVATE
