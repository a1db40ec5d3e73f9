#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"

#include "devicemodel/core/Device.h"

namespace Operations {

Core::FilterReturn FilterEncryptionCheckControllerLockout::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (device && device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED",
                                                "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED");
        answer.SetUnavailableComment("The controller is locked (boot password missing) - "
                                     "ENCRYPTION_BOOT_PASSWORD_STATUS (pBootPasswordStatus->wStatus & BIT1)");
        answer.SetFixAdvice("Enter or remove the boot-time controller password");
    }
    return answer;
}

} // namespace Operations
