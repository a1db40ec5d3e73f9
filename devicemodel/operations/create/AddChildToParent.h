#pragma once
// How a discovery, or an operation that builds a device, hands the device to
// its parent.
#include "devicemodel/core/Device.h"

namespace Operations {

// The parent keeps its own child when the two are the same device (and
// takes the new one's state), else adopts the new one: true when adopted.
// The publisher is the operation that found the child.
bool AddChildToParent(Core::DevicePublisher& publisher, Core::DeviceSubscriber& parent, const Core::DevicePtr& child);

} // namespace Operations
