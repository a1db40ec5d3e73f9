#include "app/cli/show/CShowOp.h"

#include "app/cli/facade/DeviceNaming.h"

namespace VWDCML_PRIVATE {

// Stand-ins until the controller and SSD-information printers arrive.

void CShowOp::PrintFailedController(DevicePtr)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintNonArrayController(DevicePtr)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintSsdDriveList(DevicePtr, const std::string&)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintSsdSummary() {}

// The controller's name, which the refusal of a controller stands under.
void CShowOp::ShowController(DevicePtr device)
{
    printer.PrintLine(GetCLIDeviceName(device, 0));
}

} // namespace VWDCML_PRIVATE
