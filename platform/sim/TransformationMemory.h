#pragma once
// The memory a controller restripes through: a volume whose stripe changes
// is moved one common multiple of its old and new full stripe at a time, and
// that much must fit. It is the cache module's memory while a good battery
// backs it (2 blocks a MiB, at most 65,535 blocks), else none.
#include "platform/sim/MachineModel.h"

#include <cstdint>

namespace Sim {

std::uint64_t TransformationMemoryBlocks(const ArrayController& controller);

// Whether the volume can take the new stripe on its new drives and level.
// A volume that keeps its stripe always can.
bool StripeChangeFits(const ArrayController& controller, const LogicalDrive& volume, const std::string& newLevel,
                      std::uint16_t newDrives, std::uint8_t newParityGroups, std::uint16_t newStripBlocks);

} // namespace Sim
