#pragma once
// Gathering the ids of one kind of device below a subtree for the browser's
// lists.
#include "devicemodel/core/Device.h"

#include <string>
#include <vector>

namespace VWDOPL_PRIVATE {

// Appends the unique ids of the devices of that ATTR_NAME_TYPE in the subtree
// (the start included, depth first), and records every device found with the
// device manager. Caching arrays and caching logical drives are listed only
// when the controller cannot use them (a logical drive of status
// "unsupported on this controller"), so that the user can still see them.
void CollectDevicesOfType(Core::DevicePtr start, const std::string& type, std::vector<std::string>& ids);

} // namespace VWDOPL_PRIVATE
