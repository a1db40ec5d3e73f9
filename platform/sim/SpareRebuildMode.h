#pragma once
// The controller's spare activation mode: legacy spares, or predictive spare
// rebuild, where a spare also takes over a drive that is about to fail and so
// may serve RAID 0 volumes. It is bit 7 of bDriveConfigurationFlags in the
// controller parameters.
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

class StructureBlock;

bool IsPredictiveSpareRebuild(const ArrayController& controller);
// On a CONTROLLER_PARAMETERS block.
void SetPredictiveSpareRebuild(StructureBlock& parameters, bool on);

// Why a configuration of `level` ("0", "5", ...) cannot carry these spares
// (null when it can): RAID 0 volumes take spares only in predictive mode.
const char* SpareAssignmentProblem(const ArrayController& controller, const std::string& level,
                                   const std::vector<std::uint16_t>& spares);

} // namespace Sim
