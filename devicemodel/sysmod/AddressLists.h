#pragma once
// The containers in which the OS layer hands device address texts to the
// discovery operations: plain lists, lists by device-kind code, and local
// logical drives by number.
#include <cstdint>
#include <string>

#include "common/List.h"
#include "common/Map.h"

namespace Interface::SysMod {

using AddressList = Common::list<std::string>;
// Device-kind code (0 physical drive, 1 tape drive, 5 expander, 6 enclosure
// processor, 7 external array controller, others as reported) -> addresses.
using AttachedDeviceLists = Common::map<std::uint16_t, AddressList>;
// Logical-drive number -> address of that local logical drive.
using LogicalDriveAddressMap = Common::map<std::uint16_t, std::string>;

} // namespace Interface::SysMod
