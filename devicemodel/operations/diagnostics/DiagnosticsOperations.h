#pragma once
// The per-device diagnostic-information read and the controller's
// configuration data for the reports.
//
// A class declared here as a stub becomes real in a header of its own; that
// header is then included here in place of the stub's two lines.

#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/diagnostics/ReadConfigurationData.h"
#include "devicemodel/operations/diagnostics/ReadDeviceDiagnosticInfo.h"
#include "devicemodel/schema/Visitors.h"

namespace Operations {


} // namespace Operations
