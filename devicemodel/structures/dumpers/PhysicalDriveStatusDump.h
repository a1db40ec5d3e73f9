#pragma once
// The controller's PHYSICAL_DRIVE_STATUS of one device it addresses by
// number (a drive, an external controller, an expander, an enclosure
// processor), walked into the device's diagnostic tree with the meanings of
// its state, flag bytes, speed, interface and per-PHY arrays.
#include "devicemodel/core/AttributeComposite.h"

#include <cstdint>

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

// Sends IDENTIFY PHYSICAL DRIVE for the drive number through the transport
// and appends the structure entry to the root, or the error structure of a
// failed command.
void DumpPhysicalDriveStatus(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                             Core::SharedAttributeComposite root, const std::uint16_t& driveNumber);
