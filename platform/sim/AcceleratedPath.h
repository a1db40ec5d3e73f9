#pragma once
// The accelerated I/O path of a logical drive (bMoreUnitFlags bit 3 of its
// configuration): the controller hands the drive's I/O straight to its
// solid-state drives.
#include "platform/sim/MachineModel.h"

#include <cstdint>

namespace Sim {

// The qualifier (ASCQ) of the sense the controller refuses the drive's
// path with, or 0 when it takes it: only an I/O-bypass controller has the
// path, and only for drives on solid-state drives.
std::uint8_t AcceleratedPathRefusal(const ArrayController& controller, const LogicalDrive& drive);

} // namespace Sim
