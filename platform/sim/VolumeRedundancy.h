#pragma once
// Which members of a volume hold each other's data, and whether the members
// a volume has lost leave its data whole. A mirror survives while one drive
// of each mirror set is left; a RAID 50 or 60 while no parity group lost
// more than one or two drives; any other level while the count of lost
// members stays within what the level bears as a whole.
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <vector>

namespace Sim {

// The drives that mirror each other, in the layout the mirror pair answer
// (0x5D) gives: two-way, the first half of the drives mirrors the second;
// triple, every three drives in a row. Empty for a level without mirroring.
std::vector<std::vector<std::uint16_t>> MirrorSets(const LogicalDrive& ld);

// Whether losing `lost` (members of `ld`) loses the volume's data.
bool LosesData(const LogicalDrive& ld, const std::vector<std::uint16_t>& lost);

// The layout a transformation in progress moves the data of `ld` from: its
// drives and level before, as far as the redundancy goes (spares, maps and
// sizes are not copied). With none recorded, the current layout.
LogicalDrive FormerLayout(const LogicalDrive& ld);

} // namespace Sim
