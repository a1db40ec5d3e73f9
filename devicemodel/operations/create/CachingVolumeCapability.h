#pragma once
// The parameters of a new cache volume: on the cache array, which data
// volume to cache; then the RAID levels the controller allows for caching,
// the size (bounded by the cache array's space, the cache memory and the
// data volume), and on caching version "2" controllers the write policy.
// The creation takes its stripe and track geometry itself, so neither is
// offered.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"

namespace Operations {

// The tree for the cache array or a data volume; an empty root for another
// device or a device outside an array controller. Reloads the caching limit
// table from the target's controller.
Common::shared_ptr<Core::Capability> BuildCachingVolumeCapability(const Core::DevicePtr& target);

} // namespace Operations
