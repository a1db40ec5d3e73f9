#pragma once
// The report generator as the client interface drives it: start-up, the
// report devices, starting, watching and fetching a report, and the
// controller logs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Common {
class OutputStream;
}

namespace VWDRPL {

// The report classes.
inline constexpr const char* kClassAllDevices = "RPLClassAllDevices";
inline constexpr const char* kClassKDXReport = "RPLClassKDXReport";
inline constexpr const char* kClassSSDReport = "RPLClassSSDReport";
inline constexpr const char* kClassHasConsole = "RPLClassHasConsole";

// Report states.
inline constexpr int kReportProcessing = 0;
inline constexpr int kReportFormatting = 1;
inline constexpr int kReportDone = 2;
inline constexpr int kReportCancelled = 3;

struct ReportStatus {
    int state = kReportDone;
    std::string currentDevice;
    std::string currentTopLevelDevice;
    std::uint64_t controllersProcessed = 0;
    std::uint64_t controllersTotal = 0;
    std::uint64_t devicesProcessed = 0;
    std::uint64_t devicesTotal = 0;
};

using CompletionNotification = std::function<void()>;

// One-time start-up; later calls return at once. Answers true.
bool Initialize(bool enableDiscovery, const char* versionText);
bool DiscoverDevicesOfClass(const std::string& className);
// The unique ids of the top-level devices of the class; the ids known to
// SelectDevice become these.
std::vector<std::string> ListDevicesOfClass(const std::string& className);
// A known id becomes the report's only device; false, nothing changed, for
// any other.
bool SelectDevice(const std::string& id);
// Starts the job over the selected devices; with a notification it runs on
// the report thread and the notification is called when it ends. False,
// and no notification, when the job was refused (another one runs).
bool BeginKDXReport(bool archive, CompletionNotification notification);
bool BeginSSDReport(bool archive, CompletionNotification notification);
// The running job stops at its next progress report, then reports state 3.
void CancelReport();
ReportStatus GetReportStatus();
// Format 0 HTML, 1 script object, 2 XML, 3 plain text.
std::string GetReportText(int format);
void WriteReportZip(Common::OutputStream& stream);
// False when the logs cannot be had.
bool WriteControllerLogs(Common::OutputStream& stream);
// The controllers' decoded event logs as the "RISData" JSON object.
void WriteRISEventLogs(Common::OutputStream& stream);

// One device of the consolidated error report.
struct ErrorReportDevice {
    std::string id;
    std::vector<std::string> errors;
};
std::vector<ErrorReportDevice> GetErrorReport();

} // namespace VWDRPL
