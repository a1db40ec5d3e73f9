#pragma once
// The percentage of a rebuild, expansion or initialisation from the blocks
// still to do, shared by the logical drive read and the progress poll, and
// that of work a volume answers by its blocks left alone, shared by the
// page's activities and the console's status text.
#include <algorithm>
#include <cstdint>
#include <optional>

namespace Core {
class Device;
}

namespace Operations {

// None for a whole of 0 (nothing to divide by); a count left above the
// whole gives 0, so the result stays within 0 to 100.
inline std::optional<double> PercentDone(std::uint64_t whole, std::uint64_t left)
{
    if (whole == 0)
        return std::nullopt;
    return std::clamp((double(whole) - double(left)) * 100.0 / double(whole), 0.0, 100.0);
}

// The figure of work whose volume answers its blocks left without a figure
// of its own (a degraded volume's transformation or rekey): the blocks left
// set against the volume's size; none when it answers no blocks left.
std::optional<double> PercentDoneFromBlocksLeft(const Core::Device& volume);

} // namespace Operations
