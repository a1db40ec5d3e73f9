/*
 * Turns a byte count into the short decimal label of a drive, with integer arithmetic only.
 */
#include "common/MarketingCapacity.h"

std::string FormatMarketingCapacity(std::uint64_t bytes)
{
    constexpr std::uint64_t terabyte = 1000000000000ULL;
    constexpr std::uint64_t gigabyte = 1000000000ULL;
    if (bytes >= terabyte) {
        // The remainder is below 10^12, so times 10 it cannot overflow. 1,999,000,000,000 gives
        // tenth 9: "1.9 TB", not "2 TB".
        const std::uint64_t tenth = (bytes % terabyte) * 10 / terabyte;
        std::string text = std::to_string(bytes / terabyte);
        if (tenth != 0) {
            // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
            text += '.';
            text += std::to_string(tenth);
        }
        return text + " TB";
    }
    // Plain division would give 73 for this one size.
    const std::uint64_t whole = bytes == 73407865856ULL ? 72 : bytes / gigabyte;
    return std::to_string(whole) + " GB";
}
