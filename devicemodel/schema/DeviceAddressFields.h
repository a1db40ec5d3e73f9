#pragma once
// Readers of the device address text (27 fields joined by CR LF) that the
// device classes need for their identity: field 3 names the operating
// system's device node, field 19 the device number, field 21 the address on
// the transport.
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <string>

namespace Schema {

inline constexpr std::size_t kDeviceAddressFieldCount = 27;
inline constexpr std::size_t kAddressFieldBaseId = 3;
inline constexpr std::size_t kAddressFieldDeviceNumber = 19;
inline constexpr std::size_t kAddressFieldTransportAddress = 21;

// One field of the address; empty when the text has fewer fields. Text after
// the 27th field never counts as a field.
std::string GetDeviceAddressField(const std::string& address, std::size_t index);

// Field 19 as a decimal number (leading blanks, a sign, the digits up to the
// first non-digit, modulo 65536); 0 when it holds none.
std::uint16_t GetDeviceNumberFromAddress(const std::string& address);

// Two addresses name the same device when their device nodes (field 3) and
// transport addresses (field 21) are equal.
bool IsSameDeviceAddress(const std::string& address, const std::string& other);

// Field 19 of the address of the device's SCSI part: the device number of
// an external controller, expander or enclosure processor. 0 for a device
// without a SCSI part.
std::uint16_t GetScsiDeviceNumber(Core::Device& device);

// An identity derived from an address text, for devices that report no
// identity of their own: "CHK_" and the decimal CRC-32 of the text's bytes.
std::string AddressChecksumIdentity(const std::string& address);

} // namespace Schema
