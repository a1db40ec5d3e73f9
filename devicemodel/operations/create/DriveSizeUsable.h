#pragma once
// Whether a drive is large enough to take a member's place in an array, and
// small enough not to outgrow the array's spares.
#include "devicemodel/core/Device.h"

#include <cstdint>

namespace Operations {

// Where the highest logical drive of the array ends on each member drive:
// the offset plus blocks per drive of the volume with the greatest offset
// (of equal offsets the later one in tree order). 0 without volumes.
std::uint64_t RequiredBlocksPerDrive(Core::DevicePtr array);

// The smallest non-zero "ATTR_NAME_TOTAL_BLOCKS" among the array's spares;
// all ones when no spare gives one (no upper bound).
std::uint64_t SmallestSpareBlocks(Core::DevicePtr array);

// A drive's total blocks less those the controller reserves on it (0 when
// it reserves more than it has).
std::uint64_t UsableDriveBlocks(const Core::Device& drive);

// Usable blocks at least RequiredBlocksPerDrive and at most
// SmallestSpareBlocks of the array.
bool IsDriveSizeUsableForArray(Core::DevicePtr drive, Core::DevicePtr array);

} // namespace Operations
