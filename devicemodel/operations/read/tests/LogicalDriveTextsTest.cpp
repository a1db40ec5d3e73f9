/*
 * Checks the cleaning of volume labels, the packed backup timestamp and the tables that turn codes
 * and flag bits into attribute texts. The functions are called directly with bytes and numbers
 * made here, so no controller is involved and the tests share no state. The table checks pin row
 * counts, single rows and the fallback, so a new row means changing its count here too.
 */
#include "devicemodel/operations/read/LogicalDriveValueTables.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ReadTest {

namespace {

// Pads the label with NULs to a 64-byte field, so a shorter label ends in NUL bytes; a case that
// needs another last byte has to call CleanVolumeLabel itself.
std::string Clean(std::vector<unsigned char> label)
{
    label.resize(64, 0);
    return Operations::CleanVolumeLabel(label.data(), label.size());
}

std::vector<unsigned char> LabelBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST(VolumeLabel, KeepsPrintableBytesAndDropsTheTail)
{
    EXPECT_EQ(Clean(LabelBytes("DATA")), "DATA");
    EXPECT_EQ(Clean(LabelBytes("  Spaced  ")), "  Spaced  ");
    EXPECT_EQ(Clean({}), "");
    // Embedded NUL and unprintable bytes become blanks.
    std::vector<unsigned char> gaps = LabelBytes("Volume01xxNAME");
    // Indexes 8 and 9 are the two x after Volume01; printable bytes follow, so they stay as two
    // blanks instead of being cut.
    gaps[8] = 0;
    gaps[9] = 0x07;
    EXPECT_EQ(Clean(gaps), "Volume01  NAME");
    // Unprintable bytes after the last printable one go with the NUL tail.
    EXPECT_EQ(Clean({'A', 'B', 0x01, 0x7F}), "AB");
    // Without a NUL at the end nothing is dropped: the last byte becomes a blank.
    std::vector<unsigned char> full(64, 'x');
    full[63] = 0x01;
    const std::string name = Operations::CleanVolumeLabel(full.data(), full.size());
    EXPECT_EQ(name.size(), 64u);
    EXPECT_EQ(name.back(), ' ');
    EXPECT_EQ(Operations::CleanVolumeLabel(nullptr, 64), "");
}

TEST(BackupTimestamp, PadsEveryFieldButTheYear)
{
    // Minute from bit 0, hour from bit 6, day from bit 11, month from bit 16, year from bit 20.
    const std::uint32_t packed = 5 | 9 << 6 | 9 << 11 | 3 << 16 | 2011u << 20;
    EXPECT_EQ(Operations::FormatBackupTimestamp(packed), "2011-03-09 09:05");
    EXPECT_EQ(Operations::FormatBackupTimestamp(59 | 23 << 6 | 31 << 11 | 12 << 16 | 999u << 20), "999-12-31 23:59");
}

TEST(LogicalDriveValueTables, CountsAndRows)
{
    using namespace Operations;
    EXPECT_EQ(LogicalDriveEraseStatusTexts().size(), 5u);
    EXPECT_EQ(LogicalDriveErasePatternTexts().size(), 7u);
    EXPECT_EQ(ParityShiftTexts().size(), 3u);
    EXPECT_EQ(ParityDistributionTexts().size(), 4u);
    EXPECT_EQ(LUCacheStateTexts().size(), 9u);
    EXPECT_EQ(CacheWritePolicyTexts().size(), 3u);
    EXPECT_EQ(CacheWritePolicyRequestedTexts().size(), 3u);
    EXPECT_EQ(CacheWritePolicyStatusTexts().size(), 4u);
    EXPECT_EQ(CacheAlgorithmTexts().size(), 4u);
    EXPECT_EQ(EncryptionStateFlags().size(), 5u);
    EXPECT_EQ(VolatileKeyFlags().size(), 2u);
    EXPECT_EQ(VolatileKeyStatusTexts().size(), 5u);
    EXPECT_EQ(VolumeSpareStatusFlags().size(), 6u);
    EXPECT_EQ(PredictiveSpareRebuildFlags().size(), 2u);

    // Codes without a row read as the fallback.
    EXPECT_STREQ(Schema::FindCodeText(LogicalDriveEraseStatusTexts(), 6, "ERASING"), "ERASING");
    // The empty fallback makes a missing row fail the comparison.
    EXPECT_STREQ(Schema::FindCodeText(LogicalDriveErasePatternTexts(), 6, ""), "ATTR_VALUE_ERASE_UNMAP");
    EXPECT_STREQ(Schema::FindCodeText(ParityShiftTexts(), 16, "UNKNOWN"), "UNKNOWN");
    EXPECT_STREQ(Schema::FindCodeText(LUCacheStateTexts(), 128, ""), "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP");
    // Code 5 is found in a table of four rows: the lookup goes by a row's code, not its position.
    EXPECT_STREQ(Schema::FindCodeText(CacheWritePolicyStatusTexts(), 5, ""),
                 "ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED");
    EXPECT_STREQ(Schema::FindCodeText(VolatileKeyStatusTexts(), 4, ""),
                 "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS");
    EXPECT_STREQ(EncryptionStateFlags()[4].attribute, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING");
    EXPECT_EQ(PredictiveSpareRebuildFlags()[1].mask, 0x80);
}

} // namespace

} // namespace ReadTest
