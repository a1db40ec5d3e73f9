#pragma once
// The order of devices by where they sit: port, then box, then bay. The
// report generator and the command line list a controller's devices in it.
#include "devicemodel/core/Device.h"

#include <optional>
#include <string>

// Port, box and bay texts of a device; absent ones are empty optionals.
struct DeviceLocation {
    std::optional<std::string> port;
    std::optional<std::string> box;
    std::optional<std::string> bay;
};

// Whether `a` goes before `b`. Not an ordering: a pair where either side
// lacks a port (or, on equal ports, a box; on equal boxes, a bay) answers
// true both ways, so such pairs are never exchanged. Among two-character
// ports those ending in a letter come before those ending in a digit, and a
// letter other than "E" before "E"; otherwise shorter ports come first.
bool LocationLess(const DeviceLocation& a, const DeviceLocation& b);
DeviceLocation LocationOf(const Core::DevicePtr& device);
bool DeviceLocationLess(const Core::DevicePtr& a, const Core::DevicePtr& b);
// An exchange sort of [first, end) with DeviceLocationLess: a pair is
// swapped unless its first device goes before the second. Kept as such
// because the predicate is no ordering a library sort could rely on; the
// list's nodes stay, their device pointers are exchanged.
void SortDevicesByLocation(Core::DeviceIterator first, Core::DeviceIterator end);
