// setmasterkeycache and import: the controller's local master key cache,
// and the name of a foreign master key for volumes waiting for their key.
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/encryption/EncryptionCommandTable.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/UserPrompts.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

namespace {

const char kCacheEnable[] = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE";
const char kCacheEnabled[] = "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE";
const char kOnOffLines[] = "Available options are:\n   on\n   off";

// The refusal of retry values given with the cache off; no prefix when one
// of them asks for its range.
std::string RetryValuesWithCacheOff(const std::string& attempts, const std::string& interval)
{
    std::string text = attempts == "?" || interval == "?" ? "" : "Invalid parameters. ";
    if (!attempts.empty())
        text += "retrycnt ";
    if (!attempts.empty() && !interval.empty())
        text += ", ";
    if (!interval.empty())
        text += "retryinterval ";
    return text;
}

} // namespace

void StorageCLI::SetMasterKeyCache()
{
    // The operation refuses by itself when nobody is logged in.
    bool messageShown = false;
    Login(true, messageShown);
    ParameterList& parameters = utilities_->parameters;
    const std::string cache = TakeParameterValue(parameters, "masterkeycache", "");
    std::string attempts = TakeParameterValue(parameters, "retrycnt", "");
    std::string interval = TakeParameterValue(parameters, "retryinterval", "");
    // Accepted, but it never skips the zero-attempts question.
    TakeFlagParameter(parameters, "forced");
    bool stopped = utilities_->RejectUnusedParameters();
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, device))
        return;
    if (!stopped && (!CheckEncryptionSupported(printer_, device) || !CheckNotHbaMode(printer_, device)))
        stopped = true;
    // A value given is judged even after a refusal above.
    if (!cache.empty() || !stopped) {
        if (cache == "?") {
            printer_.PrintLine(kOnOffLines);
            return;
        }
        if (cache != "on" && cache != "off") {
            printer_.PrintError(std::string("Invalid parameters. masterkeycache\n") + kOnOffLines);
            return;
        }
    }
    if (stopped)
        return;
    const std::string operationName = EncryptionOperationOf("setmasterkeycache");
    if (!CheckOperationOffered(printer_, device, operationName))
        return;
    const Core::DeviceOperationPtr operation = device->GetOperation(operationName);
    if (cache == "off" && (!attempts.empty() || !interval.empty())) {
        printer_.PrintError(RetryValuesWithCacheOff(attempts, interval));
        return;
    }
    const CMFacade& facade = utilities_->facade;
    if (!facade.CheckNumericParameterRange(device, operationName, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS",
                                           attempts, "retrycnt", kCacheEnable, kCacheEnabled))
        return;
    if (attempts == "0" &&
        !PromptUser("Setting number of access attempts for local key cache to 0 will also disable Key Manager "
                    "Authentication, which requires local key cache enabled and number of access attempts for local "
                    "key cache larger than 0. Continue? (y/n)",
                    true, nullptr))
        return;
    if (!facade.CheckNumericParameterRange(device, operationName, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL",
                                           interval, "retryinterval", kCacheEnable, kCacheEnabled))
        return;
    const std::string enable = CMFacade::CLIValueToAttributeValue(kCacheEnable, cache);
    RunReportAndRefresh(facade, device, operation,
                        {{kCacheEnable, &enable},
                         {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", &attempts},
                         {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL", &interval}});
}

bool StorageCLI::Import()
{
    // The operation refuses by itself when nobody is logged in.
    bool messageShown = false;
    Login(true, messageShown);
    std::string masterKey = TakeSecretParameter(utilities_->parameters, "masterkey");
    const SecretWipe wipe{&masterKey};
    TakeFlagParameter(utilities_->parameters, "forced");
    bool stopped = utilities_->RejectUnusedParameters();
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, device))
        return false;
    if (!stopped && (!CheckEncryptionSupported(printer_, device) || !CheckNotHbaMode(printer_, device) ||
                     !CheckAsciiOnly(printer_, masterKey, "Invalid parameters. masterkey ")))
        stopped = true;
    // Whether a volume waits for a key is decided on what the controller
    // says now.
    RefreshDevice(device);
    if (stopped)
        return false;
    const std::string operationName = EncryptionOperationOf("import");
    if (!CheckOperationOffered(printer_, device, operationName))
        return false;
    // The name's length is the operation's to judge.
    RunReportAndRefresh(utilities_->facade, device, device->GetOperation(operationName),
                        {{"ATTR_NAME_KEK_NAME", &masterKey}});
    return true;
}

} // namespace VWDCML_PRIVATE
