#include "devicemodel/operations/flash/RomImageOperations.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace SysMod = Interface::SysMod;

Core::OperationReturn WriteToggleActiveRomImage::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::NoTransferControllerCommand<SysMod::ToggleActiveRomTrait> toggle(0);
    SysMod::ExecuteBmicAndReportFailure(toggle, controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteToggleActiveRomImage::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteToggleActiveRomImageFilter);
}

Core::FilterReturn WriteToggleActiveRomImageFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterControllerStatus().Apply(device);
    if (answer.IsAvailable() &&
        device->HasAttributeWithValue("ATTR_NAME_RECOVERY_ROM_SUPPORTED", "ATTR_VALUE_RECOVERY_ROM_SUPPORTED_FALSE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED");
    return answer;
}

Core::OperationReturn WriteSoftResetArrayController::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::NoTransferControllerCommand<SysMod::SoftResetControllerTrait> reset(0);
    SysMod::ExecuteBmicAndReportFailure(reset, controller, result);
    return result;
}

} // namespace Operations
