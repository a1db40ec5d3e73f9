#pragma once
// Arrays are lettered in the order of their smallest logical drive number,
// so a logical drive created with a number below that of an array lettered
// before its own moves its array up and renames the arrays in between. The
// command line and the browser warn of it alike; both take the bound before
// the creation, while the tree still shows the letters the user knew.
#include "devicemodel/core/Device.h"

#include <optional>

// The largest smallest logical drive number among the arrays of the same
// controller lettered before `array`; a logical drive created on `array`
// with a number below it renames arrays. None when no array comes before it
// or none of those has a logical drive.
std::optional<unsigned long> ArrayLetterShiftBound(const Core::DevicePtr& array);
