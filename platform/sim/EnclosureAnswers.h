#pragma once
// The parts of a controller's answers that describe its connectors and drive
// boxes: port modes and cables (SENSE SUBSYSTEM INFORMATION), box health,
// paths and backplane processor (SENSE BUS PARAMETERS), and a tape drive's
// paths and connector name (IDENTIFY PHYSICAL DRIVE).
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

#include <cstddef>

namespace Sim {

// `entry` is the port's position within its group (internal or external).
void FillPortDetails(StructureBlock& subsystem, const Port& port, std::size_t entry);

void FillBoxDetails(StructureBlock& bus, const Box& box);

void FillTapeLocation(StructureBlock& status, const TapeDrive& tape);

// The redundant paths as SENSE BUS PARAMETERS and IDENTIFY PHYSICAL DRIVE
// both lay them out: present and failure maps, the active path and eight
// (port, box) pairs.
void FillPaths(StructureBlock& block, const RedundantPaths& paths);

} // namespace Sim
