#include "devicemodel/operations/flash/FilterControllerStatus.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatusNoEncryptionLockoutCheck.h"

namespace Operations {

Core::FilterReturn FilterControllerStatus::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterControllerStatusNoEncryptionLockoutCheck().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (controller && controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED",
                                                        "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED");
        answer.SetUnavailableComment("The controller is locked due to a missing Encryption boot password - "
                                     "(pBootPasswordStatus->wStatus & BIT1)");
    }
    return answer;
}

} // namespace Operations
