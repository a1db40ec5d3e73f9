#pragma once
// The devices of a subtree that carry one attribute value.
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/core/Device.h"

namespace Operations {

// The root and its subtree, depth first with each parent before its
// children, that have the attribute with the value's text. Stale devices are
// skipped with everything below them. Empty when nothing matches.
Core::DeviceList FindDevicesBelow(Core::DevicePtr root, const Core::NamedAttribute& criterion);

} // namespace Operations
