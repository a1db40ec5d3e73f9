#pragma once
// The detail panes of arrays and logical drives, and the status overlay that
// every device pane shows: the worst level among the messages of the device
// and of everything below it.
#include "app/webui/OPLDeviceManager.h"

#include <string>

namespace VWDOPL_PRIVATE {

// "ICON_OVERLAY_STATUS_<level>" of the worst message of the device and its
// subtree (labelled with the device's unique id); "..._OK" without one.
std::string StatusOverlayIcon(Core::DevicePtr device);

// "<key>|<label>|<logical drive count>"; the key names split-mirror backups,
// caching arrays and arrays with spares apart.
std::string ArrayDisplayName(Core::DevicePtr array);

// Level 0 to 2: "L0"; 3 and up also the detail sections; negative: nothing.
// The first row of "L0" is always "LABEL", which the lists of other panes
// read at level 0.
DetailSections BuildArrayDetails(Core::DevicePtr array, int level);
DetailSections BuildLogicalDriveDetails(Core::DevicePtr logicalDrive, int level);

// Runs the device's cache statistics read and appends its hit and miss rows;
// false, and no rows, when the device does not offer the read.
bool BuildSsdCacheStatistics(Core::DevicePtr device, DetailSection& section);

} // namespace VWDOPL_PRIVATE
