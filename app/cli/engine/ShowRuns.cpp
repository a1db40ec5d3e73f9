#include "app/cli/engine/ShowRuns.h"

#include "app/cli/facade/DeviceNaming.h"
#include "app/startup/ReadCacheControl.h"

namespace VWDCML_PRIVATE {

namespace {

std::function<void(const ShowRunRecord&)>& Recorder()
{
    static auto* recorder = new std::function<void(const ShowRunRecord&)>;
    return *recorder;
}

void Record(const CShowOp& operation, const Core::DevicePtr& device)
{
    if (!Recorder())
        return;
    ShowRunRecord record;
    record.device = GetCLIDeviceName(device, 0);
    record.detail = operation.detail;
    record.config = operation.config;
    record.logicalDriveGapPrinted = operation.logicalDriveGapPrinted;
    record.physicalView = operation.physicalView;
    record.ssdInfo = operation.ssdInfo;
    record.ssdSummary = operation.ssdSummary;
    record.configNotes = operation.configNotes;
    record.targetText = operation.targetText;
    Recorder()(record);
}

} // namespace

void RefreshController(const Core::DevicePtr& controller)
{
    // Without emptying its cached answers the controller would be read
    // from what it answered before.
    VWDCOMMON::ClearReadCache(controller);
    Core::Device::ReenumeratePredicate predicate;
    controller->Reenumerate(predicate);
}

void RunShowOn(CShowOp& operation, const Core::DevicePtr& device)
{
    Record(operation, device);
    operation.RunOn(device);
}

void RunShowOnTargets(const CShowOp& prepared, const TargetDeviceList& targets)
{
    CShowOp operation(prepared);
    for (const auto& entry : targets) {
        Record(operation, entry.second.first);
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
        if (Recorder()) {
            ShowRunRecord record;
            record.device = GetCLIDeviceName(entry.second.first, 0);
            record.status = true;
            Recorder()(record);
        }
        operation.RunOnTarget(entry.second);
    }
}

void SetShowRunRecorderForTests(std::function<void(const ShowRunRecord&)> recorder)
{
    Recorder() = std::move(recorder);
}

} // namespace VWDCML_PRIVATE
