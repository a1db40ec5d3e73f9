// The modify groups of volatile data keys and key-manager authentication:
// volatileencryptionkeys (a logical drive's keys kept off the drives),
// volatileencryptionkeyaction (their backup, restore or removal at the key
// manager) and keymanagerauthentication (the controller password skipped).
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

namespace {

// Runs three encryption settings, two on a logical drive and one on a controller, through the same
// stages. Each method calls Login, takes its own parameter, rejects leftovers, checks the target
// type and requires a crypto login on the controller before it goes near an operation. A word
// outside the accepted ones is answered with the options read from the operation's capability, so
// that operation must exist first. What passes is mapped to an attribute value and sent through
// RunEncryptionOperation, whose result goes to CheckOperationReturn.
const char kDriveOptionsOperation[] = "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS";
const char kVolatileActionOperation[] = "OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION";
const char kPasswordSkipOperation[] = "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP";
const char kVolatileKey[] = "ATTR_NAME_VOLATILE_KEY";
const char kVolatileKeyAction[] = "ATTR_NAME_VOLATILE_KEY_ACTION";
const char kLogicalDriveTarget[] = "The specified target must be a logicaldrive.";

bool IsCryptoOfficerLoggedIn(const Core::DevicePtr& controller)
{
    // A null controller counts as not logged in, so callers may pass the result of an ancestor
    // lookup without testing it.
    return controller && controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
                                                           "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
}

bool IsEncryptionEnabled(const Core::DevicePtr& controller)
{
    return controller &&
           controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
}

// The "?" answer for one parameter of a device's operation.
std::string OptionsAnswer(const Core::DevicePtr& device, const std::string& operationName,
                          const std::string& attributeName)
{
    // Expects the device to offer the operation: the capability is read through it without a null
    // test, so callers check for the operation first.
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    return CMFacade::FormatParameterOption(FindParameterCapability(operation->GetCapability(device), attributeName),
                                           attributeName, device, "", "", false);
}

// "?" is answered as a line; any other word is refused with the same answer.
void AnswerOrRefuse(const CLIPrinter& printer, const std::string& value, const std::string& parameterWord,
                    const std::string& answer)
{
    // For volatileencryptionkeys=maybe the error reads "Invalid parameters.
    // volatileencryptionkeys" with the options on the next line; for "?" the options come alone,
    // as normal output.
    if (value == "?")
        printer.PrintLine(answer);
    else
        printer.PrintError("Invalid parameters. " + parameterWord + "\n" + answer);
}

// The backup of a new volatile key, where the operation offers it: below
// its choice of "on", or as an action of its own beside the switch (the
// form the controller's operation describes).
bool OffersBackupWithVolatileKey(const Core::DevicePtr& drive, const Core::DeviceOperationPtr& operation)
{
    const CapabilityPtr root = operation->GetCapability(drive);
    const CapabilityPtr keys = FindParameterCapability(root, kVolatileKey);
    if (!keys)
        return false;
    CapabilityPtr on;
    CMFacade::GetParameterRange(on, keys, kVolatileKey, "ATTR_VALUE_VOLATILE_KEY_TRUE");
    // The range may have no sub-capabilities, so begin is compared with end before it is
    // dereferenced. Only the first one is searched for the backup action.
    if (on && on->SubCapabilitiesBegin() != on->SubCapabilitiesEnd() &&
        CMFacade::CapabilityHasInstanceWith(*on->SubCapabilitiesBegin(), kVolatileKeyAction,
                                            "ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP"))
        return true;
    // Second form: the action stands directly below the root. A null result here means that backup
    // is not offered.
    const CapabilityPtr actions = FindParameterCapability(root, kVolatileKeyAction);
    return actions &&
           CMFacade::CapabilityHasInstanceWith(actions, kVolatileKeyAction, "ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP");
}

} // namespace

