// The labelled capacity of a drive: the table of known sizes and the rule
// for every other size.
#include "devicemodel/schema/NominalCapacity.h"

#include <gtest/gtest.h>

#include <string>

namespace SchemaTest {
namespace {

Core::AttributeSource Drive(const char* totalBlocks, const char* blockSize = nullptr)
{
    Core::AttributeSource drive;
    if (totalBlocks != nullptr)
        drive.SetAttribute(Core::NamedAttribute("ATTR_NAME_TOTAL_BLOCKS", totalBlocks));
    if (blockSize != nullptr)
        drive.SetAttribute(Core::NamedAttribute("ATTR_NAME_BLOCK_SIZE", blockSize));
    return drive;
}

TEST(NominalCapacityTest, TableCountAndRows)
{
    EXPECT_EQ(Schema::NominalCapacityRowCount(), 33u);
    EXPECT_EQ(Schema::FindNominalBlocksRow("644700"), "675840");
    EXPECT_EQ(Schema::FindNominalBlocksRow("143374738"), "150994948");
    EXPECT_EQ(Schema::FindNominalBlocksRow("7814037168"), "8589934592");
    // Keys are texts: a leading zero or blank is another key.
    EXPECT_EQ(Schema::FindNominalBlocksRow("0644700"), "");
    EXPECT_EQ(Schema::FindNominalBlocksRow(" 644700"), "");
}

TEST(NominalCapacityTest, KnownSizesComeFromTheTableWhateverTheBlockSize)
{
    EXPECT_EQ(Schema::GetNominalBlocks(Drive("3907029168")), "4294967296");
    EXPECT_EQ(Schema::GetNominalBlocks(Drive("3907029168", "4096")), "4294967296");
}

TEST(NominalCapacityTest, OtherSizesAreComputedFromTheirDecimalCapacity)
{
    struct Case {
        const char* totalBlocks;
        const char* blockSize;
        const char* nominal;
    };
    const Case cases[] = {
        // 16777216 bytes: 16.777216 MB cut to 16.7, 16.7 x 1024^2 / 4096 = 4275.2.
        {"4096", "4096", "4280"},
        {"0", nullptr, "10"},
        // 146.81573376 GB cut to 146.8: 146.8 x 1024^3 / 512 = 307861913.6.
        {"286749480", nullptr, "307861920"},
        // 999 bytes stay below a thousand: 999 / 512 blocks.
        {"1", "999", "10"},
        // A block size of 0 counts as 512 rather than dividing by zero.
        {"4096", "0", "4100"},
        {"4096", nullptr, "4100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Schema::GetNominalBlocks(Drive(c.totalBlocks, c.blockSize)), c.nominal)
            << c.totalBlocks << " x " << (c.blockSize ? c.blockSize : "-");
}

TEST(NominalCapacityTest, NoTotalBlocksGiveNothingAndHugeSizesStayWithin64Bits)
{
    EXPECT_EQ(Schema::GetNominalBlocks(Drive(nullptr, "512")), "");
    EXPECT_EQ(Schema::GetNominalBlocks(Drive("18446744073709551615", "65535")), "18446744073709551610");
    EXPECT_EQ(Schema::GetNominalBlocks(Drive("1e400")), "18446744073709551610");
}

} // namespace
} // namespace SchemaTest
