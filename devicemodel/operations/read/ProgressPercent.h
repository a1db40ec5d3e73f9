#pragma once
// The percentage of a rebuild, expansion or initialisation from the blocks
// still to do, shared by the logical drive read and the progress poll.
#include <algorithm>
#include <cstdint>
#include <optional>

namespace Operations {

// None for a whole of 0 (nothing to divide by); a count left above the
// whole gives 0, so the result stays within 0 to 100.
inline std::optional<double> PercentDone(std::uint64_t whole, std::uint64_t left)
{
    if (whole == 0)
        return std::nullopt;
    return std::clamp((double(whole) - double(left)) * 100.0 / double(whole), 0.0, 100.0);
}

} // namespace Operations