void StorageCLI::ModifyVolatileEncryptionKeys(const std::string&, bool forced)
{
    StorageUTILS& utilities = *utilities_;
    bool loginStop = false;
    Login(true, loginStop);
    const std::string value = TakeParameterValue(utilities.parameters, "volatileencryptionkeys", "");
    const Core::DevicePtr drive = FirstTarget(utilities.devices);
    const Core::DevicePtr controller = FindNamedControllerAncestor(drive);

    // From here on failed gathers the outcome of each check, and the later ones mostly run only
    // while it is false, so drive is not dereferenced after a failed target check.
    bool failed = loginStop;
    if (!failed)
        failed = utilities.RejectUnusedParameters();
    if (!failed)
        RequireTargetType(utilities, failed, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", kLogicalDriveTarget);
    // Kept apart from failed so that the login test below can tell this one refusal from the
    // others.
    bool notEnabled = false;
    if (!failed && !IsEncryptionEnabled(controller)) {
        printer_.PrintError(kEnableEncryptionFirst);
        failed = notEnabled = true;
    }
    // Does not look at failed: the login message can follow one about unused parameters or a wrong
    // target. It is held back only when Login stopped the command or encryption is off, where
    // asking for a login would not help.
    if (!loginStop && !notEnabled && !IsCryptoOfficerLoggedIn(controller)) {
        printer_.PrintError("This option/operation requires the crypto user to login.");
        failed = true;
    }
    if (!failed &&
        !drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON")) {
        printer_.PrintError("Not valid on plaintext volume.");
        failed = true;
    }
    // "?" comes this way too and counts as failed once answered, so nothing is changed. An empty
    // value skips both branches and ends at the return below without a message.
    if (!failed && !value.empty() && value != "on" && value != "off") {
        if (!drive->HasOperation(kDriveOptionsOperation))
            printer_.PrintUnsupportedOperation(drive, kDriveOptionsOperation);
        else
            AnswerOrRefuse(printer_, value, "volatileencryptionkeys",
                           OptionsAnswer(drive, kDriveOptionsOperation, kVolatileKey));
        failed = true;
    } else if (!failed && value == "off" &&
               drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                            "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE")) {
        printer_.PrintError("Volatile encryption keys are already disabled.");
        failed = true;
    }
    if (failed || value.empty())
        return;
    // Only turning the keys on is confirmed, since that is what puts the data at risk on power
    // loss. "off" goes ahead without a question, and forced skips it for "on".
    if (!forced && value == "on" &&
        !PromptUser("Enable volatile key to the logical drive will prevent the key from being stored in the disk. "
                    "When losing the power, the key will be destroyed and the data in the logical drive will become "
                    "inaccessible. Continue? (y/n)",
                    true, nullptr))
        return;
    if (!IsCryptoOfficerLoggedIn(controller)) {
        if (IsExpressLocalEncryption(controller))
            printer_.PrintError("Turning on/off volatile encryption keys is not supported in express local encryption "
                                "mode.");
        else
            printer_.PrintError(
                "Turning on/off volatile encryption keys require that the crypto user be logged in. Please login and "
                "use the \"modify\" command to set the volatile encryption keys on your newly created logical drive. "
                "For example \"ld 1 modify volatileencryptionkeys=on\" or \"ld 1 modify volatileencryptionkeys=off\"");
        return;
    }
    if (!CheckOperationOffered(printer_, drive, kDriveOptionsOperation))
        return;
    const Core::DeviceOperationPtr operation = drive->GetOperation(kDriveOptionsOperation);
    const std::string keyValue = CMFacade::CLIValueToAttributeValue(kVolatileKey, value);
    const std::string backup = "ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP";
    // The argument list holds the addresses of these strings, so keyValue and backup must be
    // locals that live until the operation has run.
    OperationArguments arguments{{kVolatileKey, &keyValue}};
    // "on" sends the key switch plus a backup action where the capability offers one; "off" sends
    // the switch alone.
    if (value == "on" && OffersBackupWithVolatileKey(drive, operation))
        arguments.emplace_back(kVolatileKeyAction, &backup);
    utilities.facade.CheckOperationReturn(RunEncryptionOperation(drive, operation, arguments));
}

