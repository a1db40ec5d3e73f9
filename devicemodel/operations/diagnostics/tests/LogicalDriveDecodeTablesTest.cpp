// The decode tables of the logical-drive structures: their sizes and a few
// rows, the words that the report shows as they stand.
#include "devicemodel/operations/diagnostics/LogicalDriveDecodeTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Operations::LogicalDriveDecode;

// Pins the decode tables by their row counts and by a few rows picked by position or code. This
// helper counts the rows of one member, so that a table's total can be split by member.
std::size_t RowsOf(std::span<const MemberBitRow> rows, const std::string& member)
{
    std::size_t count = 0;
    // The left side is a std::string, so the texts are compared and not the pointers.
    for (const MemberBitRow& row : rows)
        count += member == row.member;
    return count;
}

TEST(LogicalDriveDecodeTables, FlagBitCounts)
{
    EXPECT_EQ(IdentifyFlagBits().size(), 1u);
    EXPECT_EQ(ConfigurationFlagBits().size(), 20u);
    EXPECT_EQ(StatusFlagBits().size(), 22u);
    // These 7 rows and the 8 of the cache state leave 5 of the 20 configuration rows to other
    // members.
    EXPECT_EQ(RowsOf(ConfigurationFlagBits(), "bSurfaceAnalysisControl"), 7u);
    EXPECT_EQ(RowsOf(ConfigurationFlagBits(), "bLUCacheState"), 8u);
    EXPECT_EQ(RowsOf(StatusFlagBits(), "bSpareStatus"), 6u);
    EXPECT_EQ(RowsOf(StatusFlagBits(), "bEncryptionFlags"), 6u);
    EXPECT_EQ(CacheCodes().size(), 9u);
    // Codes 1 to 15 without 2 make 14, which agrees with the codes sampled in the next test.
    EXPECT_EQ(UnitStatusClassCount(), 14u);
}

TEST(LogicalDriveDecodeTables, SampleRows)
{
    // Two-sided: the identify record's boot flag carries a status when set.
    const FlagBitRow& boot = IdentifyFlagBits()[0].bit;
    EXPECT_STREQ(boot.setStatus, "ATTR_VALUE_STATUS_INFORMATIONAL");
    EXPECT_STREQ(boot.clearValue, "ATTR_VALUE_BOOT_SUPPORT_ENABLED");

    // Bit 6 of the surface analysis control is not decoded.
    for (const MemberBitRow& row : ConfigurationFlagBits()) {
        if (std::string(row.member) == "bSurfaceAnalysisControl") {
            // With 7 rows for the member, bits 0 to 5 and 7 remain.
            EXPECT_NE(row.bit.bit, 6);
        }
    }

    // Rows are picked by position, so reordering the table breaks this check.
    const FlagBitRow& rebuilding = StatusFlagBits()[1].bit;
    EXPECT_STREQ(rebuilding.setValue, "ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILDING");
    EXPECT_STREQ(rebuilding.setStatus, "ATTR_VALUE_STATUS_WARNING");
    // A null clear value marks a one-sided row, with no text for a clear bit.
    EXPECT_EQ(rebuilding.clearValue, nullptr);

    // FindCodeValue returns the value's text and hands back the attribute's name through this
    // argument.
    const char* attribute = nullptr;
    EXPECT_STREQ(FindCodeValue("bLUCacheWritePolicy", 4, attribute), "ATTR_VALUE_LU_CACHE_WRITE_WRITE_BACK_UNSAFE");
    EXPECT_STREQ(attribute, "ATTR_NAME_LU_CACHE_WRITE_POLICY");
    EXPECT_STREQ(FindCodeValue("bLUCacheCachingAlgorithm", 3, attribute), "ATTR_VALUE_LU_CACHING_ALGORITHM_REGIONAL");
    EXPECT_EQ(FindCodeValue("bLUCacheCachingAlgorithm", 5, attribute), nullptr);

    EXPECT_EQ(UnitStatusClass(0), nullptr);
    EXPECT_EQ(UnitStatusClass(2), nullptr);
    EXPECT_EQ(UnitStatusClass(16), nullptr);
    EXPECT_STREQ(UnitStatusClass(1), "ATTR_VALUE_STATUS_CRITICAL");
    EXPECT_STREQ(UnitStatusClass(7), "ATTR_VALUE_STATUS_WARNING");
    EXPECT_STREQ(UnitStatusClass(15), "ATTR_VALUE_STATUS_INFORMATIONAL");
}

} // namespace
