#pragma once
// The RAID levels an array controller can build and the stripe sizes (KB)
// allowed for each, with one default per level: the one description of these
// limits that every configuration operation consults.
#include "common/SharedPtr.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"

namespace Operations {

// Root -> ATTR_NAME_RAID class -> one instance per level -> its
// ATTR_NAME_STRIPE_SIZE class -> one instance per size, ascending, the
// level's default marked. Read from the attributes that the controller
// information read published; sends nothing. The root has no children when
// no present array controller is found at or below `device`.
Common::shared_ptr<Core::Capability> BuildControllerCapabilityModel(Core::DevicePtr device);

} // namespace Operations
