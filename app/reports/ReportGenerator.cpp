// Stand-ins until the report archive, the controller logs and the event-log
// JSON are built: they write nothing.
#include "app/reports/ReportGenerator.h"

namespace VWDRPL {

void WriteReportZip(Common::OutputStream&) {}

} // namespace VWDRPL
