#include "app/cli/engine/CShowOp.h"

#include "app/cli/facade/DeviceNaming.h"

namespace VWDCML_PRIVATE {

bool CShowOp::Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>&)
{
    printer_.PrintLine(GetCLIDeviceName(device, 0));
    return false;
}

} // namespace VWDCML_PRIVATE
