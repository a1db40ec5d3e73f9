#include "app/cli/engine/CPerformOp.h"

#include "app/cli/facade/CMFacade.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

bool CPerformOp::Perform(Common::shared_ptr<Core::Device>, Common::shared_ptr<Core::DeviceOperation>&)
{
    return true;
}

void CPerformOp::RunOn(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::DeviceOperation> operation;
    if (!device || !Perform(device, operation))
        return;
    // A true Perform without an operation fails in the device and is
    // reported like any failed operation.
    const CMFacade facade(printer_);
    facade.CheckOperationReturn(device->PerformOperation(operation));
}

void CPerformOp::RunOnTarget(const TargetDevice& entry)
{
    RunOn(entry.first);
}

} // namespace VWDCML_PRIVATE
