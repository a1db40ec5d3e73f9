// Stand-in until the report generator is built: it starts no job and has
// nothing to report, so every report is empty and done at once.
#include "app/reports/ReportGenerator.h"

namespace VWDRPL {

bool Initialize(bool, const char*)
{
    return true;
}

bool DiscoverDevicesOfClass(const std::string&)
{
    return false;
}

std::vector<std::string> ListDevicesOfClass(const std::string&)
{
    return {};
}

bool SelectDevice(const std::string&)
{
    return false;
}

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

bool WriteControllerLogs(Common::OutputStream&)
{
    return false;
}

void WriteRISEventLogs(Common::OutputStream&) {}

std::vector<ErrorReportDevice> GetErrorReport()
{
    return {};
}

} // namespace VWDRPL
