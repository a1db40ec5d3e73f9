#pragma once
// The property list of a logical drive: a details section and, for a data
// drive of known type, an accelerator section. It reads the drive and the
// devices around it: its array, its controller, its operating-system volumes
// with their partitions, and the cache logical drive that serves it.
// Mode "RIS" (the REST tree) lists every row and a few REST-only ones;
// "OPL" lists the cache state only when it is not good; any other mode text
// is the show condition.
#include "app/startup/PropertyRows.h"

namespace VWDCOMMON {

PropertyList GetLogicalDriveProperties(Core::DevicePtr drive, std::string mode);

// "STR_STRIP_SIZE_IN_BYTES" and "STR_STRIPE_SIZE_IN_BYTES"; nothing for a
// drive without a RAID level.
void AddStripeSizeProperties(Core::DevicePtr drive, PropertyRows& section, std::string show);
// The drive's operating-system volumes by access name, and their partitions.
void AddStorageVolumeProperties(Core::DevicePtr drive, PropertyRows& section, std::string show);

// A block count text in bytes (times 512, 64-bit), as unsigned decimal text.
std::string BlocksToByteText(const std::string& blocks);
// Usable blocks times block size, in bytes; a missing number counts 0.
std::string MakeUsableByteText(Core::DevicePtr drive);

} // namespace VWDCOMMON
