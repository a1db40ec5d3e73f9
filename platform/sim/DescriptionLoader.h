#pragma once
// Reads a machine description (JSON) into a MachineDescription. The reading
// is strict: an unknown field, a value of the wrong type or an impossible
// configuration (a drive in two arrays, a logical drive larger than its
// drives, ...) refuses the whole description with a message that names the
// field, e.g. "adapters[0].controller.arrays[1].logicalDrives[0].sizeGiB: ...".
#include "platform/sim/MachineModel.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace Sim {

class DescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a whole description; throws DescriptionError.
MachineDescription ParseMachineDescription(std::string_view jsonText);

// The same, reporting by result: false with the message in `error`.
bool LoadMachineDescription(std::string_view jsonText, MachineDescription& machine, std::string& error);

} // namespace Sim
