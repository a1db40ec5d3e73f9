#pragma once
// A key name or password argument whose length the controller's field
// bounds: refused when missing or out of range rather than cut, since a
// cut secret is another secret.
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstddef>
#include <string>

namespace Operations {

// The argument's text in `text`, or false with "ATTR_VALUE_STATUS_ARGUMENT_MISSING"
// or "ATTR_VALUE_STATUS_ARGUMENT_INVALID" for `name` in `result`.
bool TakeKeySecretArgument(const Core::DeviceOperation& operation, const char* name, std::size_t minimum,
                           std::size_t maximum, std::string& text, Core::OperationReturn& result);

} // namespace Operations
