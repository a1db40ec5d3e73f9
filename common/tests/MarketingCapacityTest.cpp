// Decimal capacity texts of drives.
#include "common/MarketingCapacity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(MarketingCapacity, GigabytesBelowATerabyteTenthsAbove)
{
    // Amounts are truncated, and a tenth of zero is left out: 1999999999999 bytes give 1.9 TB,
    // 2000000000000 give 2 TB. The 72 GB case is an exception, since plain truncation of
    // 73407865856 would give 73.
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 GB"},
        {73407865856ULL, "72 GB"},
        {73407865857ULL, "73 GB"},
        {300000000000ULL, "300 GB"},
        {999999999999ULL, "999 GB"},
        {1000000000000ULL, "1 TB"},
        {1200000000000ULL, "1.2 TB"},
        {1999999999999ULL, "1.9 TB"},
        {2000000000000ULL, "2 TB"},
        {18446744073709551615ULL, "18446744 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatMarketingCapacity(bytes), text) << bytes;
}

} // namespace
