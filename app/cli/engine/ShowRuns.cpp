#include "app/cli/engine/ShowRuns.h"

#include "app/cli/facade/DeviceNaming.h"
#include "app/startup/ReadCacheControl.h"
#include "app/startup/ReenumeratePredicates.h"

namespace VWDCML_PRIVATE {

namespace {

std::function<void(const ShowRunRecord&)>& Recorder()
{
    static auto* recorder = new std::function<void(const ShowRunRecord&)>;
    return *recorder;
}

// True when a recorder took the device (and printed its name).
bool Recorded(const CShowOp& operation, const Core::DevicePtr& device)
{
    if (!Recorder())
        return false;
    ShowRunRecord record;
    record.device = device ? GetCLIDeviceName(device, 0) : std::string();
    record.detail = operation.detail;
    record.config = operation.config;
    record.logicalDriveGapPrinted = operation.logicalDriveGapPrinted;
    record.physicalView = operation.physicalView;
    record.ssdInfo = operation.ssdInfo;
    record.ssdSummary = operation.ssdSummary;
    record.configNotes = operation.configNotes;
    record.targetText = operation.targetText;
    Recorder()(record);
    if (device)
        operation.printer.PrintLine(record.device);
    return true;
}

} // namespace

void RefreshController(const Core::DevicePtr& controller)
{
    // Without emptying its cached answers the controller would be read
    // from what it answered before. The writes each device offers are
    // filtered when a command first asks for one: a listing asks for few,
    // and filtering all of them took close to a third of the reading.
    VWDCOMMON::ClearReadCache(controller);
    VWDCOMMON::DeferredReenumeratePredicate predicate;
    controller->Reenumerate(predicate);
}

void RunShowOn(CShowOp& operation, const Core::DevicePtr& device)
{
    if (!Recorded(operation, device))
        operation.RunOn(device);
}

void RunShowOnTargets(const CShowOp& prepared, const TargetDeviceList& targets)
{
    CShowOp operation(prepared);
    for (const auto& entry : targets) {
        if (!Recorded(operation, entry.second.first))
            operation.RunOnTarget(entry.second);
    }
}

void RunShowOnDevices(const CShowOp& prepared, const Core::DeviceList& devices)
{
    CShowOp operation(prepared);
    for (const Core::DevicePtr& device : devices)
        RunShowOn(operation, device);
}

void RunStatusOnTargets(const CStatusOp& prepared, const TargetDeviceList& targets)
{
    CStatusOp operation(prepared);
    for (const auto& entry : targets) {
        if (!Recorder()) {
            operation.RunOnTarget(entry.second);
            continue;
        }
        ShowRunRecord record;
        record.device = GetCLIDeviceName(entry.second.first, 0);
        record.status = true;
        Recorder()(record);
        operation.printer.PrintLine(record.device);
    }
}

void PrintSsdTotals(CShowOp& operation)
{
    if (!Recorded(operation, Core::DevicePtr()))
        operation.PrintSsdSummary();
}

void SetShowRunRecorderForTests(std::function<void(const ShowRunRecord&)> recorder)
{
    Recorder() = std::move(recorder);
}

} // namespace VWDCML_PRIVATE
