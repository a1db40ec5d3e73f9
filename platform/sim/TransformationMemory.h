#pragma once
// The memory a controller restripes through: a volume whose stripe changes
// is moved one common multiple of its old and new full stripe at a time, and
// that much must fit. It is the cache module's memory, which the controller
// reports as its expansion memory (2 blocks a MiB), unless its batteries
// failed.
#include "platform/sim/MachineModel.h"

#include <cstdint>

namespace Sim {

std::uint64_t TransformationMemoryBlocks(const ArrayController& controller);

// Whether the volume can take the new stripe on its new drives and level.
// A volume that keeps its stripe always can.
bool StripeChangeFits(const ArrayController& controller, const LogicalDrive& volume, const std::string& newLevel,
                      std::uint16_t newDrives, std::uint8_t newParityGroups, std::uint16_t newStripBlocks);

} // namespace Sim
