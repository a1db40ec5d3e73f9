#pragma once
// Puts a range of a device list in order by one attribute.
//
// All three sorts exchange adjacent pairs until the range is in order, and
// they exchange pairs with equal keys too: callers rely on that order, so
// the sort is neither stable nor reversed for equal keys, except that a run
// of equal keys comes out reversed. The list's nodes stay where they are and
// their devices move, so positions the caller holds stay valid.
#include "devicemodel/core/Device.h"

#include <string>

namespace Schema {

struct DeviceAttributeOrder {
    std::string attributeName;
    int descending = 0; // 0 ascending, anything else descending
};

DeviceAttributeOrder MakeAttributeSortKey(const std::string& attributeName, int descending);

// Orders [first, end) by the attribute's text compared as unsigned bytes, a
// shorter prefix first: "10" before "9", an absent attribute (empty text)
// before every present one.
void SortDevicesByAttribute(Core::DeviceIterator& first, Core::DeviceIterator& end, DeviceAttributeOrder order);

// Orders [first, end) by the attribute's text read as a 64-bit decimal
// number (white space, one sign, digits; no digits read 0; a minus wraps, so
// a negative text sorts as a very large number), compared unsigned.
void SortDevicesByNumericAttribute(Core::DeviceIterator& first, Core::DeviceIterator& end, DeviceAttributeOrder order);

// The same in 32 bits: "4294967297" reads 1.
void SortDevicesByNumericAttribute32(Core::DeviceIterator& first, Core::DeviceIterator& end,
                                     DeviceAttributeOrder order);

} // namespace Schema
