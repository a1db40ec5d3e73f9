#pragma once
// The names with which the browser and the operation layer name kinds of
// devices, in the order the library defines them, with each name's place in
// the list of available types (0: not listed).
#include <cstddef>
#include <span>

namespace VWDOPL {

struct DeviceTypeName {
    const char* name;
    int listed;
};

std::span<const DeviceTypeName> DeviceTypeNames();

} // namespace VWDOPL
