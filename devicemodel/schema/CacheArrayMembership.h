#pragma once
// Questions about a logical drive that a solid-state cache serves.
#include "devicemodel/core/Device.h"

namespace Schema {

// The drive is a cached primary LUN whose delete operation is withheld only
// because it is not the last logical drive of its cache array.
bool IsCachedLunNotLastInCacheArray(Core::DevicePtr logicalDrive);

} // namespace Schema
