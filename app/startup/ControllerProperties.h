#pragma once
// The property list of an array controller: hardware, settings, encryption,
// advanced parameters and configuration counts. Mode "RIS" (the REST tree)
// lists all five sections with every row; "OPL" lists only rows with a
// value and sections that apply, with the browser's form of the power rows;
// any other mode text is used as the show condition, without power rows.
#include "app/startup/PropertyRows.h"

namespace VWDCOMMON {

PropertyList GetControllerProperties(Core::DevicePtr controller, std::string mode);

} // namespace VWDCOMMON
