#include "app/cli/show/CStatusOp.h"

#include "app/cli/facade/DeviceNaming.h"

namespace VWDCML_PRIVATE {

Common::vector<std::string>& PrintedSpareDriveIds()
{
    static Common::vector<std::string> ids;
    return ids;
}

void ClearPrintedSpareDriveIds()
{
    PrintedSpareDriveIds().Clear();
}

// Stand-in until the status printers arrive: the device's name only.
bool CStatusOp::Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>&)
{
    if (device)
        printer.PrintLine(GetCLIDeviceName(device, 0));
    return false;
}

} // namespace VWDCML_PRIVATE
