#pragma once
// Which device class's operation list stands under which device type name.
#include "devicemodel/core/OperationRegistry.h"

namespace Operations {

// The operation list of the class registered under the type name, or null
// for a name that no class carries.
Core::OperationRegistryList* OperationListOfType(const char* typeName);

} // namespace Operations
