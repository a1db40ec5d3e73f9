#pragma once
// The detail panes of storage enclosures, tape drives and partitions, and
// the path rows of devices reached through two domains.
#include "app/webui/OPLDeviceManager.h"

namespace VWDOPL_PRIVATE {

// Level 0 to 2: "L0"; 3 and up also the enclosure's details, the versions of
// its first enclosure processor and its location and paths.
DetailSections BuildStorageEnclosureDetails(Core::DevicePtr enclosure, int level);
// Level 0 to 2: "L0"; 3 and up also "STR_TAPE_DRIVE".
DetailSections BuildTapeDriveDetails(Core::DevicePtr tapeDrive, int level);
// From level 0, one "STR_PARTITION_INFORMATION" section when the extent
// names its disks, possibly empty; nothing otherwise.
DetailSections BuildPartitionDetails(Core::DevicePtr extent, int level);

// Per path of "ATTR_NAME_MULTI_DOMAIN_PATHS" with a box: an active or
// redundant path row, then its status when it has one.
void AddMultiDomainPathRows(Core::DevicePtr device, DetailSection& section);

} // namespace VWDOPL_PRIVATE
