#pragma once
// The operations each operation list never offers, although a device may:
// maintenance and diagnostic work that has no page, settings edited
// elsewhere, and operations the lists replace by entries of their own.
#include <cstddef>
#include <string>

namespace VWDOPL_PRIVATE {

// The list of any device kind without a list of its own; blink stays only for
// the type names of assigned physical drives and caching arrays.
bool IsExcludedFromDeviceList(const std::string& operation, const std::string& typeName);
bool IsExcludedFromControllerList(const std::string& operation);
bool IsExcludedFromArrayList(const std::string& operation);

// The sizes of the three fixed sets (without the blink rule).
struct ExclusionSetSizes {
    std::size_t device;
    std::size_t controller;
    std::size_t array;
};
ExclusionSetSizes GetExclusionSetSizes();

} // namespace VWDOPL_PRIVATE
