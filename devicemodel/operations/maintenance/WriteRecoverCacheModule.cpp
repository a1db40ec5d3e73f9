#include "devicemodel/operations/maintenance/WriteRecoverCacheModule.h"

#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

Core::FilterReturn WriteRecoverCacheModuleFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!device || !device->HasAttributeWithValue("ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE",
                                                  "ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    // Firmware that can recover a module has none to recover without a board.
    if (device->HasAttributeWithValue("ATTR_NAME_CACHE_BOARD_PRESENT", "ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT");
    return Core::FilterReturn();
}

Core::OperationReturn WriteRecoverCacheModule::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Interface::SysMod::NoTransferControllerCommand<Interface::SysMod::RecoverCacheModuleTrait> recover(0);
    Interface::SysMod::ExecuteBmicAndReportFailure(recover, controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteRecoverCacheModule::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRecoverCacheModuleFilter);
}

} // namespace Operations
