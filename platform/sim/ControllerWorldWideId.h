#pragma once
// The array controller's own world-wide identifier, which its device
// identification page and its local NVRAM report.
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <vector>

namespace Sim {

// An NAA 5 identifier made from the adapter's PCI location, so that it stays
// the same from run to run and differs between controllers.
std::uint64_t ControllerWorldWideId(const Adapter& adapter);

// INQUIRY VPD page 83h of the controller: one binary NAA designator of that
// identifier, associated with the addressed unit.
std::vector<std::uint8_t> ControllerIdentificationPage(const Adapter& adapter);

} // namespace Sim
