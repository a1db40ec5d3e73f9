#pragma once
// The name under which a controller model is sold, by the code name that
// discovery gave the controller.
#include "devicemodel/core/AttributeSource.h"

#include <string>

namespace Operations {

// The marketing name of the controller's ATTR_NAME_CONTROLLER_NAME (an exact,
// case-sensitive match); "Orrin Array" when it has none or the name is not
// known. Never empty.
std::string ControllerMarketingNameTable(const Core::AttributeSource& controller);

} // namespace Operations
