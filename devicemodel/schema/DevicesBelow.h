#pragma once
// The devices of a subtree that carry given attribute values, for the device
// classes' own configuration work.
#include "devicemodel/core/AttributeValue.h"
#include "devicemodel/core/Device.h"

#include <initializer_list>

namespace Schema {

// The root and its subtree, depth first with each parent before its
// children, that have every attribute with its text; stale devices are
// skipped with everything below them. Empty for an empty root.
Core::DeviceList DevicesBelow(const Core::DevicePtr& root, std::initializer_list<Core::NamedAttribute> criteria);

} // namespace Schema
