#pragma once
// Refusals of a logical-drive configuration write that depend on the drives
// and the level rather than on the configuration's own consistency.
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Sim {

// Why the write cannot stand, or null: data drives of mixed kinds (SAS and
// SATA, or hard disks and SSDs) unless the configuration allows the mix
// (bDriveTypeMixFlag 1), or a strip larger than the controller's maximum for
// the level.
const char* ConfigurationLimitProblem(const ArrayController& controller, const std::vector<std::uint16_t>& dataDrives,
                                      const std::string& level, std::uint16_t stripBlocks,
                                      std::span<const std::uint8_t> configuration);

// The qualifier (ASCQ) of the sense the controller refuses a configuration
// with when one of its data drives has failed, or 0 when none has. A drive
// it does not know is the caller's to refuse.
std::uint8_t FailedDataDriveRefusal(const ArrayController& controller, const std::vector<std::uint16_t>& dataDrives);

} // namespace Sim
