// The commands that set a controller's encryption up and tear it down:
// enableencryption, setmasterkey and clearencryptionconfig.
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/encryption/EncryptionCommandTable.h"
#include "app/cli/encryption/PasswordEntry.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cstdlib>

namespace VWDCML_PRIVATE {

namespace {

bool IsOnOrOff(const std::string& word)
{
    return word == "on" || word == "off";
}

// A decimal count attribute that is present and not 0.
bool HasNonZeroCount(const Core::DevicePtr& device, const char* name)
{
    return device->HasAttribute(name) && std::strtoll(device->GetValueFor(name).c_str(), nullptr, 10) != 0;
}

bool IsCryptoPasswordSet(const Core::DevicePtr& device, bool set)
{
    return device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                         set ? "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"
                                             : "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
}

// The instance of the manual set-up type (the last one when several are).
CapabilityPtr FindManualSetup(const CapabilityPtr& capability)
{
    CapabilityPtr manual;
    const CapabilityPtr setupTypes = FindParameterCapability(capability, "ATTR_NAME_ENCRYPTION_SETUP_TYPE");
    if (!setupTypes)
        return manual;
    for (auto it = setupTypes->SubCapabilitiesBegin(); it != setupTypes->SubCapabilitiesEnd(); ++it)
        if ((*it)->GetValueFor("ATTR_NAME_ENCRYPTION_SETUP_TYPE") == "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL")
            manual = *it;
    return manual;
}

// The facade's failure, then the controller's reason for it (a password it
// does not take, say) where the facade does not give one.
void ReportFailureWithReason(const CMFacade& facade, const CLIPrinter& printer, const Core::OperationReturn& result)
{
    facade.CheckOperationReturn(result);
    const std::string reason = result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON");
    const std::string text = reason.empty() ? reason : LookupCLIString(reason);
    if (!result.HasAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT") && !text.empty() && text != reason)
        printer.PrintLine(WordWrap(AsSentence(text), "Reason: "));
}

} // namespace

bool StorageCLI::EnableEncryption()
{
    ParameterList& parameters = utilities_->parameters;
    const std::string encryption = TakeParameterValue(parameters, "encryption", "");
    const std::string eula = TakeParameterValue(parameters, "eula", "");
    std::string mixedVolumes = TakeParameterValue(parameters, "mixedvolumes", "");
    std::string password = TakeSecretParameter(parameters, "password");
    const std::string keyManagement = TakeParameterValue(parameters, "localkeymanagermode", "on");
    std::string masterKey = TakeSecretParameter(parameters, "masterkey");
    const SecretWipe wipe{&password, &masterKey};
    const bool forced = TakeFlagParameter(parameters, "forced");
    bool failed = utilities_->RejectUnusedParameters();
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!failed && (!CheckIsController(printer_, device) || !CheckEncryptionSupported(printer_, device) ||
                    !CheckNotHbaMode(printer_, device)))
        failed = true;
    if (!failed && IsCryptoPasswordSet(device, true)) {
        printer_.PrintError(kAlreadyInitialized);
        failed = true;
    }
    if (!failed) {
        if (encryption != "?" && !IsOnOrOff(encryption)) {
            printer_.PrintError(std::string("Invalid parameters. encryption") + kOnOffOptions);
            failed = true;
        } else if (encryption == "?") {
            printer_.PrintLine(kOnOffOptions);
            return false;
        } else if (encryption == "on" && eula != "yes") {
            printer_.PrintError(kEulaRefusal);
            failed = true;
        } else if (encryption == "off" && !eula.empty()) {
            printer_.PrintError("Invalid parameters. eula\n");
            failed = true;
        } else if (encryption == "off" && !mixedVolumes.empty()) {
            printer_.PrintError("Invalid parameters. mixedvolumes\n");
            failed = true;
        }
    }
    if (mixedVolumes.empty())
        mixedVolumes = "off";
    // Checked even after a refusal above, so both messages show.
    if (!IsOnOrOff(mixedVolumes)) {
        printer_.PrintError(std::string("Invalid parameters. mixedvolumes") + kOnOffOptions);
        failed = true;
    }
    if (!failed && !keyManagement.empty() && !IsOnOrOff(keyManagement)) {
        printer_.PrintError(std::string("Invalid parameters. localkeymanagermode") + kOnOffOptions);
        failed = true;
    }
    if (!failed && encryption == "on" && !keyManagement.empty() && masterKey.empty()) {
        printer_.PrintError("Invalid parameters. masterkey");
        failed = true;
    }
    const bool firstPassword = IsCryptoPasswordSet(device, false);
    if (!failed) {
        if (firstPassword) {
            failed = !EnterNewPassword(printer_, password, true, true);
        } else if (!password.empty()) {
            printer_.PrintError("Password already set. Use the setpasswd command to change the existing password.");
            failed = true;
        }
    }
    if (!failed && !forced && encryption == "off" &&
        HasNonZeroCount(device, "ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT") &&
        !PromptUser("Turning off encryption will cause all physical drives that are currently encrypted to be "
                    "inaccessible to the operating system. Continue? (y/n) ",
                    true, nullptr))
        return false;
    const std::string operationName = EncryptionOperationOf("enableencryption");
    if (failed || !CheckOperationOffered(printer_, device, operationName))
        return false;
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    const CapabilityPtr manual = FindManualSetup(operation->GetCapability(device));
    if (manual &&
        !CheckTextLength(printer_, FindParameterCapability(manual, "ATTR_NAME_NEW_PASSWORD"), "password", password))
        return false;
    if (manual && encryption == "on" && !masterKey.empty() &&
        (!CheckMasterKeyLimits(printer_, manual, keyManagement, masterKey) ||
         !CheckAsciiOnly(printer_, masterKey, "Invalid parameters. masterkey ")))
        return false;

