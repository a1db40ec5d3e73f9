// The report commands ("diag", "genkdxrep", "genssdrep"): one report
// archive for the targeted controllers, written to a file the front end
// opens for the name the user gave.
#include "app/cli/engine/CliBridge.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/reports/ReportGenerator.h"
#include "app/startup/LibraryVersionText.h"
#include "common/OutputStream.h"
#include "common/OutputStreamToBuffer.h"

namespace VWDCML_PRIVATE {

namespace {

const char kReportBusy[] = "Another report is being generated. Try again when it has finished.";

struct ReportKind {
    const char* deviceClass;
    bool logs;
    bool ssd;
};

ReportKind ChooseReportKind(const std::string& logs, const std::string& ssdReport)
{
    if (logs == "on")
        return {VWDRPL::kClassHasConsole, true, false};
    if (ssdReport == "on")
        return {VWDRPL::kClassSSDReport, false, true};
    return {VWDRPL::kClassKDXReport, false, false};
}

// The targeted devices that the class lists, in target order; false, and
// the selection left as it was, when there are none. Every target is
// selected, not only a lone one, so that a target of several controllers
// reports on each of them.
bool SelectTargets(const TargetDeviceList& devices, const char* deviceClass)
{
    const Common::vector<std::string> listed = VWDRPL::ListDevicesOfClass(deviceClass);
    Common::vector<std::string> chosen;
    for (const auto& target : devices) {
        const std::string id = target.second.first->GetValueFor("ATTR_NAME_UNIQUE_ID");
        for (const auto& entry : listed) {
            if (entry.second == id) {
                chosen.PushBack(id);
                break;
            }
        }
    }
    return VWDRPL::SelectDevices(chosen);
}

void PrintFileRefusal(const CLIPrinter& printer, int reason)
{
    if (reason == kFileOpenFailed) {
        printer.PrintError("Could not open file ");
        printer.PrintLine();
    } else if (reason == kFileNameNeeded) {
        printer.PrintError("\n   You must provide a filename to obtain diagnostic information.\n\n");
    }
}

} // namespace

void StorageCLI::Diag()
{
    ParameterList& parameters = utilities_->parameters;
    const std::string file = TakeParameterValue(parameters, "file", "");
    const std::string ris = TakeParameterValue(parameters, "ris", "");
    const std::string ssdReport = TakeParameterValue(parameters, "ssdrpt", "");
    const std::string xml = TakeParameterValue(parameters, "xml", "");
    const std::string zip = TakeParameterValue(parameters, "zip", "");
    const std::string logs = TakeParameterValue(parameters, "logs", "");
    if (!parameters.IsEmpty()) {
        printer_.PrintError("Invalid parameters.");
        return;
    }
    if (logs == "on" && (!ssdReport.empty() || !ris.empty() || !zip.empty() || !xml.empty())) {
        printer_.PrintError("Invalid for this report type.");
        return;
    }
    const ReportKind kind = ChooseReportKind(logs, ssdReport);
    VWDRPL::Initialize(false, GetLibraryVersionText().c_str());
    // While the browser's report runs, the selection calls refuse as if
    // the target held nothing: say what stands in the way instead.
    if (VWDRPL::IsReportRunning()) {
        printer_.PrintError(kReportBusy);
        return;
    }
    // Chosen before the file is asked for: a report of nothing would leave
    // the user an empty file.
    const bool everyDevice = targetWords_.size() == 2 && targetWords_[1] == "all";
    const bool selected = everyDevice
                              ? VWDRPL::DiscoverDevicesOfClass(kind.deviceClass) && VWDRPL::SelectedDeviceCount() != 0
                              : SelectTargets(utilities_->devices, kind.deviceClass);
    if (!selected) {
        printer_.PrintError("The target holds no controller that this report covers.");
        return;
    }

    Common::OutputStream* stream = nullptr;
    int reason = 0;
    if (!RequestOutputFile(file, &stream, &reason)) {
        PrintFileRefusal(printer_, reason);
        return;
    }
    // The archive is made whole before anything reaches the file, so that a
    // failure leaves no half archive behind.
    Common::OutputStreamToBuffer archive;
    if (kind.logs) {
        if (!VWDRPL::WriteControllerLogs(archive)) {
            printer_.PrintError("The controller logs could not be read.");
            return;
        }
    } else {
        const bool started = kind.ssd ? VWDRPL::BeginSSDReport(true, nullptr) : VWDRPL::BeginKDXReport(true, nullptr);
        if (!started) {
            printer_.PrintError(kReportBusy);
            return;
        }
        VWDRPL::WriteReportZip(archive);
    }
    const std::string bytes = archive.GetText();
    if (bytes.empty()) {
        printer_.PrintError("The report could not be generated.");
        return;
    }
    stream->Write(bytes.data(), bytes.size());
}

} // namespace VWDCML_PRIVATE
