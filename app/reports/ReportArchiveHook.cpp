#include "app/reports/ReportJob.h"

namespace VWDRPL_PRIVATE {

// No archive is packed yet: a zipped run keeps only its tree.
void BuildReportArchive(CReportGenerator&, const std::string&, bool, std::int64_t) {}

} // namespace VWDRPL_PRIVATE
