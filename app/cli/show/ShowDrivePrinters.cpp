/*
 * Answers a request to print a physical or tape drive with the not-supported message; the two
 * heading builders return empty text, and the disk-name, path and wear printers write nothing at
 * all.
 */
#include "app/cli/show/CShowOp.h"

namespace VWDCML_PRIVATE {

// Stand-ins until the drive and tape-drive printers arrive.

void CShowOp::PrintPhysicalDrive(DevicePtr, bool)
{
    PrintShowNotSupported(printer);
}

std::string CShowOp::PhysicalGroupHeader(DevicePtr)
{
    return {};
}

void CShowOp::PrintNonOrrinArrayPhysicalDrive(DevicePtr)
{
    PrintShowNotSupported(printer);
}

std::string CShowOp::BuildGroupHeading(DevicePtr)
{
    return {};
}

void CShowOp::PrintTapeDrive(DevicePtr)
{
    PrintShowNotSupported(printer);
}

void CShowOp::PrintDiskNamesAndMountPoints(DevicePtr, const int&, const std::string&) {}

void CShowOp::PrintMultiDomainPaths(DevicePtr) {}

void CShowOp::PrintSsdWearInfo(DevicePtr) {}

} // namespace VWDCML_PRIVATE
