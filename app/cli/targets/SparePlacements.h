#pragma once
// Where each listing of a spare drive shared by several arrays falls: the
// (array number, drive name) pairs already placed. The lists live from
// command to command until something clears them.
#include "devicemodel/core/Device.h"

#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

// Records "array number:drive name" once when the group is an array.
void RecordSparePlacement(const Core::DevicePtr& device, const Core::DevicePtr& group);
void ClearSparePlacements();
const std::vector<std::string>& GetPlacedSpares();
std::vector<std::string>& GetWorkingSparePlacements();

} // namespace VWDCML_PRIVATE
