#pragma once
// What a machine description says of the host itself: the operating system's
// version ("osVersion": "major.minor", default "10.0").
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

namespace Sim {

// Throws DescriptionError for a version that is not two decimal numbers
// joined by a dot.
void ReadHostDescription(const nlohmann::json& document, MachineDescription& machine);

} // namespace Sim
