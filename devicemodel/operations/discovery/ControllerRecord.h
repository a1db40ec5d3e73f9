#pragma once
// Readings of an array controller's address record and identify data: where
// the board sits, the key that names it in the tree, its lockup code and its
// firmware version text.
#include "common/List.h"
#include "devicemodel/sysmod/DeviceAddress.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Operations {

// The parts of a location field: "S:" slot, "T:" blade slot ":" slot,
// "M:" root port, slot, cabinet, blade, mezzanine, "C:" cabinet, cell, I/O
// cabinet, I/O bay, I/O chassis, slot. Parts the field does not give keep
// their defaults.
struct ControllerLocation {
    std::string kind;
    std::string slot = "UNKNOWN";
    std::string bladeSlot = "NA";
    std::string rootPort = "UNKNOWN";
    std::string cabinet = "UNKNOWN";
    std::string blade = "UNKNOWN";
    std::string mezzanine = "UNKNOWN";
    std::string cell = "UNKNOWN";
    std::string ioCabinet = "UNKNOWN";
    std::string ioBay = "UNKNOWN";
    std::string ioChassis = "UNKNOWN";
    std::string cabinetSlot = "UNKNOWN";
};

ControllerLocation ParseControllerLocation(const std::string& field);

// The decimal CRC-32 of the identity text (trimmed identification, location,
// PCI location and device instance, joined by ":") in a zeroed 256-byte
// block: the same board in the same place always gets the same key.
std::string ComputeControllerKey(const Interface::SysMod::DeviceAddressFields& fields);

// The lockup code of a status "FAILED:" and 1 to 8 hexadecimal digits, as
// decimal text; empty for every other status.
std::string LockupCodeText(const std::string& status);

// sRAMFirmwareRev of IDENTIFY CONTROLLER as the family shows it: "0150"
// reads 1.50 on the TVX_KESTLE family, the four characters elsewhere.
std::string FormatControllerFirmwareVersion(const std::uint8_t* identify, std::size_t size,
                                            const std::string& firmwareFamily);

// Orders adapter records by their location field (byte order, a prefix
// first), the way the controllers are listed in the tree.
void SortAdaptersByLocation(Common::list<std::string>& records);

} // namespace Operations
