// Power-of-two capacity units of block counts.
#include "common/CapacityUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CapacityUnits, UnitKeyChangesStrictlyAboveEachLimit)
{
    struct Case {
        double blocks;
        bool percent;
        const char* key;
    };
    // At 2048 blocks to a MiB, 2097152 blocks are exactly 1024 MiB and still take the MiB key; one
    // block more moves to GiB. 2147483648 blocks, or 1024 GiB, are the same kind of limit before
    // TiB.
    const std::vector<Case> cases = {
        {0.0, false, "STR_MIB"},
        {2097152.0, false, "STR_MIB"},
        {2097153.0, false, "STR_GIB"},
        {2147483648.0, false, "STR_GIB"},
        {2147483649.0, false, "STR_TIB"},
        {2097153.0, true, "STR_GIB_PERCENT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CapacityUnitKey(c.blocks, c.percent), c.key) << c.blocks;
}

TEST(CapacityUnits, AmountIsTruncatedInTheKeysUnit)
{
    struct Case {
        double blocks;
        const char* key;
        const char* amount;
    };
    // The key, not the size, picks the divisor and the decimals: none for MiB, one for GiB and
    // TiB. STR_GB and STR_TB divide by the same powers of two as STR_GIB and STR_TIB.
    const std::vector<Case> cases = {
        {2097152.0, "STR_MIB", "1024"},
        {2099199.0, "STR_MIB_PERCENT", "1024"}, // 1024.9990 MiB: floored, not rounded
        {6291456.0, "STR_GB", "3.0"},
        {6291455.0, "STR_GIB", "2.9"},
        {3328599654.0, "STR_TIB", "1.5"}, // just below 1.55 TiB
        {2147483648.0, "STR_TB", "1.0"},
        {0.0, "STR_GIB", "0.0"},
        {6291456.0, "STR_KIB", ""},
        {6291456.0, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCapacityForUnit(c.blocks, c.key), c.amount) << c.blocks << " " << c.key;
}

} // namespace
