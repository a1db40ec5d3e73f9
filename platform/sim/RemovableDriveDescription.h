#pragma once
// The "removableDrives" of a machine description: memory sticks and card
// readers at drive letters of their own.
//
//   "removableDrives": [{"letter": "U", "label": "STICK", "capacityKiB": 65536},
//                       {"letter": "W", "medium": false}]
//
// "medium" (default true), "readOnly" (default false), "capacityKiB"
// (default 8 GiB) and "folder" (default "drives/<letter>" in the state
// directory) are optional.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <vector>

namespace Sim {

// Reads and checks them against the letters of the operating system's
// volumes; throws DescriptionError.
std::vector<win::RemovableDrive> ReadRemovableDrives(const nlohmann::json& document,
                                                     const MachineDescription& machine);

} // namespace Sim
