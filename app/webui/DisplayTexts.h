#pragma once
// Display texts that need the device tree: the row label of an attribute and
// the capacity text of a device.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDOPL_PRIVATE {

// The attribute name as a row label. When the model root holds
// "GUI_NAME_MOCKUP_DATA" = "GUI_VALUE_TRUE" (only tests set it), every "_"
// becomes a blank, so that a page shows readable words without its strings.
std::string MockupDataSwitch(const std::string& name);

// BytesToCapacityText of useable blocks times block size (64-bit, wrapping);
// an absent attribute counts 0, giving "0 MiB (0 MB)".
std::string BlocksToCapacityText(Core::DevicePtr device);

} // namespace VWDOPL_PRIVATE
