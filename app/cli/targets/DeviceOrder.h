#pragma once
// The order in which the command line lists devices: each device gets a key
// text (controller, then its array or enclosure group, then its padded
// name) and the keys are sorted byte by byte. In the logical view a spare
// drive serving several arrays is listed once under each of them.
#include "app/cli/engine/StorageUTILS.h"
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCML_PRIVATE {

// The key of one listing of the device; `physicalView` groups by enclosure
// with the drives in use first, else by array. In the logical view it
// records the spare placement it chose.
std::string BuildDeviceSortKey(const Core::DevicePtr& device, bool physicalView);

// Reorders the list by its keys, each built once; devices with equal keys
// keep their list order, and the same device listed twice stays twice.
// Leaves the spare placements as a replay of the key pass would leave them
// at the first device of the last key.
void SortDevices(Core::DeviceList& devices, bool physicalView);
// The same order for target entries; each keeps its flag.
void SortTargetDevices(TargetDeviceList& targets, bool physicalView);

} // namespace VWDCML_PRIVATE
