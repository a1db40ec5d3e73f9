// The login and logout commands, and the login every command that takes
// user= and password= runs first on its own line.
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/encryption/EncryptionCommandTable.h"
#include "app/cli/encryption/PasswordEntry.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/facade/DeviceQueries.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

namespace {

// The failed-login line: the attempts left, or the lockout and its wait;
// empty when the controller keeps no count for the role.
std::string AttemptsLine(const Core::DevicePtr& device, const std::string& user)
{
    // Any name other than "crypto" falls to the USER counters; Login has already turned away names
    // other than the two roles by the time it asks for this line.
    const std::string role = user == "crypto" ? "CRYPTO" : "USER";
    const std::string attemptsName = "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_" + role;
    const std::string attempts = device->GetValueFor(attemptsName);
    if (!device->HasAttribute(attemptsName) || attempts.empty())
        return std::string();
    if ((user == "crypto" || user == "user") && attempts == "0") {
        std::string line = "Your account has been locked out due to too many failed login attempts. ";
        const std::string seconds = "ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_" + role;
        // With "90" seconds left the line ends in "Please wait 2 minute(s) to try again."; without
        // the attribute it stops after the lockout sentence.
        if (device->HasAttribute(seconds))
            line += LockoutWaitText(device->GetValueFor(seconds));
        return line;
    }
    return "You have " + attempts + " login attempt(s) remaining";
}

} // namespace

// Runs as the login command itself or, with inlineMode, as the first step of another command. The
// checks go from support through credentials to the operation, and only the last step sends the
// password. messageShown is set at the refusals printed here but never cleared, so the caller must
// start it at false. A false result without it can simply mean that no credentials were given.
bool StorageCLI::Login(bool inlineMode, bool& messageShown)
{
    const Core::DevicePtr device = FindNamedControllerAncestor(FirstTarget(utilities_->devices));
    bool failed = false;
    if (!IsEncryptionSupported(device)) {
        printer_.PrintError(kEncryptionNotSupported);
        messageShown = true;
        failed = true;
    }
    // Taken even after a refusal, so they are never reported as left over.
    const std::string user = TakeParameterValue(utilities_->parameters, "user", "");
    std::string password = TakeSecretParameter(utilities_->parameters, "password");
    // Declared after password, so it is destroyed first, while the string it points to still
    // exists. This covers every return below.
    const SecretWipe wipe{&password};
    // Inline, the parameters still left belong to the calling command, which takes them after this
    // returns, so they must not be rejected here.
    if (!inlineMode && utilities_->RejectUnusedParameters())
        failed = true;
    if (failed)
        return false;
    if (inlineMode) {
        // Express local encryption has no session to open or close: without credentials the
        // command simply goes on, and with them the login is tried without a logout before it.
        const bool expressLocal = IsExpressLocalEncryption(device);
        if (IsEncryptionLoggedIn(device) || expressLocal) {
            if (user.empty() && password.empty())
                return true;
            // New credentials replace the session that is open.
            if (!expressLocal)
                Logout();
        } else if (user.empty() || password.empty()) {
            // Silent on purpose of the protocol with the caller: messageShown stays as it was, and
            // the command's own operation can still refuse.
            return false;
        }
    }
    if (user != "crypto" && user != "user" && user != "?") {
        printer_.PrintError("Invalid parameters. user - " + user + " Encryption has been logged out.");
        messageShown = true;
        return false;
    }
    if (user == "user" &&
        device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET",
                                      "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_FALSE") &&
        !IsExpressLocalEncryption(device)) {
        printer_.PrintError("The \"user\" account password has not been set. Login to the crypto account to initially "
                            "set the \"user\" account password using the \"setpasswd\" command.");
        messageShown = true;
        return false;
    }
    // Only a refused prompt stops here: a login the user abandoned must not
    // cost an attempt.
    if (!EnterNewPassword(printer_, password, false, false))
        return false;
    // Inline, the HBA mode test is left to the calling command; SetMasterKeyCache and Import make
    // it after their login step.
    if (!CheckIsController(printer_, device) || (!inlineMode && !CheckNotHbaMode(printer_, device))) {
        messageShown = true;
        return false;
    }
    const std::string operationName = EncryptionOperationOf("login");
    if (!device->HasOperation(operationName)) {
        messageShown = true;
        printer_.PrintUnsupportedOperation(device, operationName);
        return false;
    }
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    // The roles listed are those the login operation publishes, so this has to wait until the
    // operation is known to be offered. True here means the question was answered, not that anyone
    // is logged in.
    if (user == "?") {
        const CapabilityPtr roles =
            FindParameterCapability(operation->GetCapability(device), "ATTR_NAME_ENCRYPTION_MYROLE");
        printer_.PrintLine(
            CMFacade::FormatParameterOption(roles, "ATTR_NAME_ENCRYPTION_MYROLE", Core::DevicePtr(), "", "", false));
        messageShown = true;
        return true;
    }
    // A named variable is needed because the argument list keeps only its address.
    const std::string role = CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_MYROLE", user);
    const Core::OperationReturn result = RunEncryptionOperation(
        device, operation, {{"ATTR_NAME_ENCRYPTION_MYROLE", &role}, {"ATTR_NAME_CURRENT_PASSWORD", &password}});
    // Needed after success and failure alike: the login status has to be current for later checks,
    // and AttemptsLine below must read the count as it stands after this attempt.
    RefreshDevice(device);
    if (result.IsSuccess())
        return true;
    // Whatever the controller's reason, the user learns only that the
    // password was refused, then how many tries are left.
    printer_.PrintError(LookupCLIString("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"));
    messageShown = true;
    const std::string attemptsLine = AttemptsLine(device, user);
    if (!attemptsLine.empty())
        printer_.PrintLine(attemptsLine);
    return false;
}

bool StorageCLI::Logout()
{
    const Core::DevicePtr device = FindNamedControllerAncestor(FirstTarget(utilities_->devices));
    const std::string operationName = EncryptionOperationOf("logout");
    // The order decides which single message the user sees, since the first refusal ends the
    // chain.
    if (!CheckIsController(printer_, device) || !CheckEncryptionSupported(printer_, device) ||
        !CheckNotHbaMode(printer_, device) || !CheckOperationOffered(printer_, device, operationName))
        return false;
    // True means that the logout was run, not that it succeeded; a failure has by then been
    // reported by this call.
    RunReportAndRefresh(utilities_->facade, device, device->GetOperation(operationName), OperationArguments());
    return true;
}

} // namespace VWDCML_PRIVATE
