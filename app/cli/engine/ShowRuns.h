#pragma once
// How the show command applies its per-device objects: a copy of the
// prepared object runs on each device in order, so what the copy gathers
// while it prints (separators, the last heading) is dropped after the run.
// A test can take the printers' place: a recorder installed sees each
// device with the object's options, and the device's name is printed instead
// of the device.
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/CStatusOp.h"

#include <functional>
#include <string>

namespace VWDCML_PRIVATE {

// Reads the controller and everything below it again from the device; the
// writes each device offers are filtered on first use.
void RefreshController(const Core::DevicePtr& controller);

void RunShowOnTargets(const CShowOp& prepared, const TargetDeviceList& targets);
void RunShowOnDevices(const CShowOp& prepared, const Core::DeviceList& devices);
// Runs the object itself, keeping what it gathers.
void RunShowOn(CShowOp& operation, const Core::DevicePtr& device);
void RunStatusOnTargets(const CStatusOp& prepared, const TargetDeviceList& targets);
// The totals of the SSD report.
void PrintSsdTotals(CShowOp& operation);

// One device handed to a show or status object, with the object's options.
struct ShowRunRecord {
    std::string device; // its command-line name; empty for the SSD totals
    bool status = false; // the status object rather than the show object
    bool detail = false;
    bool config = false;
    bool logicalDriveGapPrinted = false;
    bool physicalView = false;
    bool ssdInfo = false;
    bool ssdSummary = false;
    bool configNotes = false;
    std::string targetText;
};
// An empty function gives the printers back.
void SetShowRunRecorderForTests(std::function<void(const ShowRunRecord&)> recorder);

} // namespace VWDCML_PRIVATE
