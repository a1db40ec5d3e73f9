#include "app/cli/facade/CapabilityMask.h"

#include "app/cli/facade/CMFacade.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

namespace {

const char kSetCapabilityMask[] = "OPERATION_WRITE_SET_CAPABILITY_MASK";

} // namespace

void SetCapabilityMask(const std::string& attributeName, const std::string& cliValue)
{
    // The switches are process-wide, so the process's own model root serves
    // every copy of the tree (the browser layer's included).
    const Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
    if (!root || !root->HasOperation(kSetCapabilityMask))
        return;
    const Core::DeviceOperationPtr operation = root->GetOperation(kSetCapabilityMask);
    if (!operation)
        return;
    // The offered operation keeps its arguments between calls: only this
    // switch's new value may go along.
    operation->ClearArguments();
    operation->AddArgument(Core::DeviceOperation::ActionSet, attributeName,
                           Core::AttributeValue(CMFacade::CLIValueToAttributeValue(attributeName, cliValue)));
    root->PerformOperation(operation);
}

} // namespace VWDCML_PRIVATE
