#pragma once
// The process-wide switches that let the system ask the operating system to
// rescan a controller's bus: after configuration writes, and at the start of
// each controller information read. Both on until the bus-rescan setting
// turns them off.
#include "devicemodel/core/Device.h"

namespace Schema {

bool IsBusRescanEnabled();
// Also the reset for tests (true).
void SetBusRescanEnabled(bool enabled);

// Asks the operating system to rescan the controller's bus, so that volumes
// written or deleted appear or vanish, unless the switch above is off.
void RescanControllerBus(const Core::DevicePtr& controller);

// The rescan that the controller information read asks for during discovery.
bool IsDiscoveryBusRescanEnabled();
// Also the reset for tests (true).
void SetDiscoveryBusRescanEnabled(bool enabled);

} // namespace Schema
