#pragma once
// The system-wide lock of each controller, which keeps two instances of the
// product off one controller. Its name is "Global\ARVO.lock." and the escaped
// unique identifier of the device; another instance computes the same name,
// so the name must not change. Within the process a map remembers which locks
// this process holds: asking twice is harmless, and the process's callers
// share its hold. Acquiring never waits.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCOMMON {

// Blank, double quote, %, *, /, :, ;, <, >, ?, backslash and | become "H"
// and their two hex digits ("AC:P 1" gives "ACH3APH201"); nothing else
// changes, so a letter H stays as it is.
std::string EscapeLockName(std::string identifier);

// Each takes the device's "ATTR_NAME_UNIQUE_ID" (empty when it has none: such
// devices share the bare prefix). An empty pointer gives false, or nothing.
bool AcquireDeviceLock(Core::DevicePtr device);
bool HoldsDeviceLock(Core::DevicePtr device);
void ReleaseDeviceLock(Core::DevicePtr device);
// True when this process does not hold the lock and another one has it: a
// mutex of that name exists, or it cannot be told (any answer but "no such
// mutex" counts as locked).
bool IsDeviceLockedElsewhere(Core::DevicePtr device);

// Tests (a forked child starts over): drops every entry, closing its handles
// without touching the parent's locks.
void ResetDeviceLocksForTests();

} // namespace VWDCOMMON
