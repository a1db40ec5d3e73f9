#pragma once
// Drive-count arithmetic of the array transformations: how few drives each
// RAID level allows, in which steps drives can be added or taken, how many
// blocks the volumes need on a drive count, and whether the spares stay
// large enough.
#include "devicemodel/core/Device.h"
#include "devicemodel/schema/Array.h"

#include <cstdint>
#include <string>

namespace Operations {

// A numeric attribute read as decimal text; 0 when absent.
std::uint64_t NumericAttribute(const Core::Device& device, const char* name);

// By stepping; an operand of 0 counts as 1 (4 and 6 give 12, 0 and 5 give 5).
std::uint32_t LeastCommonMultiple(std::uint32_t a, std::uint32_t b);

// The fewest drives the volume's level allows on an array of n data drives;
// 65535 for a level outside the table (so no shrink is offered). A volume
// without a parity group count gives 65535 for RAID 50 and 60.
std::uint16_t MinimumDrivesForVolume(const Core::DevicePtr& volume, std::uint16_t n, bool removeParityGroups);
// The step in which drives can be taken from the volume.
std::uint16_t DriveStepForVolume(const Core::DevicePtr& volume, std::uint16_t n, bool removeParityGroups);

// RAID 1 and 1+0: the levels that keep each drive's data on one other drive.
bool IsMirroredPairLevel(const std::string& raid);
// The step in which drives can be added, from the step the array's other
// volumes need. Beside a volume that grows only in whole groups (a triple
// mirror, parity groups) a mirrored pair needs an even count as well, or
// the count that keeps the one whole breaks the other. Alone it takes any
// count: an odd one turns it into parity.
std::uint32_t GrowthStepWithMirroredPairs(std::uint32_t step, bool mirroredPairs);

// The blocks of each drive the array's volumes need in total, spread over
// newDriveCount drives (with keepParityGroupSize, RAID 50 and 60 keep the
// drives per group and lose groups). A divisor that would be 0 counts the
// volume as needing every block (it cannot be laid out).
std::uint64_t RequiredBlocksForDriveCount(const Core::DevicePtr& array, std::uint16_t currentDriveCount,
                                          std::uint16_t newDriveCount, bool keepParityGroupSize);

// Whether every spare of the array is at least as large as the smallest data
// drive that stays after `toRemove` is taken out. No data drive left: every
// sized spare is too small.
bool AreSparesLargeEnoughAfterRemoval(Schema::Array& array, const Core::DevicePtr& searchRoot,
                                      const DriveMap& toRemove);

} // namespace Operations
