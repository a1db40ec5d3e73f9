// expresslocalencryption: encryption turned on in one step, with secrets the
// library draws itself, optionally encrypting the plaintext volumes there
// are now (the only moment that can be done along with the set-up).
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/encryption/EncryptionCommandTable.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

namespace {

const char kOneButtonSetup[] = "OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP";
const char kAutomaticSetup[] = "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO";
const char kEncodeData[] = "ATTR_NAME_ENCRYPTION_ENCODE_DATA";
const char kEncodeDataTrue[] = "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE";

// The automatic set-up can encrypt the existing plaintext volumes on the
// way: its instance offers the encode choice with "true".
bool SetupCanEncode(const Core::DevicePtr& controller, const Core::DeviceOperationPtr& operation)
{
    const CapabilityPtr setupTypes =
        FindParameterCapability(operation->GetCapability(controller), "ATTR_NAME_ENCRYPTION_SETUP_TYPE");
    if (!setupTypes)
        return false;
    CapabilityPtr automatic;
    CMFacade::GetParameterRange(automatic, setupTypes, "ATTR_NAME_ENCRYPTION_SETUP_TYPE", kAutomaticSetup);
    if (!automatic || automatic->SubCapabilitiesBegin() == automatic->SubCapabilitiesEnd())
        return false;
    return CMFacade::CapabilityHasInstanceWith(*automatic->SubCapabilitiesBegin(), kEncodeData, kEncodeDataTrue);
}

} // namespace

void StorageCLI::ExpressLocalEncryption()
{
    ParameterList& parameters = utilities_->parameters;
    const std::string eula = TakeParameterValue(parameters, "eula", "");
    const std::string encryptPlaintext = TakeParameterValue(parameters, "encryptplaintext", "");
    const bool forced = TakeFlagParameter(parameters, "forced");
    if (utilities_->RejectUnusedParameters())
        return;
    const Core::DevicePtr controller = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, controller) || !CheckEncryptionSupported(printer_, controller) ||
        !CheckNotHbaMode(printer_, controller))
        return;
    if (eula != "yes") {
        printer_.PrintError(kEulaRefusal);
        return;
    }
    if (!encryptPlaintext.empty() && encryptPlaintext != "yes") {
        printer_.PrintError("Invalid parameters. encryptplaintext\nAvailable options are:\n   yes\n");
        return;
    }
    if (controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                          "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE")) {
        printer_.PrintError(kAlreadyInitialized);
        return;
    }
    if (!forced &&
        !PromptUser("Express Local Encryption setup lets you enable encryption using Local Key Management Mode. If "
                    "you choose this setup, you will not have a crypto officer password nor make changes to "
                    "encryption configurations unless you Clear Encryption Configuration and start over. "
                    "Furthermore, you will not be able to recover the data if you move your drives to a different "
                    "controller. Continue? (y/n)",
                    true, nullptr))
        return;
    const std::string operationName = EncryptionOperationOf("expresslocalencryption");
    if (!controller->HasOperation(operationName)) {
        printer_.PrintUnsupportedOperation(controller, kOneButtonSetup);
        return;
    }
    const Core::DeviceOperationPtr operation = controller->GetOperation(operationName);
    const std::string automatic = kAutomaticSetup;
    const std::string encode = kEncodeDataTrue;
    OperationArguments arguments{{"ATTR_NAME_ENCRYPTION_SETUP_TYPE", &automatic}};
    // Declining the encoding still sets encryption up.
    if (SetupCanEncode(controller, operation) &&
        (encryptPlaintext == "yes" || forced ||
         PromptUser("When enabling express local encryption, this is the only opportunity to encrypt existing "
                    "plaintext logical volumes. Would you like to encrypt existing plaintext logical volumes? (y/n)",
                    true, nullptr)))
        arguments.emplace_back(kEncodeData, &encode);
    // The set-up's own failure reason would name steps the user cannot
    // take; the one-button set-up's reason says why it is not possible.
    if (!RunEncryptionOperation(controller, operation, arguments).IsSuccess())
        printer_.PrintUnsupportedOperation(controller, kOneButtonSetup);
}

} // namespace VWDCML_PRIVATE
