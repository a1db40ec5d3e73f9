#pragma once
// The browser's views of the selected controller's drives: assigned drives
// by array, configured devices by logical or physical view and array, and
// physical drives by interface, enclosure and port. With no controller
// selected each gives its Name and no filter values.
#include "app/webui/DeviceOrdering.h"
#include "app/webui/SortRecords.h"

namespace VWDOPL_PRIVATE {

// "TypeAssignedDrive": Name "Array Type", one value "STR_ALL" with the drives
// as listed and, with other than one array, per array id in text order.
void GetAssignedDriveSortLists(VWDOPL::FilterInfo& filter);
// "TypeConfiguredDrive": EnumerateConfiguredDrives, then
// BuildConfiguredDriveSortLists.
void GetConfiguredDriveSortLists(VWDOPL::FilterInfo& filter);
// Name "STR_SHOW"; "STR_ALL", "STR_LOGICAL_VIEW" and "STR_PHYSICAL_VIEW" when
// they have members, each grouped by array in array-number order, members
// ordered logical drives, data drives, spares. A shared spare is in each of
// its arrays; a drive without its array association is under the empty key.
void BuildConfiguredDriveSortLists(const IdList& ids, VWDOPL::FilterInfo& filter);
// "TypePhysicalDevices": Name "STR_SHOW", one value per interface, then
// "STR_ALL", each grouped by every enclosure and every port (empty lists
// kept). Positions index the "TypePhysicalDrive" list.
void GetPhysicalDeviceSortLists(VWDOPL::FilterInfo& filter);

} // namespace VWDOPL_PRIVATE
