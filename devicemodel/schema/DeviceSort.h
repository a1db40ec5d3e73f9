#pragma once
// Puts a range of a device list in order by one attribute.
#include "devicemodel/core/Device.h"

#include <string>

namespace Schema {

struct DeviceAttributeOrder {
    std::string attributeName;
    int descending = 0; // 0 ascending, anything else descending
};

DeviceAttributeOrder MakeAttributeSortKey(const std::string& attributeName, int descending);

// Orders [first, end) by the attribute's text read as a 64-bit decimal
// number (white space, one sign, digits; no digits read 0; a minus wraps, so
// a negative text sorts as a very large number), compared unsigned. Adjacent
// pairs are exchanged until in order, and pairs with equal keys are
// exchanged too: a run of equal keys comes out reversed. The list's nodes
// stay where they are; their devices move.
void SortDevicesByNumericAttribute(Core::DeviceIterator& first, Core::DeviceIterator& end, DeviceAttributeOrder order);

} // namespace Schema
