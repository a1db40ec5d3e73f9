// Two-unit capacity texts of volumes.
#include "common/CapacityText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(CapacityText, WholeMebibytesThenRoundedHundredths)
{
    // The decimal unit follows the binary one, which is picked from the exact byte count before
    // rounding: one byte short of 2^40 still reads 1024.00 GiB and 1099.51 GB. Below 2^30 bytes
    // both amounts are truncated, so 536870912 bytes give 536 MB, not 537.
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 MiB (0 MB)"},
        {536870912ULL, "512 MiB (536 MB)"},
        {1073741823ULL, "1023 MiB (1073 MB)"},
        {1073741824ULL, "1.00 GiB (1.07 GB)"},
        {500107862016ULL, "465.76 GiB (500.11 GB)"},
        {1099511627775ULL, "1024.00 GiB (1099.51 GB)"},
        {1099511627776ULL, "1.00 TiB (1.10 TB)"},
        // 1.076 GB rounds up to the next hundredth.
        {1076000000ULL, "1.00 GiB (1.08 GB)"},
        {18446744073709551615ULL, "16777216.00 TiB (18446744.07 TB)"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(BytesToCapacityText(bytes), text) << bytes;
}

} // namespace
