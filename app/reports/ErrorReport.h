#pragma once
// The consolidated error report: every message of a device and its subtree,
// each with the device it concerns and its severity.
#include "app/reports/ReportGenerator.h"
#include "devicemodel/core/Device.h"

namespace VWDRPL_PRIVATE {

// Appends the device's messages, in text order, then each child's entries
// in child order, depth first.
void BuildErrorReportDevices(Core::DevicePtr device, Common::vector<VWDRPL::ErrorReportDevice>& report);

} // namespace VWDRPL_PRIVATE
