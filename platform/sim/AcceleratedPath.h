#pragma once
// The accelerated I/O path of a logical drive (bMoreUnitFlags bit 3 of its
// configuration): the controller hands the drive's I/O straight to its
// solid-state drives.
#include "platform/sim/MachineModel.h"

namespace Sim {

// Why the controller refuses the path for the drive, or null: only an
// I/O-bypass controller has it, and only for drives on solid-state drives.
const char* AcceleratedPathProblem(const ArrayController& controller, const LogicalDrive& drive);

} // namespace Sim
