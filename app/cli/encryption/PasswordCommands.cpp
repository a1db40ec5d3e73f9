// The commands that look after the two roles' passwords: setpasswd,
// setrecoveryparams, and recoverpassword, which sets a new crypto-officer
// password without a login by answering the stored question.
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/encryption/EncryptionCommandTable.h"
#include "app/cli/encryption/PasswordEntry.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

namespace {

bool OnlyBlanks(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

bool IsRoleLoggedIn(const Core::DevicePtr& device, const char* role)
{
    return device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
                                         std::string("ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_") + role);
}

// The first refusal of the recovery texts, or empty.
std::string RecoveryTextRefusal(const std::string& question, const std::string& answer)
{
    const std::string questionPrefix = "Invalid parameters. question ";
    const std::string answerPrefix = "Invalid parameters. answer ";
    if (question.empty())
        return questionPrefix + " is required.";
    if (answer.empty())
        return answerPrefix + " is required.";
    if (OnlyBlanks(question))
        return questionPrefix + " has only spaces.";
    if (OnlyBlanks(answer))
        return answerPrefix + " has only spaces.";
    if (CMFacade::HasNonAsciiCharacter(question))
        return questionPrefix + " must only contain ASCII characters.";
    if (CMFacade::HasNonAsciiCharacter(answer))
        return answerPrefix + " must only contain ASCII characters.";
    return std::string();
}

bool HasSubCapability(const CapabilityPtr& capability)
{
    return capability && capability->SubCapabilitiesBegin() != capability->SubCapabilitiesEnd();
}

} // namespace