void StorageCLI::ModifyVolatileKeyAction(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    bool loginStop = false;
    Login(true, loginStop);
    std::string value = TakeParameterValue(utilities.parameters, "volatileencryptionkeyaction", "");
    if (utilities.RejectUnusedParameters())
        return;
    bool stop = false;
    RequireTargetType(utilities, stop, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", kLogicalDriveTarget);
    if (stop)
        return;
    // Rewritten before the check of accepted words, so "default" is handled exactly like "restore"
    // from here on.
    if (value == "default")
        value = "restore";
    const Core::DevicePtr drive = FirstTarget(utilities.devices);
    if (!IsCryptoOfficerLoggedIn(FindNamedControllerAncestor(drive))) {
        printer_.PrintError("Performing volatile encryption keys actions require that the crypto user be logged in.");
        return;
    }
    if (!drive->HasOperation(kVolatileActionOperation)) {
        // An action under way takes the operation away; say which.
        const char* const status = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS";
        // A missing status and one of NO_OP are treated alike, as nothing being under way, so the
        // operation is reported as unsupported. Any other status is looked up as text and printed
        // as the reason.
        if (!drive->HasAttribute(status) ||
            drive->HasAttributeWithValue(status, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"))
            printer_.PrintUnsupportedOperation(drive, kVolatileActionOperation);
        else
            printer_.PrintError(LookupCLIString(drive->GetValueFor(status)));
        return;
    }
    // Placed after the operation test because the answer is built from that operation's
    // capability. "?" is also handled here and ends the command.
    if (!value.empty() && value != "backup" && value != "restore" && value != "remove") {
        AnswerOrRefuse(printer_, value, "volatileencryptionkeyaction",
                       OptionsAnswer(drive, kVolatileActionOperation, kVolatileKeyAction));
        return;
    }
    const std::string action = CMFacade::CLIValueToAttributeValue(kVolatileKeyAction, value);
    utilities.facade.CheckOperationReturn(
        RunEncryptionOperation(drive, drive->GetOperation(kVolatileActionOperation), {{kVolatileKeyAction, &action}}));
}

void StorageCLI::ModifyKeyManagerAuthentication(const std::string&, bool)
{
    StorageUTILS& utilities = *utilities_;
    bool loginStop = false;
    Login(true, loginStop);
    // "off" is the fallback given to the lookup, where the two volatile-key methods use an empty
    // string.
    const std::string value = TakeParameterValue(utilities.parameters, "keymanagerauthentication", "off");
    bool failed = utilities.RejectUnusedParameters();
    if (!failed)
        RequireTargetType(utilities, failed, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", kTargetMustBeController);
    const Core::DevicePtr controller = FirstTarget(utilities.devices);
    // The checks run from general to specific, support, then enabled, then login, and each waits
    // on failed, so the user gets only the first message that applies.
    if (!failed && !IsEncryptionSupported(controller)) {
        printer_.PrintError("This controller does not support encryption.");
        failed = true;
    }
    if (!failed && !IsEncryptionEnabled(controller)) {
        printer_.PrintError(kEnableEncryptionFirst);
        failed = true;
    }
    if (!failed && !IsCryptoOfficerLoggedIn(controller)) {
        printer_.PrintError("This option/operation requires the crypto user to login.");
        failed = true;
    }
    if (failed)
        return;
    // Must come before the word check: the options for "?" or an unknown word are read from this
    // operation.
    if (!CheckOperationOffered(printer_, controller, kPasswordSkipOperation))
        return;
    if (value != "on" && value != "off") {
        AnswerOrRefuse(
            printer_, value, "keymanagerauthentication",
            OptionsAnswer(controller, kPasswordSkipOperation, "ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED"));
        return;
    }
    const char* const skip = "ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD";
    // The word is mapped under the skip attribute, so "on" and "off" speak of skipping the
    // controller password, not of having one. The mapped string must outlive the call, which is
    // given its address.
    const std::string mapped = CMFacade::CLIValueToAttributeValue(skip, value);
    utilities.facade.CheckOperationReturn(
        RunEncryptionOperation(controller, controller->GetOperation(kPasswordSkipOperation), {{skip, &mapped}}));
}

} // namespace VWDCML_PRIVATE