    const std::string standalone =
        CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", keyManagement);
    const std::string enabled = CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_ENABLED", encryption);
    const std::string mixed =
        CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", mixedVolumes);
    OperationArguments arguments;
    if (!keyManagement.empty())
        arguments.emplace_back("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", &standalone);
    arguments.emplace_back("ATTR_NAME_ENCRYPTION_ENABLED", &enabled);
    arguments.emplace_back("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", &mixed);
    // A key name goes only where that kind of key is not set yet.
    const bool keyMissing =
        (keyManagement == "on" && !device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET",
                                                                 "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE")) ||
        (keyManagement == "off" && !device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET",
                                                                  "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE"));
    if (!masterKey.empty() && keyMissing)
        arguments.emplace_back("ATTR_NAME_KEK_NAME", &masterKey);
    if (firstPassword)
        arguments.emplace_back("ATTR_NAME_NEW_PASSWORD", &password);
    const Core::OperationReturn result = RunEncryptionOperation(device, operation, arguments);
    if (!result.IsSuccess()) {
        if (keyManagement == "off")
            printer_.PrintError(
                "The operation failed. Kavlo was unable to retrieve the Array Controller Master Key "
                "from the Remote Key Manager. Please check your Kavlo and remote key manager settings.");
        else
            ReportFailureWithReason(utilities_->facade, printer_, result);
        return false;
    }
    if (!masterKey.empty() && keyManagement == "on") {
        printer_.Print(WordWrap(kRecordTheMasterKey, ""));
        PrintMasterKeyInfo(device, masterKey);
    }
    return true;
}

bool StorageCLI::SetMasterKey()
{
    bool messageShown = false;
    Login(true, messageShown);
    std::string masterKey = TakeSecretParameter(utilities_->parameters, "masterkey");
    const SecretWipe wipe{&masterKey};
    const bool leftOver = utilities_->RejectUnusedParameters();
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, device) || leftOver)
        return false;
    if (!CheckEncryptionSupported(printer_, device) || !CheckNotHbaMode(printer_, device))
        return false;
    if (masterKey.empty()) {
        printer_.PrintError("Invalid parameters. masterkey");
        return false;
    }
    const std::string operationName = EncryptionOperationOf("setmasterkey");
    if (!CheckAsciiOnly(printer_, masterKey, "Invalid parameters. masterkey ") ||
        !CheckOperationOffered(printer_, device, operationName))
        return false;
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    if (!CheckTextLength(printer_, FindParameterCapability(operation->GetCapability(device), "ATTR_NAME_KEK_NAME"),
                         "masterkey", masterKey))
        return false;
    const Core::OperationReturn result =
        RunEncryptionOperation(device, operation, {{"ATTR_NAME_KEK_NAME", &masterKey}});
    if (!result.IsSuccess()) {
        utilities_->facade.CheckOperationReturn(result);
    } else if (device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                             "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE")) {
        printer_.Print(WordWrap(kRecordTheMasterKey, ""));
        PrintMasterKeyInfo(device, masterKey);
    }
    RefreshDevice(device);
    return result.IsSuccess();
}

bool StorageCLI::ClearEncryptionConfig()
{
    std::string masterKey = TakeSecretParameter(utilities_->parameters, "masterkey");
    const SecretWipe wipe{&masterKey};
    const bool forced = TakeFlagParameter(utilities_->parameters, "forced");
    const bool leftOver = utilities_->RejectUnusedParameters();
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, device) || leftOver)
        return false;
    if (!CheckEncryptionSupported(printer_, device) || !CheckNotHbaMode(printer_, device))
        return false;
    if (HasNonZeroCount(device, "ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT")) {
        // Offline, the drives' data stays reachable through the key given.
        if (!IsOfflineMode()) {
            printer_.PrintError(
                "All encrypted logical drives must be deleted from this controller before attempting to "
                "clear the encryption configuration.");
            return false;
        }
        if (masterKey.empty()) {
            printer_.PrintError("The masterkey must be provided using the \"masterkey=\" parameter.");
            return false;
        }
    }
    if (!forced &&
        !PromptUser("Clearing the encryption configuration will clear all secrets, keys and passwords from the "
                    "controller, including the crypto user password, and places it in a factory-new state. All data "
                    "on any attached encrypted logical drives will be inaccessible until a crypto officer turns on the "
                    "encryption again. Continue? (y/n)",
                    true, nullptr))
        return false;
    if (!forced &&
        device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_KEK_MODE", "ATTR_VALUE_ENCRYPTION_KEK_MODE_REMOTE") &&
        !PromptUser("The remote master key in the key manager is different from the one currently being used by the "
                    "controller or is missing from the key manager. Data loss could happen should the current keys "
                    "being wrapped by the master keys are moved to another controller or performing a clear "
                    "encryption configuration. Continue? (y/n)",
                    true, nullptr))
        return false;
    const std::string operationName = EncryptionOperationOf("clearencryptionconfig");
    if (device->HasOperation(operationName)) {
        OperationArguments arguments;
        if (IsOfflineMode() && !masterKey.empty())
            arguments.emplace_back("ATTR_NAME_KEK_NAME", &masterKey);
        RunReportAndRefresh(utilities_->facade, device, device->GetOperation(operationName), arguments);
        return true;
    }
    if (IsCryptoPasswordSet(device, true))
        printer_.PrintUnsupportedOperation(device, operationName);
    else
        printer_.PrintError(kEnableEncryptionFirst);
    return false;
}

} // namespace VWDCML_PRIVATE
