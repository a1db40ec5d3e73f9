#include "app/cli/show/CShowOp.h"

namespace VWDCML_PRIVATE {

// Stand-ins until the volume, array, enclosure and port printers arrive.

void CShowOp::PrintLogicalDrive(DevicePtr)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintRemoteVolume(DevicePtr)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintStorageEnclosure(DevicePtr)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintSepOrExpander(DevicePtr)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintPort(DevicePtr)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintArray(DevicePtr)
{
    PrintShowNotSupported(printer);
}

} // namespace VWDCML_PRIVATE
