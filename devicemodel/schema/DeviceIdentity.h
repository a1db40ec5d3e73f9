#pragma once
// Pieces every device class shares: the double dispatch of an operation into
// the class's visitor (Core::DispatchToVisitor), and the prefixes of unique
// identifiers.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"

#include <string>

namespace Schema {

// The device's key and text under the owning controller of its parent: an
// array controller above it, else a host bus adapter, else a failed
// controller ("AC:K" + ",PD:" + "5"). So a device keeps its identifier when
// it moves inside its controller's subtree. A device that is not (yet) below
// one has the key and text alone.
std::string ControllerPrefixedId(Core::Device& device, const std::string& key, const std::string& text);

// The key and text under the device's parent's identifier; the key and text
// alone for a detached device.
std::string ParentPrefixedId(Core::Device& device, const std::string& key, const std::string& text);

} // namespace Schema
