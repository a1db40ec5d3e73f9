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

inline constexpr const char* kArrayControllerType = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

// Appends the device's unique id and records the device under it.
void AppendListed(const Core::DevicePtr& device, std::vector<std::string>& ids);
// The device manager's device of the one selected id; empty when the
// selection holds no id or several, or the id names no device.
Core::DevicePtr SingleSelectedDevice();
// The one selected device when it is of that ATTR_NAME_TYPE, else empty.
Core::DevicePtr SingleSelectedDeviceOfType(const char* type);
// The present devices of the subtree (the start included) whose attribute
// has that text, depth first; none for no start.
Core::DeviceList FindInSubtree(const Core::DevicePtr& start, const char* name, const std::string& value);

} // namespace VWDOPL_PRIVATE
