#pragma once
// The bus parameters of one storage box behind a controller (a drive cage or
// a storage enclosure): SENSE_BUS_PARAMETERS walked into the box's
// diagnostic tree, with the meanings of its connection flags, its processors
// and expanders, failure maps, zoned-in bays, fan and power-supply modules
// and, on controllers of more than 128 drives, its extended drive maps.
#include "devicemodel/core/AttributeComposite.h"

#include <cstdint>

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

// The box is addressed as high * 256 + low, the two bytes under which the
// controller reported it. IDENTIFY CONTROLLER goes first, unrecorded: a
// SAS controller gives the upper connection-flag byte another meaning.
void DumpSenseBusParameters(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                            Core::SharedAttributeComposite root, const std::uint8_t* high, const std::uint8_t* low);
