/*
 * Guards and run steps that encryption commands share, with no state of their own: the device,
 * capability and texts all come in as arguments. The Is functions only read attributes, while the
 * Check functions wrap a test and print the refusal, so a caller can chain them with || and stop
 * at the first message. For text limits a command looks up the parameter's capability and hands it
 * to the length check. Operations go through RunEncryptionOperation; RunReportAndRefresh adds the
 * error report and the re-read, so that later attribute tests see the new state.
 */
#include "app/cli/encryption/EncryptionChecks.h"

#include "app/cli/facade/CMFacade.h"
#include "app/startup/ReadCacheControl.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cmath>
#include <cstdlib>

namespace VWDCML_PRIVATE {

const char kEncryptionNotSupported[] = "Encryption not supported.";
const char kTargetMustBeController[] = "The specified target must be a controller.";
const char kOnOffOptions[] = "\nAvailable options are:\n   on\n   off";
const char kEulaRefusal[] =
    "Invalid parameters. eula\nAvailable options are:\n   yes\n\nYou must accept the EULA using the \"eula=yes\" "
    "option when turning encryption on. Use the \"controller slot=X show eula\" command to view the EULA.";
const char kAlreadyInitialized[] =
    "Encryption has already been initialized. Please use the modify command to change the encryption settings.";
const char kEnableEncryptionFirst[] = "Encryption must be enabled using the \"enableencryption\" command.";
const char kRecordTheMasterKey[] =
    "\nIMPORTANT!!! Please record the Master Key. A method does not exist for recovering or displaying the Master "
    "Key once the value is set. Failure to provide the Master Key may result in encrypted data being "
    "inaccessible.\n";

namespace {

const char kHbaModeRefusal[] =
    "Encryption is not supported in HBA mode, or while HBA mode is pending. If HBA mode is pending, cancel the "
    "pending HBA mode to perform encryption operations.";

} // namespace

Core::DevicePtr FirstTarget(const TargetDeviceList& devices)
{
    // Each entry's value is itself a pair, and the device is its first half. The predicates below
    // call through the device at once, so they need the non-empty pointer that only a non-empty
    // list gives.
    return devices.IsEmpty() ? Core::DevicePtr() : devices.Begin()->second.first;
}

bool IsEncryptionSupported(const Core::DevicePtr& device)
{
    return device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE");
}

bool IsEncryptionLoggedIn(const Core::DevicePtr& device)
{
    // Either role counts, so this cannot tell a caller which of the two is logged in. The answer
    // changes with a login or logout, which is why both of those refresh the device after running
    // their operation.
    return device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
                                         "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO") ||
           device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
                                         "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER");
}

bool IsExpressLocalEncryption(const Core::DevicePtr& device)
{
    return device->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
                                         "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE");
}

bool CheckEncryptionSupported(const CLIPrinter& printer, const Core::DevicePtr& device)
{
    if (IsEncryptionSupported(device))
        return true;
    printer.PrintError(kEncryptionNotSupported);
    return false;
}

bool CheckIsController(const CLIPrinter& printer, const Core::DevicePtr& device)
{
    if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return true;
    printer.PrintError(kTargetMustBeController);
    return false;
}

bool CheckNotHbaMode(const CLIPrinter& printer, const Core::DevicePtr& device)
{
    if (!CMFacade::IsHbaModeActive(device))
        return true;
    printer.PrintError(kHbaModeRefusal);
    return false;
}

bool CheckOperationOffered(const CLIPrinter& printer, const Core::DevicePtr& device, const std::string& operation)
{
    if (device->HasOperation(operation))
        return true;
    printer.PrintUnsupportedOperation(device, operation);
    return false;
}

bool CheckAsciiOnly(const CLIPrinter& printer, const std::string& text, const std::string& prefix)
{
    if (!CMFacade::HasNonAsciiCharacter(text))
        return true;
    printer.PrintError(prefix + " must only contain ASCII characters.");
    return false;
}

CapabilityPtr FindParameterCapability(const CapabilityPtr& scope, const std::string& attributeName)
{
    // An empty scope gives an empty result rather than an error, and CheckTextLength takes an
    // empty parameter as unlimited, so the two can be chained without a test in between.
    if (!scope)
        return CapabilityPtr();
    Core::CapabilityFinder finder(scope);
    // The match is on the value: a sub-capability qualifies when its ATTR_NAME_ATTRIBUTE_NAME
    // holds attributeName, not when it carries an attribute of that name.
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", attributeName));
    return finder.FindFirst();
}

