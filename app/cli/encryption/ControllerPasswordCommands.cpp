// setctrlpasswd and removectrlpasswd: the password an encryption-enabled
// controller asks for when the machine starts, before it unlocks its
// encrypted volumes.
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/encryption/EncryptionCommandTable.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

bool StorageCLI::SetControllerPassword()
{
    bool stopped = false;
    Login(true, stopped);
    // Leftover parameters are not looked at; the password is never asked
    // for.
    std::string password = TakeSecretParameter(utilities_->parameters, "spassword");
    const SecretWipe wipe{&password};
    TakeFlagParameter(utilities_->parameters, "forced");
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, device))
        return false;
    if (stopped || !CheckEncryptionSupported(printer_, device) || !CheckNotHbaMode(printer_, device))
        return false;
    if (device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
                                      "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE")) {
        printer_.PrintError(LookupCLIString("ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD"));
        return false;
    }
    const std::string operationName = EncryptionOperationOf("setctrlpasswd");
    if (!CheckOperationOffered(printer_, device, operationName))
        return false;
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    // Only the length the controller takes is checked: the character rules
    // of the role passwords do not apply here.
    if (const CapabilityPtr limits =
            FindParameterCapability(operation->GetCapability(device), "ATTR_NAME_NEW_PASSWORD")) {
        if (password.empty()) {
            printer_.PrintError("Invalid parameters. \"spassword\"  is required.");
            return false;
        }
        if (!CheckTextLength(printer_, limits, "spassword", password))
            return false;
    }
    if (!CheckAsciiOnly(printer_, password, "Invalid parameters. spassword "))
        return false;
    RunReportAndRefresh(utilities_->facade, device, operation, {{"ATTR_NAME_NEW_PASSWORD", &password}});
    return true;
}

bool StorageCLI::RemoveControllerPassword()
{
    // Whatever the login said, the operation refuses by itself without one.
    bool messageShown = false;
    Login(true, messageShown);
    const bool forced = TakeFlagParameter(utilities_->parameters, "forced");
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, device) || !CheckEncryptionSupported(printer_, device) ||
        !CheckNotHbaMode(printer_, device))
        return false;
    if (!forced &&
        device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
                                      "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE") &&
        !PromptUser("Removing the controller password will disable encryption because the controller is currently "
                    "locked by the password. You will have to re-enable the encryption later. Continue? (y/n)",
                    true, nullptr))
        return false;
    const std::string operationName = EncryptionOperationOf("removectrlpasswd");
    if (!CheckOperationOffered(printer_, device, operationName))
        return false;
    RunReportAndRefresh(utilities_->facade, device, device->GetOperation(operationName), OperationArguments());
    return true;
}

} // namespace VWDCML_PRIVATE
