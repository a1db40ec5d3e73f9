#pragma once
// Drive numbers of controllers that number their drives per port: such a
// controller reports a drive as an index counting 7 drives per port, while
// the drive's own number counts "ATTR_NAME_DRIVES_PER_PORT" per port.
#include "devicemodel/core/Device.h"

#include <cstdint>

// The drive number of an index that a structure of the device's controller
// holds: (index mod 7) + (index / 7) * drives per port, in 16 bits, taken
// from the first array controller in the subtree of the device's owning
// controller. The index unchanged when there is none or it does not have
// "ATTR_NAME_DRIVES_PER_PORT".
std::uint16_t RemapDriveIndexPerPort(std::uint16_t index, const Core::DevicePtr& device);

// "ATTR_NAME_DEVICE_NUMBER" = the remapped number, as an association map.
Core::AttributeMap MakeRemappedDeviceNumberAttribute(std::uint16_t index, const Core::DevicePtr& device);
