#include "devicemodel/operations/flash/FilterControllerStatusNoEncryptionLockoutCheck.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"

namespace Operations {

Core::FilterReturn FilterControllerStatusNoEncryptionLockoutCheck::ApplyImpl(
    const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    Core::DevicePtr controller = Core::FindOwningController(device);
    // A device outside every controller's tree (behind a host bus adapter)
    // has no controller status to wait for.
    if (controller && !controller->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK");
        answer.SetUnavailableComment("Controller attr ATTR_NAME_STATUS is not OK");
    }
    return answer;
}

} // namespace Operations