bool StorageCLI::SetPassword()
{
    bool messageShown = false;
    Login(true, messageShown);
    const std::string user = TakeParameterValue(utilities_->parameters, "suser", "");
    std::string password = TakeSecretParameter(utilities_->parameters, "spassword");
    const SecretWipe wipe{&password};
    TakeFlagParameter(utilities_->parameters, "forced");
    bool failed = utilities_->RejectUnusedParameters() || messageShown;
    const std::string role = CMFacade::CLIValueToAttributeValue(
        "ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE",
        user == "user" ? "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER" : "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO");
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!failed && user != "crypto" && user != "user" && user != "?") {
        printer_.PrintError("Invalid parameters. user - " + user);
        failed = true;
    }
    if (!failed && (!CheckIsController(printer_, device) || !CheckEncryptionSupported(printer_, device) ||
                    !CheckNotHbaMode(printer_, device)))
        failed = true;
    // Said even after another refusal: no password can be set this way.
    if (IsExpressLocalEncryption(device)) {
        printer_.PrintError("This operation is not valid because the controller is in Express Local Encryption mode.");
        failed = true;
    }
    if (failed)
        return false;
    if (!IsEncryptionLoggedIn(device)) {
        printer_.PrintError(LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN"));
        return false;
    }
    const bool userLoggedIn = IsRoleLoggedIn(device, "USER");
    if (user == "?") {
        printer_.PrintLine(std::string("Available options are:") +
                           (userLoggedIn ? "\n   user" : "\n   crypto\n   user"));
        return false;
    }
    if (userLoggedIn && user != "user") {
        printer_.PrintError("The user account cannot set the crypto password.");
        return false;
    }
    const std::string operationName = EncryptionOperationOf("setpasswd");
    if (!CheckOperationOffered(printer_, device, operationName))
        return false;
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    if (!EnterNewPassword(printer_, password, true, true))
        return false;
    const Core::OperationReturn result = RunEncryptionOperation(
        device, operation, {{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", &role}, {"ATTR_NAME_NEW_PASSWORD", &password}});
    // The controller's reason is not shown: the rules are what to fix.
    if (!result.IsSuccess())
        printer_.PrintError(PasswordRulesText());
    RefreshDevice(device);
    return result.IsSuccess();
}

bool StorageCLI::SetRecoveryParams()
{
    bool messageShown = false;
    Login(true, messageShown);
    const std::string question = TakeParameterValue(utilities_->parameters, "question", "");
    std::string answer = TakeSecretParameter(utilities_->parameters, "answer");
    const SecretWipe wipe{&answer};
    TakeFlagParameter(utilities_->parameters, "forced");
    bool failed = utilities_->RejectUnusedParameters();
    if (!failed) {
        const std::string refusal = RecoveryTextRefusal(question, answer);
        if (!refusal.empty()) {
            printer_.PrintError(refusal);
            failed = true;
        }
    }
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, device) || failed)
        return false;
    const std::string operationName = EncryptionOperationOf("setrecoveryparams");
    if (!CheckEncryptionSupported(printer_, device) || !CheckNotHbaMode(printer_, device) ||
        !CheckOperationOffered(printer_, device, operationName))
        return false;
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    const CapabilityPtr capability = operation->GetCapability(device);
    if (!CheckTextLength(printer_, FindParameterCapability(capability, "ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER"),
                         "answer", answer) ||
        !CheckTextLength(printer_, FindParameterCapability(capability, "ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION"),
                         "question", question))
        return false;
    const Core::OperationReturn result = RunEncryptionOperation(
        device, operation,
        {{"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", &question}, {"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", &answer}});
    utilities_->facade.CheckOperationReturn(result);
    return result.IsSuccess();
}

bool StorageCLI::RecoverPassword()
{
    // No login here: password= is the new crypto-officer password.
    std::string answer = TakeSecretParameter(utilities_->parameters, "answer");
    std::string password = TakeSecretParameter(utilities_->parameters, "password");
    const SecretWipe wipe{&answer, &password};
    TakeFlagParameter(utilities_->parameters, "forced");
    bool failed = utilities_->RejectUnusedParameters();
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    RefreshDevice(device);
    if (!failed && (!CheckEncryptionSupported(printer_, device) || !CheckNotHbaMode(printer_, device)))
        failed = true;
    if (!failed && IsExpressLocalEncryption(device)) {
        printer_.PrintError("The recoverpassword command is not supported in express local encryption mode.");
        failed = true;
    }
    if ((!failed && IsRoleLoggedIn(device, "CRYPTO")) || IsRoleLoggedIn(device, "USER")) {
        printer_.PrintError(
            "The recover password feature is not available if logged into the system. Please logout and try again.");
        failed = true;
    }
    if (!failed && !device->HasAttribute("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION")) {
        printer_.PrintError(LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_RECOVERY_QUESTION_SET"));
        failed = true;
    }
    const std::string question = device->GetValueFor("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION");
    if (!failed) {
        if (answer.empty())
            PromptUser("question: " + question, false, &answer);
        if (answer.empty()) {
            printer_.PrintError("Invalid parameters. answer");
            failed = true;
        } else if (!EnterNewPassword(printer_, password, true, true)) {
            failed = true;
        }
    }
    if (!CheckIsController(printer_, device) || failed)
        return false;
    const std::string operationName = EncryptionOperationOf("recoverpassword");
    const std::string attemptsName = "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO";
    if (!device->HasOperation(operationName)) {
        const std::string secondsName = "ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO";
        if (device->GetValueFor(attemptsName) == "0" && device->HasAttribute(secondsName))
            printer_.PrintError("Your account has been locked out due to too many failed password recovery attempts. " +
                                LockoutWaitText(device->GetValueFor(secondsName)));
        else
            printer_.PrintUnsupportedOperation(device, operationName);
        return false;
    }
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    // An operation that describes no parameter cannot take the answer:
    // running nothing would look like success.
    if (!HasSubCapability(operation->GetCapability(device))) {
        printer_.PrintUnsupportedOperation(device, operationName);
        return false;
    }
    const Core::OperationReturn result = RunEncryptionOperation(device, operation,
                                                                {{"ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", &question},
                                                                 {"ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", &answer},
                                                                 {"ATTR_NAME_NEW_PASSWORD", &password}});
    RefreshDevice(device);
    if (result.IsSuccess())
        return true;
    if (device->HasAttribute(attemptsName))
        printer_.PrintError("Invalid crypto recovery answer.\nYou have " + device->GetValueFor(attemptsName) +
                            " recovery attempt(s) remaining");
    else
        printer_.PrintError("Please make sure you enter the correct password recovery answer (case sensitive) and "
                            "the new password meets the requirements of complexity.");
    return false;
}

} // namespace VWDCML_PRIVATE
