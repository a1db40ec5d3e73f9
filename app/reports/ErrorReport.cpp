/*
 * Collects the messages of one selected device and its subtree into a flat list with numeric
 * severities. The public call checks the selection, refreshes the subtree and then walks it, so
 * the messages come from refreshed state.
 */
#include "app/reports/ErrorReport.h"

#include "app/reports/DeviceErrorMessages.h"
#include "app/reports/ReportGlobals.h"
#include "app/reports/ReportJob.h"

namespace VWDRPL_PRIVATE {

namespace {

// A word outside the three is never stored; it would read as information.
int SeverityCode(const std::string& word)
{
    if (word == kSeverityCritical)
        return 0;
    if (word == kSeverityWarning)
        return 1;
    return 2;
}

} // namespace

void BuildErrorReportDevices(Core::DevicePtr device, Common::vector<VWDRPL::ErrorReportDevice>& report)
{
    if (!device)
        return;
    Common::map<std::string, std::string> messages;
    GetDeviceErrorMessages(device, messages);
    // The identifier is read only for a device that has messages; all its entries share it.
    if (!messages.IsEmpty()) {
        const std::string id = device->GetValueFor("ATTR_NAME_UNIQUE_ID");
        for (const auto& entry : messages)
            report.PushBack(VWDRPL::ErrorReportDevice{id, SeverityCode(entry.second), entry.first});
    }
    const Core::DeviceList children = device->ChildrenSnapshot();
    for (const Core::DevicePtr& child : children)
        BuildErrorReportDevices(child, report);
}

} // namespace VWDRPL_PRIVATE

namespace VWDRPL {

Common::vector<ErrorReportDevice> GetErrorReport()
{
    Common::vector<ErrorReportDevice> report;
    VWDRPL_PRIVATE::_RPLGlobals& globals = VWDRPL_PRIVATE::ReportGlobals();
    // Exactly one device must be selected and no report job may be running; otherwise the list
    // comes back empty, without an error.
    if (globals.selection.Size() != 1 || VWDRPL_PRIVATE::ReportJobBusy())
        return report;
    // Held here: the refresh may replace its entry.
    const Core::DevicePtr device = VWDRPL_PRIVATE::FindRecordedDevice(globals.selection[0]);
    if (!device)
        return report;
    // The refresh must come before the walk, which only reads attributes already set.
    VWDRPL_PRIVATE::RefreshSubtreeRecording(device);
    VWDRPL_PRIVATE::BuildErrorReportDevices(device, report);
    return report;
}

} // namespace VWDRPL
