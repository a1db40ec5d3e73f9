#pragma once
// The arrays and the logical drives of a subtree, as the configuration,
// maintenance and information operations need them.
#include "devicemodel/core/Device.h"

namespace Operations {

// Every present array in the subtree of `root`, the root included, in tree
// order (so below a controller in the controller's own order).
Core::DeviceList FindArrays(Core::DevicePtr root);

// Every present logical drive in the subtree of `root`, the root included.
Core::DeviceList FindLogicalDrives(Core::DevicePtr root);

} // namespace Operations
