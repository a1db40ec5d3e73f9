#pragma once
// What a machine description says of the host itself: the operating system's
// version ("osVersion": "major.minor", default "10.0") and whether the user
// is an administrator ("administrator": true or false; absent, whether the
// process runs as root).
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

namespace Sim {

// Throws DescriptionError for a version that is not two decimal numbers
// joined by a dot.
void ReadHostDescription(const nlohmann::json& document, MachineDescription& machine);

} // namespace Sim
