#pragma once
// The report generator as the client interface drives it: start-up, the
// report devices, starting, watching and fetching a report, and the
// controller logs.
#include "common/Vector.h"

#include <cstdint>
#include <functional>
#include <string>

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

// One entry of the consolidated error report.
struct ErrorReportDevice {
    std::string device; // unique id of the device the message concerns
    int severity = 2; // 0 critical, 1 warning, 2 information
    std::string message;
};

// One-time start-up: the report generator takes its own copy of the device
// tree, so that its refreshes leave the tree the browser shows alone. Later
// calls change nothing, the version text included; a null text stands for
// the library's version. Answers true.
bool Initialize(bool enableDiscovery, const char* versionText);
// The selection becomes the controllers and adapters of the class below the
// report root, in child order: array controllers, failed ones and, except for
// the console class, host bus adapters. False, selection empty, for a name
// that is not one of the four classes (compared whole and case-sensitive).
bool DiscoverDevicesOfClass(const std::string& className);
// The ids of the array controllers, whatever the class; empty and nothing
// refreshed for an unknown class. Makes every device below known to
// SelectDevice.
Common::vector<std::string> ListDevicesOfClass(const std::string& className);
// The device becomes the whole selection; false, selection unchanged, for an
// id that no listing or discovery has met, and for a device that is no
// longer there (one a refresh replaced is found again below its controller).
bool SelectDevice(const std::string& uniqueId);
// The devices become the selection, in the order given; false, selection
// unchanged, for an empty list or when SelectDevice would refuse one id.
bool SelectDevices(const Common::vector<std::string>& uniqueIds);
// How many devices the selection holds.
std::size_t SelectedDeviceCount();
// Every message of the single selected device and its subtree after a
// refresh: the device's messages in text order, then each child's subtree in
// child order. Empty unless exactly one device is selected.
Common::vector<ErrorReportDevice> GetErrorReport();
// Starts the job over the selected devices; with a notification it runs on
// the report thread and the notification is called when it ends, without
// one it runs to its end inside the call. False, and no notification, when
// the job was refused (another one runs). While a job runs, the selection
// calls, the error report, the renderings and the Write functions refuse.
bool BeginKDXReport(bool archive, CompletionNotification notification);
bool BeginSSDReport(bool archive, CompletionNotification notification);
// The running job stops at its next progress report, then reports state 3.
void CancelReport();
// The library's end: a running job is cancelled and waited for.
void Shutdown();
ReportStatus GetReportStatus();
// Whether a job runs, cancelled or not; the selection calls refuse meanwhile.
bool IsReportRunning();
// Format 0 HTML, 1 script object, 2 XML, 3 plain text; empty for another
// format or one the last report's kind has no rendering in.
std::string GetReportText(int format);
void WriteReportZip(Common::OutputStream& stream);
// False when the logs cannot be had.
bool WriteControllerLogs(Common::OutputStream& stream);
// The controllers' decoded event logs as the "RISData" JSON object.
void WriteRISEventLogs(Common::OutputStream& stream);

} // namespace VWDRPL
