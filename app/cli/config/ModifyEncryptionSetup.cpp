// modify encryption=on|off: turns controller encryption on or off and, on
// the same line, sets the master key, the key management (local or remote)
// and whether plaintext volumes may stay beside encrypted ones. Everything
// is checked before the first operation runs; the operations then run in a
// fixed order and stop at the first failure.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/webui/HandlerPredicates.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cstdlib>

namespace VWDCML_PRIVATE {

namespace {

const char kKeyNameOperation[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME";
const char kKeyManagerOperation[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER";
const char kEnableOperation[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE";
const char kMixedVolumesOperation[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS";
const char kStandaloneMode[] = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";

bool IsOnOrOffWord(const std::string& word)
{
    return word == "on" || word == "off";
}

} // namespace

void StorageCLI::ModifyEncryption(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    bool loginStop = false;
    Login(true, loginStop);

    ParameterList& parameters = utilities.parameters;
    const std::string encryption = TakeParameterValue(parameters, "encryption", "");
    const std::string mixedVolumes = TakeParameterValue(parameters, "mixedvolumes", "");
    const std::string keyManagement = TakeParameterValue(parameters, "localkeymanagermode", "");
    const std::string eula = TakeParameterValue(parameters, "eula", "");
    std::string masterKey = TakeSecretParameter(parameters, "masterkey");
    const SecretWipe wipe{&masterKey};
    bool failed = false;
    if (!utilities.CheckUnusedParameters(failed))
        RequireTargetType(utilities, failed, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", kTargetMustBeController);
    // A controller without encryption was refused by the login already.
    failed = failed || loginStop;
    const Core::DevicePtr controller = FirstTarget(utilities.devices);

    if (!failed && IsExpressLocalEncryption(controller)) {
        failed = true;
        if (!masterKey.empty() || !mixedVolumes.empty() || !encryption.empty() || !keyManagement.empty())
            printer_.PrintError("This operation is not supported with the current configuration. Use the \"show\" "
                                "command on devices to show additional details about the configuration.\nReason: " +
                                LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE"));
    }
    // Said even after an earlier refusal.
    if (!IsOnOrOffWord(encryption)) {
        printer_.PrintError(std::string("Invalid parameters. encryption") + kOnOffOptions);
        failed = true;
    }
    if (!failed && encryption == "on" && eula != "yes") {
        printer_.PrintError(kEulaRefusal);
        failed = true;
    }
    if (!failed && controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                                     "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE")) {
        printer_.PrintError(kEnableEncryptionFirst);
        failed = true;
    }
    if (!failed) {
        failed = true;
        if (encryption == "off" && !eula.empty())
            printer_.PrintError("Invalid parameters. eula\n");
        else if (mixedVolumes == "?")
            printer_.PrintLine(kOnOffOptions);
        else if (!mixedVolumes.empty() && !IsOnOrOffWord(mixedVolumes))
            printer_.PrintError(std::string("Invalid parameters. mixedvolumes") + kOnOffOptions);
        else if (!keyManagement.empty() && !IsOnOrOffWord(keyManagement))
            printer_.PrintError(std::string("Invalid parameters. localkeymanagermode") + kOnOffOptions);
        else if (encryption == "on" && !keyManagement.empty() && masterKey.empty())
            printer_.PrintError("Invalid parameters. masterkey");
        else
            failed = !CheckAsciiOnly(printer_, masterKey, "Invalid parameters. masterkey ");
    }
    if (!failed && !forced && encryption == "off" &&
        controller->HasAttribute("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT") &&
        std::strtoll(controller->GetValueFor("ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT").c_str(), nullptr, 10) != 0 &&
        !PromptUser("Turning off encryption will cause all physical drives that are currently encrypted to be "
                    "inaccessible to the operating system. Continue? (y/n) ",
                    true, nullptr))
        return;
    if (failed)
        return;

    // The master key alone, for the key management in place.
    if (encryption == "on" && !masterKey.empty() && keyManagement.empty()) {
        if (!CheckOperationOffered(printer_, controller, kKeyNameOperation))
            return;
        const Core::DeviceOperationPtr operation = controller->GetOperation(kKeyNameOperation);
        const CapabilityPtr keyName =
            FindParameterCapability(operation->GetCapability(controller), "ATTR_NAME_KEK_NAME");
        // Without a key-name entry the key cannot be given, and encryption
        // must not be turned on without it.
        if (!keyName) {
            printer_.PrintUnsupportedOperation(controller, kKeyNameOperation);
            return;
        }
        if (keyName->HasAttribute("ATTR_NAME_MAXIMUM_VALUE") &&
            !CheckTextLength(printer_, keyName, "masterkey", masterKey))
            return;
        const Core::OperationReturn result =
            RunEncryptionOperation(controller, operation, {{"ATTR_NAME_KEK_NAME", &masterKey}});
        if (!result.IsSuccess()) {
            utilities.facade.CheckOperationReturn(result);
            return;
        }
        if (controller->HasAttributeWithValue(kStandaloneMode, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE")) {
            printer_.Print(WordWrap(kRecordTheMasterKey, ""));
            PrintMasterKeyInfo(controller, masterKey);
        }
        RefreshDevice(controller);
    }

    if (!keyManagement.empty()) {
        if (!CheckOperationOffered(printer_, controller, kKeyManagerOperation))
            return;
        const Core::DeviceOperationPtr operation = controller->GetOperation(kKeyManagerOperation);
        if (!CheckMasterKeyLimits(printer_, operation->GetCapability(controller), keyManagement, masterKey))
            return;
        // Asked even when forced: the backups end with the switch.
        if (VWDOPL::HasVolatileKeysWithBackup(controller) &&
            !PromptUser("At least one of your logical drives are using volatile data keys and the keys are backed up "
                        "to the remote key manager currently. After you switch to the local key management mode, "
                        "those data keys will no longer be backed up. When losing the power, the keys will be "
                        "destroyed and the data in the logical drive will become inaccessible. Continue? (y/n)",
                        true, nullptr))
            return;
        const std::string mode = CMFacade::CLIValueToAttributeValue(kStandaloneMode, keyManagement);
        const Core::OperationReturn result = RunEncryptionOperation(
            controller, operation, {{kStandaloneMode, &mode}, {"ATTR_NAME_KEK_NAME", &masterKey}});
        if (!result.IsSuccess()) {
            if (keyManagement == "off")
                printer_.PrintError(
                    "The operation failed. Kavlo was unable to retrieve the Array Controller Master Key from the "
                    "Remote Key Manager. Please check your Kavlo and remote key manager settings.");
            else
                utilities.facade.CheckOperationReturn(result);
            return;
        }
        if (keyManagement == "on") {
            printer_.Print(WordWrap(kRecordTheMasterKey, ""));
            PrintMasterKeyInfo(controller, masterKey);
        }
        RefreshDevice(controller);
    }

    const bool enabled =
        controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    const bool disabled =
        controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
    if ((encryption == "on" && disabled) || (encryption == "off" && enabled)) {
        if (!CheckOperationOffered(printer_, controller, kEnableOperation))
            return;
        const std::string value = CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_ENABLED", encryption);
        const Core::OperationReturn result = RunEncryptionOperation(
            controller, controller->GetOperation(kEnableOperation), {{"ATTR_NAME_ENCRYPTION_ENABLED", &value}});
        if (!result.IsSuccess()) {
            utilities.facade.CheckOperationReturn(result);
            return;
        }
    }

    const char* const mixedName = "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED";
    if ((mixedVolumes == "off" &&
         controller->HasAttributeWithValue(mixedName, "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE")) ||
        (mixedVolumes == "on" &&
         controller->HasAttributeWithValue(mixedName, "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"))) {
        if (!CheckOperationOffered(printer_, controller, kMixedVolumesOperation))
            return;
        const std::string value = CMFacade::CLIValueToAttributeValue(mixedName, mixedVolumes);
        utilities.facade.CheckOperationReturn(RunEncryptionOperation(
            controller, controller->GetOperation(kMixedVolumesOperation), {{mixedName, &value}}));
    }
}

} // namespace VWDCML_PRIVATE
