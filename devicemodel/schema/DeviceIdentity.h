#pragma once
// Pieces every device class shares: the double dispatch of an operation into
// the class's visitor, and the prefixes of unique identifiers.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"

#include <string>

namespace Schema {

// The operation's typed visit of the device when the operation serves the
// class, else "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE" and nothing is done.
template <class Visitor, class DeviceClass>
Core::OperationReturn DispatchToVisitor(Core::VisitorDevice& operation, DeviceClass& device)
{
    if (auto* visitor = dynamic_cast<Visitor*>(&operation))
        return visitor->visit(device);
    return Core::OperationReturn("ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
}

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
