#pragma once
// The drive lists of the selected controller behind the browser's drive type
// names. Each appends unique ids to the list it is given and records every
// listed device with the device manager; with no controller selected alone
// (nothing, several ids, another kind of device) it appends nothing.
#include "devicemodel/core/Device.h"

#include <string>
#include <vector>

namespace VWDOPL_PRIVATE {

// "TypeUnassignedDrive": the controller's unassigned-drive association, in
// its order.
void EnumerateUnassignedDrives(std::vector<std::string>& ids);
// "TypeAssignedDrive": per array, its data drives, then its spares; a spare
// that serves two arrays is listed once for each.
void EnumerateAssignedDrives(std::vector<std::string>& ids);
// "TypePhysicalDrive": the drives, then the 4K-native drives.
void EnumeratePhysicalDrives(std::vector<std::string>& ids);
// "TypeConfiguredDrive": the logical drives, the data drives of arrays that
// are not caching arrays (those of caching arrays are recorded, not listed),
// then the spares.
void EnumerateConfiguredDrives(std::vector<std::string>& ids);
// "TypePhysicalDevices": the drives (not the 4K-native ones), then the
// storage enclosures.
void EnumeratePhysicalDevices(std::vector<std::string>& ids);

// A data drive's array: the first device of its data association, else of
// its transient one; empty when it has neither.
Core::DevicePtr ArrayOfDataDrive(const Core::DevicePtr& drive);

} // namespace VWDOPL_PRIVATE
