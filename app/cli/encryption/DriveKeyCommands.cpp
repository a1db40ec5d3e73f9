// rekey, encode and rescankeys: new data keys for encrypted volumes,
// encryption of plaintext volumes, and the keys fetched again from the key
// manager.
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/encryption/EncryptionCommandTable.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CommandFlags.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceOperation.h"

#include <vector>

namespace VWDCML_PRIVATE {

namespace {

const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kLogicalDrive[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kArray[] = "ATTR_VALUE_TYPE_ARRAY";
const char kPreserveOptions[] = "Available options are:\nyes (default)\nno";

bool IsEncryptedVolume(const Core::DevicePtr& device)
{
    return device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                                         "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
}

std::string NotLoggedInText()
{
    return LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
}

// The rekey's own report of a target without the operation: it names the
// target and, unlike the error printer, neither ends in a blank line nor
// fails the command by itself.
void PrintRekeyUnsupported(const CLIPrinter& printer, const Core::DevicePtr& target, const std::string& operation)
{
    printer.PrintLine();
    printer.PrintLine(WordWrap(GetCLIDeviceName(target, 0) +
                                   ": This operation is not supported with the current configuration. Use the "
                                   "\"show\" command on devices to show additional details about the configuration.",
                               "Error: "));
    const std::string reason = GetOperationUnavailableReason(target, operation);
    if (reason.empty())
        return;
    printer.PrintLine("Reason: " +
                      LookupCLIString(reason == "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE"
                                          ? "STR_UNSUPOPRTED_FOR_LOGICAL_DRIVE_TYPE"
                                          : reason));
}

// The array's logical drives the encode offers.
std::vector<std::string> OfferedVolumeIds(const Core::DevicePtr& array, const Core::DeviceOperationPtr& operation)
{
    std::vector<std::string> ids;
    const CapabilityPtr volumes = FindParameterCapability(operation->GetCapability(array), "ATTR_NAME_UNIQUE_ID");
    if (!volumes)
        return ids;
    for (auto it = volumes->SubCapabilitiesBegin(); it != volumes->SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttribute("ATTR_NAME_UNIQUE_ID"))
            ids.push_back((*it)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    return ids;
}

} // namespace

void StorageCLI::Rekey()
{
    const bool forced = TakeFlagParameter(utilities_->parameters, "forced");
    bool messageShown = false;
    Login(true, messageShown);
    if (messageShown || utilities_->RejectUnusedParameters())
        return;
    if (!forced && !PromptUser("New drive encryption keys will be generated for all the encrypted physical/logical "
                               "drives. Continue? (y/n)",
                               true, nullptr))
        return;
    const Core::DevicePtr first = FirstTarget(utilities_->devices);
    if (!CMFacade::IsDeviceOfType(first, kController) && !CMFacade::IsDeviceOfType(first, kLogicalDrive) &&
        !CMFacade::IsDeviceOfType(first, kArray)) {
        printer_.PrintError("The specified target must be a controller or logical drive.");
        return;
    }
    const std::string operationName = EncryptionOperationOf("rekey");
    // A target without the rekey is passed over; a failed check or rekey
    // ends the command, naming the targets left as they were.
    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::End);
    for (const auto& entry : utilities_->devices) {
        const Core::DevicePtr& target = entry.second.first;
        answers.Run(target, [&] {
            const Core::DevicePtr controller = FindNamedControllerAncestor(target);
            const bool checked =
                CheckEncryptionSupported(printer_, controller) && CheckNotHbaMode(printer_, controller);
            if (!checked || !target->HasOperation(operationName)) {
                PrintRekeyUnsupported(printer_, target, operationName);
                MarkCommandFailed();
                if (checked)
                    answers.PassOver();
                return false;
            }
            const Core::OperationReturn result =
                RunEncryptionOperation(target, target->GetOperation(operationName), OperationArguments());
            if (result.IsSuccess())
                return true;
            RefreshDevice(controller);
            if (IsEncryptedVolume(target))
                utilities_->facade.CheckOperationReturn(result);
            else
                printer_.PrintError(LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES"));
            return false;
        });
    }
}

void StorageCLI::Encode()
{
    const std::string preserveData = TakeParameterValue(utilities_->parameters, "preservedata", "yes");
    const bool forced = TakeFlagParameter(utilities_->parameters, "forced");
    bool messageShown = false;
    Login(true, messageShown);
    if (utilities_->RejectUnusedParameters())
        return;
    const Core::DevicePtr first = FirstTarget(utilities_->devices);
    const Core::DevicePtr firstController = FindNamedControllerAncestor(first);
    // The login has said so already.
    if (!IsEncryptionSupported(firstController))
        return;
    if (preserveData == "?") {
        printer_.Print(std::string(kPreserveOptions) + "\n");
        return;
    }
    if (preserveData != "yes" && preserveData != "no") {
        printer_.PrintError(std::string("Invalid parameters. preservedata\n") + kPreserveOptions);
        return;
    }
    if (IsExpressLocalEncryption(firstController)) {
        printer_.PrintError(LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE"));
        return;
    }
    if (!IsEncryptionLoggedIn(firstController)) {
        // A login that failed has said why already.
        if (!messageShown)
            printer_.PrintError(NotLoggedInText());
        return;
    }
    if (preserveData == "no" && !forced &&
        !PromptUser("All data on this logical drive will be lost. Continue? (y/n)", true, nullptr))
        return;
    if (!CMFacade::IsDeviceOfType(first, kLogicalDrive) && !CMFacade::IsDeviceOfType(first, kArray)) {
        printer_.PrintError("The specified target must be a logicaldrive.");
        return;
    }
    const std::string operationName = EncryptionOperationOf("encode");
    const std::string preserve =
        CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA", preserveData);
    TargetAnswers answers(printer_, TargetAnswers::AfterRefusal::End);
    for (const auto& entry : utilities_->devices) {
        const Core::DevicePtr& target = entry.second.first;
        answers.Run(target, [&] { return EncodeTarget(target, operationName, preserve); });
    }
}

bool StorageCLI::EncodeTarget(const Core::DevicePtr& target, const std::string& operationName,
                              const std::string& preserve)
{
    const Core::DevicePtr controller = FindNamedControllerAncestor(target);
    if (!CheckEncryptionSupported(printer_, controller) || !CheckNotHbaMode(printer_, controller))
        return false;
    if (!IsEncryptionLoggedIn(controller)) {
        printer_.PrintError(
            NotLoggedInText() +
            (IsExpressLocalEncryption(controller)
                 ? ". " + LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE")
                 : std::string()));
        return false;
    }
    if (!target->HasOperation(operationName)) {
        if (IsEncryptedVolume(target))
            printer_.PrintError("Volume is already encrypted.");
        else
            printer_.PrintUnsupportedOperation(target, operationName);
        return false;
    }
    const Core::DeviceOperationPtr operation = target->GetOperation(operationName);
    const std::vector<std::string> volumes =
        CMFacade::IsDeviceOfType(target, kArray) ? OfferedVolumeIds(target, operation) : std::vector<std::string>();
    OperationArguments arguments;
    for (const std::string& volume : volumes)
        arguments.emplace_back("ATTR_NAME_UNIQUE_ID", &volume);
    arguments.emplace_back("ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA", &preserve);
    const Core::OperationReturn result = RunEncryptionOperation(target, operation, arguments);
    if (result.IsSuccess())
        return true;
    if (!IsEncryptionLoggedIn(controller))
        printer_.PrintError(NotLoggedInText());
    else
        utilities_->facade.CheckOperationReturn(result);
    return false;
}

void StorageCLI::RescanKeys()
{
    const bool leftOver = utilities_->RejectUnusedParameters();
    const Core::DevicePtr device = FirstTarget(utilities_->devices);
    if (!CheckIsController(printer_, device) || leftOver)
        return;
    const std::string operationName = EncryptionOperationOf("rescankeys");
    if (!CheckEncryptionSupported(printer_, device) || !CheckNotHbaMode(printer_, device) ||
        !CheckOperationOffered(printer_, device, operationName))
        return;
    RunReportAndRefresh(utilities_->facade, device, device->GetOperation(operationName), OperationArguments());
}

} // namespace VWDCML_PRIVATE
