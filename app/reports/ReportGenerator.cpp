// Stand-in until the report job is built: it starts no job and has nothing
// to report, so every report is empty and done at once.
#include "app/reports/ReportGenerator.h"

namespace VWDRPL {

bool BeginKDXReport(bool, CompletionNotification)
{
    return false;
}

bool BeginSSDReport(bool, CompletionNotification)
{
    return false;
}

void CancelReport() {}

ReportStatus GetReportStatus()
{
    return {};
}

std::string GetReportText(int)
{
    return "";
}

void WriteReportZip(Common::OutputStream&) {}

} // namespace VWDRPL
