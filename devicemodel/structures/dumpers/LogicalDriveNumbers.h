#pragma once
// The logical and physical drives found under a controller, by number, for
// the dumpers that record per-drive entries only for drives that exist.
#include "devicemodel/sysmod/StringSet.h"

#include <cstdint>

namespace Interface::SysMod {
class BMICDevice;
}

// The decimal "ATTR_NAME_DRIVE_NUMBER" texts of every logical drive below
// the array controller that owns the transport's device; empty when the
// transport is no device or has no such controller.
Interface::SysMod::StringSet LogicalDriveNumbers(Interface::SysMod::BMICDevice& transport);

// The same of the "ATTR_NAME_DEVICE_NUMBER" texts of its physical drives.
Interface::SysMod::StringSet PhysicalDriveNumbers(Interface::SysMod::BMICDevice& transport);
// Whether the set holds the drive number's decimal text.
bool HasLogicalDrive(const Interface::SysMod::StringSet& numbers, std::uint32_t drive);
inline bool HasPhysicalDrive(const Interface::SysMod::StringSet& numbers, std::uint32_t drive)
{
    return HasLogicalDrive(numbers, drive);
}
