// The modify groups that act on an encryption set-up already in place:
// instantsecureerase (crypto erase of logical drives), unlockvolumes (the
// volumes a boot left locked for want of the controller password),
// ctrlpasswdstate (suspend, resume or remove that password) and fwlock
// (firmware updates refused or allowed).
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

namespace {

const char kUnlockOperation[] = "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES";

// The value the parameter has on the line, left there for the shared run.
std::string PeekParameterValue(const ParameterList& parameters, const std::string& name)
{
    for (const auto& parameter : parameters)
        if (parameter.first == name)
            return parameter.second;
    return std::string();
}

} // namespace

void StorageCLI::ModifyInstantSecureErase(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    bool loginStop = false;
    Login(true, loginStop);
    bool failed = false;
    if (!TakeFlagParameter(utilities.parameters, "instantsecureerase")) {
        printer_.PrintError("Invalid parameters. instantsecureerase does not take any values.\n");
        failed = true;
    }
    if (!failed)
        RequireTargetType(utilities, failed, "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                          "The specified target must be a logicaldrive.");
    const Core::DevicePtr controller = FindNamedControllerAncestor(FirstTarget(utilities.devices));
    if (!failed && !loginStop && IsExpressLocalEncryption(controller)) {
        printer_.PrintError("Performing instant secure erase is not supported in express local encryption mode.");
        return;
    }
    if (!failed && !IsEncryptionLoggedIn(controller)) {
        if (!loginStop)
            printer_.PrintError(LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN"));
        failed = true;
    }
    if (failed || loginStop)
        return;
    // The question still comes after a leftover was reported; nothing is
    // erased then.
    bool leftover = false;
    utilities.CheckUnusedParameters(leftover);
    if (!forced &&
        !PromptUser("Instant Secure Erase will cause the logical drive to lose all its data. Continue? (y/n)", true,
                    nullptr))
        return;
    if (!leftover)
        RunOperationWithParameters(utilities, "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", ParameterList());
}

void StorageCLI::ModifyUnlockVolumes(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    bool loginStop = false;
    Login(true, loginStop);
    TakeFlagParameter(utilities.parameters, "unlockvolumes");
    std::string password = TakeSecretParameter(utilities.parameters, "ctrlpassword");
    const SecretWipe wipe{&password};
    const Core::DevicePtr controller = FirstTarget(utilities.devices);
    if (!CheckIsController(printer_, controller) || !CheckOperationOffered(printer_, controller, kUnlockOperation))
        return;
    const Core::DeviceOperationPtr operation = controller->GetOperation(kUnlockOperation);
    // A password of a length the controller cannot take is refused here:
    // sent, it would only cost one of the few unlock attempts.
    if (!CheckTextLength(
            printer_,
            FindParameterCapability(operation->GetCapability(controller), "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD"),
            "ctrlpassword", password))
        return;
    if (RunEncryptionOperation(controller, operation, {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD", &password}}).IsSuccess())
        return;
    RefreshDevice(controller);
    printer_.PrintError(
        "Unlocking of the volumes failed. Please verify that the correct controller password is being used.");
    printer_.PrintLine("You have " + controller->GetValueFor("ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS") +
                       " unlock attempt(s) remaining");
}

void StorageCLI::ModifyControllerPasswordState(const std::string&, bool)
{
    bool loginStop = false;
    Login(true, loginStop);
    ModifyParameterOnTargets(*utilities_, "ctrlpasswdstate", "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION",
                             "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_STATE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                             kTargetMustBeController);
}

void StorageCLI::ModifyFirmwareLock(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    bool loginStop = false;
    Login(true, loginStop);
    const Core::DevicePtr first = FirstTarget(utilities.devices);
    const Core::DevicePtr controller = FindNamedControllerAncestor(first);
    const bool oneButton = IsExpressLocalEncryption(controller);
    if (!IsEncryptionLoggedIn(controller) && !oneButton) {
        if (!loginStop)
            printer_.PrintError(LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN"));
        return;
    }
    if (loginStop)
        return;
    bool failed = false;
    if (!controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")) {
        printer_.PrintError("Encryption not enabled.");
        failed = true;
    }
    if (oneButton) {
        printer_.PrintError("This operation is not valid because the controller is in Express Local Encryption mode.");
        failed = true;
    }
    if (failed)
        return;
    const std::string value = PeekParameterValue(utilities.parameters, "fwlock");
    if (value == "on" &&
        first->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_FW_LOCKED", "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE")) {
        printer_.PrintLine("The firmware is already locked.");
        return;
    }
    if (value == "off" &&
        first->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_FW_LOCKED", "ATTR_VALUE_ENCRYPTION_FW_LOCKED_FALSE")) {
        printer_.PrintLine("The firmware is already unlocked.");
        return;
    }
    if (!forced && value == "on" &&
        !PromptUser("This operation will prevent the controller's firmware from being updated. Continue? (y/n)", true,
                    nullptr))
        return;
    if (!forced && value == "off" &&
        !PromptUser("This operation will make it possible for the controller firmware to be updated. Continue? (y/n)",
                    true, nullptr))
        return;
    ModifyParameterOnTargets(utilities, "fwlock", "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION",
                             "OPERATION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                             kTargetMustBeController);
}

} // namespace VWDCML_PRIVATE
