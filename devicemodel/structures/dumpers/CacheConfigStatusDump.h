#pragma once
// The cache configuration status of an array controller in its diagnostic
// tree.
#include "devicemodel/core/AttributeComposite.h"

namespace Core {
class DeviceOperation;
}
namespace Interface::SysMod {
class BMICDevice;
}

// Sends the cache configuration sense and records "CACHE_CONFIG_STATUS",
// with: the accelerator state of each existing logical drive 0 to 31, the
// sizes (in 2 or, with shift factor 10, 2048 units), the board state, the
// set cache flags, the disable code of a disabled cache, the NVRAM load
// status and, above 32 logical drives, the extended cache-disabled map as
// "bExtendedCacheDisabledMap" (drives 0 to 31 again included; a map placed
// outside the answer reads as all enabled). The existing logical drives are
// those below the controller that owns the transport's device.
void DumpCacheConfigStatus(Core::DeviceOperation& operation, Interface::SysMod::BMICDevice& transport,
                           Core::SharedAttributeComposite root);
