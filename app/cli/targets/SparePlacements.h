#pragma once
// Where each listing of a spare drive shared by several arrays falls: the
// (array number, drive name) pairs already placed. The lists live from
// command to command until something clears them.
#include "devicemodel/core/Device.h"

#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

// The device under which one listing of the device falls: for a spare drive
// in use, the first of its spare arrays (in association order) not yet in
// the working list, which the placed list seeds; else the device itself.
// `reset` empties the working list first.
Core::DevicePtr ChooseSpareArray(const Core::DevicePtr& device, bool reset);
// Records "array number:drive name" once when the group is an array.
void RecordSparePlacement(const Core::DevicePtr& device, const Core::DevicePtr& group);
void ClearSparePlacements();

// Where a run of key passes stood: the placed list only grows within a run,
// so its length and a copy of the working list bring both back.
struct SparePlacementMark {
    std::size_t placedCount = 0;
    std::vector<std::string> working;
};
SparePlacementMark MarkSparePlacements();
// Both lists as they stood at the mark, taken since the last clear.
void ReturnToSparePlacementMark(const SparePlacementMark& mark);
const std::vector<std::string>& GetPlacedSpares();
std::vector<std::string>& GetWorkingSparePlacements();

} // namespace VWDCML_PRIVATE
