#pragma once
// Start-up settings of controller discovery and the read cache, and the
// emptying of the cache before devices are read again. Each goes through the
// device's own operation and does nothing on a device that does not offer it;
// the operation's result is not looked at.
#include "devicemodel/core/Device.h"

namespace VWDCOMMON {

// Restricts controller discovery on the root to the supported controller
// models (from the next reenumeration on).
void EnableSupportedControllerDiscovery(Core::DevicePtr root);
// Switches the command cache on, with controllers caching by default.
void EnableCommandCache(Core::DevicePtr root);
// Root: the cache off (which empties it) and on again with the default on.
// A controller: its entry enabled and emptied.
void ClearReadCache(Core::DevicePtr device);

} // namespace VWDCOMMON