bool CheckTextLength(const CLIPrinter& printer, const CapabilityPtr& parameter, const std::string& word,
                     const std::string& text, bool checkMaximum)
{
    if (!parameter)
        return true;
    // Limits come as decimal texts and both ends are inclusive: with "8" and "32", 7 bytes are
    // refused, 8 and 32 pass, and 33 are refused. The messages quote the limit and never the text,
    // which may be a secret.
    const std::string minimum = parameter->GetValueFor("ATTR_NAME_MINIMUM_VALUE");
    const std::string maximum = parameter->GetValueFor("ATTR_NAME_MAXIMUM_VALUE");
    const std::string prefix = "Invalid parameters. \"" + word + "\" - The value entered contains ";
    // A limit the operation leaves out bounds nothing.
    if (!minimum.empty() && text.size() < std::strtoull(minimum.c_str(), nullptr, 10)) {
        printer.PrintError(prefix + "less than the minimum number of chars: " + minimum);
        return false;
    }
    // Only an empty maximum is skipped; a maximum of "0" is a real limit and refuses any non-empty
    // text.
    if (checkMaximum && !maximum.empty() && text.size() > std::strtoull(maximum.c_str(), nullptr, 10)) {
        printer.PrintError(prefix + "more than the maximum number of chars: " + maximum);
        return false;
    }
    return true;
}

bool CheckMasterKeyLimits(const CLIPrinter& printer, const CapabilityPtr& scope, const std::string& keyManagement,
                          const std::string& masterKey)
{
    const CapabilityPtr modes = FindParameterCapability(scope, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
    if (!modes)
        return true;
    const std::string mode =
        CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", keyManagement);
    for (auto it = modes->SubCapabilitiesBegin(); it != modes->SubCapabilitiesEnd(); ++it) {
        // The search does not stop at the first match, so every instance with the chosen mode adds
        // its limits.
        if ((*it)->GetValueFor("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED") != mode)
            continue;
        // An entry counts as a length limit only if it has a maximum; its minimum is then applied
        // too. The first refusal leaves both loops, so at most one message is printed.
        for (auto limit = (*it)->SubCapabilitiesBegin(); limit != (*it)->SubCapabilitiesEnd(); ++limit)
            if ((*limit)->HasAttribute("ATTR_NAME_MAXIMUM_VALUE") &&
                !CheckTextLength(printer, *limit, "masterkey", masterKey))
                return false;
    }
    return true;
}

std::string LockoutWaitText(const std::string& secondsText)
{
    if (secondsText.empty())
        return std::string();
    // Dividing by 60.0 keeps the fraction for ceil to round up: "61" gives 2 and "60" gives 1. The
    // cast below drops the decimals that to_string would print for a double.
    const double minutes = std::ceil(std::strtod(secondsText.c_str(), nullptr) / 60.0);
    return "Please wait " + std::to_string(static_cast<long long>(minutes)) + " minute(s) to try again.";
}

Core::OperationReturn RunEncryptionOperation(const Core::DevicePtr& device, const Core::DeviceOperationPtr& operation,
                                             const OperationArguments& arguments)
{
    operation->ClearArguments();
    // The pairs hold pointers that are followed here without a test, so none may be null and each
    // text must live until this call returns.
    for (const auto& [name, value] : arguments)
        operation->AddArgument(Core::DeviceOperation::ActionSet, name, Core::AttributeValue(*value));
    // The result is held back so that the arguments are cleared after a failed run as well.
    Core::OperationReturn result = device->PerformOperation(operation);
    operation->ClearArguments();
    return result;
}

void RefreshDevice(const Core::DevicePtr& device)
{
    // The cache goes first, since a re-enumeration could otherwise be answered with what was read
    // before.
    VWDCOMMON::ClearReadCache(device);
    Core::Device::ReenumeratePredicate predicate;
    device->Reenumerate(predicate);
}

Core::OperationReturn RunReportAndRefresh(const CMFacade& facade, const Core::DevicePtr& device,
                                          const Core::DeviceOperationPtr& operation,
                                          const OperationArguments& arguments)
{
    const Core::OperationReturn result = RunEncryptionOperation(device, operation, arguments);
    // A failure is reported here, so callers need not print it again. What they get back is the
    // operation's own outcome, not that of the refresh.
    facade.CheckOperationReturn(result);
    RefreshDevice(device);
    return result;
}

} // namespace VWDCML_PRIVATE
