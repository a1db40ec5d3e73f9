#pragma once
// Where a controller takes a cache volume (a configuration whose
// bLogicalDriveProperty has bit 2): on solid-state drives only, and once the
// controller has a cache array, only on that array's drives.
#include "platform/sim/MachineModel.h"

#include <cstdint>

namespace Sim {

// Why `ld` (its number and data drives set) cannot be written with that
// property byte; null when it can or it is no cache volume.
const char* CacheVolumePlacementProblem(const ArrayController& controller, const LogicalDrive& ld,
                                        std::uint64_t property);

} // namespace Sim
