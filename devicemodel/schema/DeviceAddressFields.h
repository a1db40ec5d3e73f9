#pragma once
// Readers of the device address text (27 fields joined by CR LF) that the
// device classes need for their identity: field 3 names the operating
// system's device node, field 19 the device number, field 21 the address on
// the transport.
#include "devicemodel/core/Device.h"
#include "devicemodel/sysmod/DeviceAddress.h"

#include <cstdint>
#include <string>

namespace Schema {

// The device number (field 19) and the same-device test (fields 3 and 21)
// are the OS layer's.
using Interface::SysMod::GetDeviceNumberFromAddress;
using Interface::SysMod::IsSameDeviceAddress;

// Field 19 of the address of the device's SCSI part: the device number of
// an external controller, expander or enclosure processor. 0 for a device
// without a SCSI part.
std::uint16_t GetScsiDeviceNumber(Core::Device& device);

// An identity derived from an address text, for devices that report no
// identity of their own: "CHK_" and the decimal CRC-32 of the text's bytes.
std::string AddressChecksumIdentity(const std::string& address);

} // namespace Schema
