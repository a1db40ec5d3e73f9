#pragma once
// A visit that checks its own filter first: callers that run an operation
// by name (redo, settings reapplication) perform it without asking the
// filter, and an operation that must not run in that state says so instead.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"

namespace Core {

// "ATTR_VALUE_STATUS_FAILURE" with the answer's reason
// ("ATTR_NAME_UNAVAILABLE_REASON") and comment, where it has them.
OperationReturn RefusedByFilter(const FilterReturn& answer);

} // namespace Core
