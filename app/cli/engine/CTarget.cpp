#include "app/cli/engine/CTarget.h"

namespace VWDCML_PRIVATE {

bool CTarget::ParseCommandLine(const std::string&, const TargetDeviceList&, bool quiet, bool, const std::string&)
{
    CLIPrinter printer = printer_;
    if (quiet)
        printer.Disable();
    printer.PrintError("This command line cannot resolve targets yet.");
    return false;
}

void CTarget::AppendDevices(TargetDeviceList& devices) const
{
    for (const auto& entry : devices_)
        devices.PushBack(entry.second);
}

} // namespace VWDCML_PRIVATE
