#pragma once
// The script-object rendering of the SSD wear report: one variable holding
// the report as an object literal, for the wear report page to read. Every
// name and value is a JSON string.
#include "app/reports/ReportProperty.h"

namespace VWDRPL_PRIVATE {

// The whole object from the root.
void WriteJs(Common::OutputStream& stream, Property& root);

} // namespace VWDRPL_PRIVATE
