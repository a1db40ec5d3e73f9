#pragma once
// Logical-drive attribute helpers that many operations share. They read the
// device's attributes only; an absent attribute gives 0 or false.
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <string>

namespace Schema {

// "ATTR_NAME_DRIVE_NUMBER" as a number: the address of the drive in
// controller commands.
std::uint16_t GetLogicalDriveNumber(Core::Device& logicalDrive);
// "ATTR_NAME_BLOCK_SIZE" in bytes; 0 when unknown.
std::uint16_t GetLogicalDriveBlockSize(Core::Device& logicalDrive);
// Whether the operating system can read and write the volume's blocks: not
// in a state (failed, not configured, ejected, being erased ...) in which the
// controller keeps them from the host. A drive without a status is.
bool IsLogicalDriveAccessible(Core::Device& logicalDrive);
// The storage volume the drive is associated with is marked in use.
bool IsLogicalDriveVolumeInUse(Core::Device& logicalDrive);
// Appends the text to the list attribute "ATTR_NAME_STATE" (made when
// absent; a value that is no list starts over).
void AppendStateValue(Core::Device& logicalDrive, const std::string& state);

} // namespace Schema
