#pragma once
// The process-wide switch that lets configuration writes ask the operating
// system to rescan a controller's bus afterwards. On until the bus-rescan
// setting turns every rescan off.
namespace Schema {

bool IsBusRescanEnabled();
// Also the reset for tests (true).
void SetBusRescanEnabled(bool enabled);

} // namespace Schema
