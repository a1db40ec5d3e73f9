#pragma once
// The drive boxes of an array controller, as physical-drive and tape-drive
// discovery both need them: the drives that sit in a box belong to the drive
// cage of that box, not to the controller itself.
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

// Asks boxes 0 to 15 (SENSE BUS PARAMETERS) until `enclosureCount` boxes
// were found and ORs each found box's bus map into `cageMap`. A box counts
// when its inquiry data is valid or it reports bays or expanders; a box that
// does not answer is skipped without a report.
void ScanBoxes(Interface::SysMod::BMICDevice& transport, std::uint8_t enclosureCount, PhysicalDriveMap& cageMap);

} // namespace Operations
