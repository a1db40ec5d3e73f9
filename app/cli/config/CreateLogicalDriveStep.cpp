// The create command's second step: the logical drive on the chosen array.
// The parameters only the command line knows (plain-text volume, SSD I/O
// path, array accelerator, SSD overprovisioning) are checked here and their
// "?" answered; the facade checks and converts the device operation's own.
#include "app/cli/config/CCreateOp.h"

#include "app/cli/engine/UserPrompts.h"
#include "app/cli/engine/ValueWordAnswer.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/startup/ArrayLetterShift.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <algorithm>
#include <utility>

namespace VWDCML_PRIVATE {

namespace {

// Turns the typed texts into the arguments of one create operation and runs it on the array.
// CreateLogicalDrive leads: the Check methods judge the options known only to the command line,
// AddOverprovisioning puts the first argument on the operation, the facade converts the remaining
// values in the shared parameter list, and only then are these added. Any stop before the run
// clears the operation's arguments again. On the way texts_ is altered, with the accelerator and
// the encryption user filled in, and the follow-up steps read those changed values. A warning
// returned by the operation is kept in settingsWarned_ for the closing report.
const char kCreateLogicalDrive[] = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
const char kOverprovisioning[] = "ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED";

const char kOverprovisioningQuestion[] =
    "SSD Over Provisioning Optimization will be performed on the physical drives in this array. This process may "
    "take a long time and cause this application to appear unresponsive. Continue? (y/n)";
const char kOverprovisioningLateQuestion[] =
    "Overprovisioning optimization is only valid when the first logical drive is created on this array. Would you "
    "like to continue with the logical drive creation? (y/n)";
const char kOverprovisioningInvalid[] =
    "Invalid parameters. ssdoverprovisioningoptimization\nAvailable options are:\n   on\n   off";

bool IsSsdInterface(const std::string& interface)
{
    return interface == "ATTR_VALUE_INTERFACE_SAS_SSD" || interface == "ATTR_VALUE_INTERFACE_SATA_SSD";
}

bool MixedVolumesEnabled(const Core::DevicePtr& controller)
{
    return controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                             "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE");
}

// Gives the first match, or an empty string when the name is missing.
std::string ParameterValue(const ParameterList& parameters, const std::string& name)
{
    for (const auto& parameter : parameters) {
        if (parameter.first == name)
            return parameter.second;
    }
    return std::string();
}

} // namespace

// True lets the creation go on, but the plain-text parameter is added only at the very end. The
// earlier true returns are cases where the operation is told nothing about it. False follows an
// error or an answered "?".
bool CCreateOp::CheckPlainTextVolume(const Core::DevicePtr& controller, ParameterList& parameters) const
{
    const std::string& plainText = texts_.plainTextVolume;
    if (plainText.empty())
        return true;
    const bool mixed = MixedVolumesEnabled(controller);
    if (plainText == "?") {
        printer2_.Print(std::string("\nAvailable options are:") + (mixed ? "\n   yes" : "") + "\n   no\n" + "\n");
        return false;
    }
    if (plainText != "yes" && plainText != "no") {
        printer2_.PrintError(mixed ? "Invalid parameters. plaintextvolume Available options are:\n   yes\n   no"
                                   : "Invalid parameters. plaintextvolume Available options are:\n   no");
        return false;
    }
    if (!controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE")) {
        printer2_.PrintError("Encryption not supported.");
        return false;
    }
    // With encryption off, "yes" is accepted without adding a parameter, while "no", which asks
    // for an encrypted volume, is refused.
    if (!controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")) {
        if (plainText == "yes")
            return true;
        printer2_.PrintError("Encryption not enabled.");
        return false;
    }
    if (!controller->HasAttribute("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED")) {
        printer2_.PrintError("Creating plain text volumes is not enabled on this controller.");
        return false;
    }
    const bool mixedOff = controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                                            "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE");
    if (mixedOff && plainText == "yes") {
        std::string message = "Creating plain text volumes is not allowed on this controller.";
        if (controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE",
                                              "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"))
            message += " " + LookupCLIString("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE");
        printer2_.PrintError(message);
        return false;
    }
    // Only "no" gets this far with mixed volumes off, and it needs no argument because plain-text
    // volumes are not allowed there anyway.
    if (mixedOff)
        return true;
    const bool hasLogin = controller->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS");
    const bool timedOut = controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
                                                            "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_TIMEOUT");
    // Two cases lack a login: the controller shows no login status and the user or password is
    // missing, or a plain-text volume is wanted after the session timed out and no password was
    // typed.
    if ((!hasLogin && (texts_.encryptionUser.empty() || texts_.encryptionPassword.empty())) ||
        (mixed && plainText == "yes" && timedOut && texts_.encryptionPassword.empty())) {
        printer2_.PrintError("You must be logged in to perform this operation.");
        return false;
    }
    parameters.PushBack(ParameterList::value_type("ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", plainText));
    return true;
}

// The four words are accepted for an array of any interface. The interface only decides which
// options are named when the text is "?" or something else.
bool CCreateOp::CheckSsdIoPathText(const Core::DevicePtr& array) const
{
    const std::string& path = texts_.ssdIoPath;
    if (path != "?" && (path == "enable" || path == "disable" || path == "default" || path == "current"))
        return true;
    const char refusal[] = "Invalid parameters. ssdorrinpath";
    if (IsSsdInterface(CMFacade::GetArrayDriveInterface(array))) {
        AnswerQueryOrRefuse(printer2_, path, refusal, "Available options are:\n   disable\n   enable (default value)");
    } else {
        const std::string none = "There are no options currently available.";
        AnswerQueryOrRefuse(printer2_, path, std::string(refusal) + "\n" + none + "\n", refusal, none);
    }
    return false;
}

bool CCreateOp::CheckArrayAcceleratorText() const
{
    const std::string& accelerator = texts_.arrayAccelerator;
    if (accelerator == "enable" || accelerator == "disable" || accelerator == "default")
        return true;
    const std::string options = "\nAvailable options are:\n   enable (default value)\n   disable\n";
    AnswerQueryOrRefuse(printer2_, accelerator, options + "\n", "Invalid parameters. arrayaccelerator", options);
    return false;
}

// Adds the overprovisioning argument (the first on the operation) or
// refuses; false stops the creation.
bool CCreateOp::AddOverprovisioning(const Core::DevicePtr& array, const Core::DevicePtr& controller,
                                    const Core::DeviceOperationPtr& operation, bool stopped) const
{
    // The typed word decides between two paths below: an empty one may lead to a question, while a
    // typed one is first tested against what the operation allows.
    const std::string& typed = texts_.overprovisioning;
    const bool ssdArray = IsSsdInterface(array->GetValueFor("ATTR_NAME_INTERFACE"));
    const auto add = [&](const std::string& word) {
        operation->AddArgument(Core::DeviceOperation::ActionSet, kOverprovisioning,
                               Core::AttributeValue(CMFacade::CLIValueToAttributeValue(kOverprovisioning, word)));
    };
    // Must stay ahead of every use of operation, which is null when the array does not offer the
    // creation. An earlier stop is passed through, so that no question is asked for a creation
    // that will not run.
    if (stopped || !array->HasOperation(kCreateLogicalDrive))
        return !stopped;

    if (typed.empty()) {
        const bool supported =
            ssdArray && controller->HasAttributeWithValue("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED",
                                                          "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_SUPPORTED_TRUE");
        // The untyped case asks only for a supported SSD array that has no children yet, and never
        // when forced; otherwise the argument is left out.
        if (!supported || array->ChildrenBegin() != array->ChildrenEnd() || forced_)
            return true;
        // The drive is made whatever the answer; the answer only picks
        // whether the optimization runs.
        const std::string word = PromptUser(kOverprovisioningQuestion, true, nullptr) ? "on" : "off";
        if (CMFacade::OperationAllowsValue(array, operation, kOverprovisioning,
                                           CMFacade::CLIValueToAttributeValue(kOverprovisioning, word)))
            add(word);
        return true;
    }

    const std::string value = CMFacade::CLIValueToAttributeValue(kOverprovisioning, typed);
    if (CMFacade::OperationAllowsValue(array, operation, kOverprovisioning, value)) {
        if (typed == "on")
            add(forced_ || PromptUser(kOverprovisioningQuestion, true, nullptr) ? "on" : "off");
        else if (typed == "off")
            add("off");
        else {
            printer2_.PrintError(kOverprovisioningInvalid);
            return false;
        }
        return true;
    }
    if (!ssdArray) {
        printer2_.PrintError("Overprovisioning optimization is only supported on solid state drives.");
        return false;
    }
    // Here "on" can no longer be honoured, so the question is whether to create the drive without
    // it. A "yes" continues with no overprovisioning argument, a "no" stops the creation.
    if (typed == "on")
        return forced_ || PromptUser(kOverprovisioningLateQuestion, true, nullptr);
    if (typed == "off") {
        add("off");
        return true;
    }
    printer2_.PrintError(kOverprovisioningInvalid);
    return false;
}

// Compares the label's length in bytes with the limit in the operation's capability: with a
// maximum of 64, a label of 64 is silent and one of 65 warns. It changes nothing, and the caller
// still sends the full label. Without a stated maximum there is no warning.
void CCreateOp::WarnOnTruncatedLabel(const Core::DevicePtr& array, const Core::DeviceOperationPtr& operation) const
{
    Core::CapabilityFinder finder(operation->GetCapability(array));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_LOGICAL_DRIVE_NAME"));
    const CMFacade::CapabilityPtr label = finder.FindFirst();
    if (label && label->HasAttribute("ATTR_NAME_MAXIMUM_VALUE") &&
        Common::StringToUInt64(label->GetValueFor("ATTR_NAME_MAXIMUM_VALUE")) < texts_.logicalDriveLabel.size())
        printer2_.PrintLine("Warning: The logicaldrivelabel specified has been truncated. Use the \"modify "
                            "logicaldrivelabel\" command to modify it.");
}

// Warns when the new drive's number lies below the bound taken before the creation. With a bound
// of 5, number 3 warns and number 5 does not; with no bound there is nothing to warn about.
void CCreateOp::WarnOnRenamedArrays(std::optional<unsigned long> bound, const std::string& newNumber) const
{
    if (bound && Common::StringToUInt64(newNumber) < *bound)
        printer2_.Print(
            "\n" + WordWrap("Creation of this logical drive has caused array letters to become renamed.", "Warning: ") +
            "\n\n");
}

void CCreateOp::ReportCreationFailure(const Core::DevicePtr& controller, const Core::OperationReturn& result) const
{
    // A wrong password gets its own message with the remaining attempts; other failures go to the
    // facade's general report.
    if (!result.HasAttributeWithValue("ATTR_NAME_OPERATION_FAILURE_REASON",
                                      "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD")) {
        facade_.CheckOperationReturn(result);
        return;
    }
    printer2_.PrintError(LookupCLIString("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"));
    // The count the controller keeps changed with this attempt.
    controller->Refresh();
    // A password typed without a user was sent for "crypto", and CreateLogicalDrive has written
    // that into texts_, so the count matches the role that was tried.
    const char* attempts = texts_.encryptionUser == "crypto"
                               ? "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO"
                               : "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER";
    printer2_.PrintLine("You have " + controller->GetValueFor(attempts) + " login attempt(s) remaining");
}

// Returns whether the command is still free of errors. The number is set only if the result
// carries one; otherwise the caller's string keeps its content.
bool CCreateOp::CreateLogicalDrive(Common::shared_ptr<Core::Device> array, std::string& number)
{
    const Core::DevicePtr controller = FindNamedControllerAncestor(array);
    ParameterList parameters;
    bool stopped = !CheckPlainTextVolume(controller, parameters);
    // The check stands to the left of the || on purpose: it runs even after an earlier stop, so
    // the user sees the complaints about all three options at once.
    stopped = !CheckSsdIoPathText(array) || stopped;
    stopped = !CheckArrayAcceleratorText() || stopped;
    // Switching the path off also switches off caching that was not asked for by name. The change
    // stays in texts_, where ApplyArrayAccelerator finds "disable" later.
    if (texts_.ssdIoPath == "disable" && texts_.arrayAccelerator == "default")
        texts_.arrayAccelerator = "disable";
    const std::pair<const char*, const std::string*> ownParameters[] = {
        {"ATTR_NAME_RAID", &texts_.raidLevel},
        {"ATTR_NAME_PARITY_INITIALIZATION_METHOD", &texts_.parityInitializationMethod},
        {"ATTR_NAME_PARITY_GROUP_COUNT", &texts_.parityGroupCount},
        {"ATTR_NAME_STRIPE_SIZE", &texts_.stripSize},
        {"ATTR_NAME_SECTORS", &texts_.sectors},
        {"ATTR_NAME_USEABLE_BLOCKS", &texts_.size},
    };
    for (const auto& parameter : ownParameters)
        parameters.PushBack(ParameterList::value_type(parameter.first, *parameter.second));

    // The operation is one instance per class: arguments go on only once
    // the creation is certain to run, so that none is left behind on it.
    const Core::DeviceOperationPtr operation = array->HasOperation(kCreateLogicalDrive)
                                                   ? array->GetOperation(kCreateLogicalDrive)
                                                   : Core::DeviceOperationPtr();
    // Starts from an empty operation, since an earlier use of the same instance may have left
    // arguments on it.
    if (operation)
        operation->ClearArguments();
    stopped = !AddOverprovisioning(array, controller, operation, stopped);
    // AddOverprovisioning may already have added its argument by now, so every way out before the
    // run has to go through here.
    const auto abandon = [&] {
        if (operation)
            operation->ClearArguments();
        return false;
    };
    if (stopped || !IsCommandErrorFree())
        return abandon();
    // A "?" is answered in place and leaves true behind: the query ends the
    // command, so nothing is created.
    const bool query = std::any_of(parameters.begin(), parameters.end(),
                                   [](const ParameterList::value_type& parameter) { return parameter.second == "?"; });
    // The size has lost its fraction by now: for "10240.5" the list holds "10240", and the text as
    // typed goes along separately.
    ParameterList typedTexts;
    if (!texts_.sizeAsTyped.empty())
        typedTexts.PushBack(ParameterList::value_type("ATTR_NAME_USEABLE_BLOCKS", texts_.sizeAsTyped));
    if (!facade_.AnswerParameterQuery(array, kCreateLogicalDrive, parameters, typedTexts) || query ||
        !IsCommandErrorFree())
        return abandon();
    // Has to follow the facade call, as it works on the converted values, the RAID level among
    // them.
    if (!CMFacade::RapidParityInitAllowed(ParameterValue(parameters, "ATTR_NAME_PARITY_INITIALIZATION_METHOD"),
                                          parameters)) {
        printer2_.PrintError("Rapid Parity Initialization is not supported for the specified RAID value");
        return abandon();
    }

    for (const auto& parameter : parameters) {
        // Values still reading "default" are left off, so the operation receives no argument for
        // them and the choice is not made here.
        if (parameter.second != "default")
            operation->AddArgument(Core::DeviceOperation::ActionSet, parameter.first,
                                   Core::AttributeValue(parameter.second));
    }
    if (!texts_.encryptionPassword.empty()) {
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_ENCRYPTION_PASSWORD",
                               Core::AttributeValue(texts_.encryptionPassword));
        // The default role is written back to texts_ and not just sent, because
        // ReportCreationFailure and the later LogIn read it there.
        if (texts_.encryptionUser.empty())
            texts_.encryptionUser = "crypto";
    }
    // A user typed without a password is still sent as the role.
    if (!texts_.encryptionUser.empty())
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_ENCRYPTION_MYROLE",
                               Core::AttributeValue(CMFacade::CLIValueToAttributeValue("ATTR_NAME_ENCRYPTION_MYROLE",
                                                                                       texts_.encryptionUser)));
    if (!texts_.logicalDriveLabel.empty()) {
        WarnOnTruncatedLabel(array, operation);
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_LOGICAL_DRIVE_NAME",
                               Core::AttributeValue(texts_.logicalDriveLabel));
    }

    // Must be taken before the operation runs, because the new drive changes the numbering it is
    // compared with.
    const std::optional<unsigned long> letterBound = ArrayLetterShiftBound(array);
    const Core::OperationReturn result = array->PerformOperation(operation);
    // Read before the success test, so a result that failed but carries a number still hands it to
    // the caller.
    if (result.HasAttribute("ATTR_NAME_DRIVE_NUMBER")) {
        number = result.GetValueFor("ATTR_NAME_DRIVE_NUMBER");
        WarnOnRenamedArrays(letterBound, number);
    }
    if (!result.IsSuccess())
        ReportCreationFailure(controller, result);
    else if (result.HasAttribute("ATTR_NAME_OPERATION_WARNING_TEXT")) {
        printer2_.PrintLine(WordWrap(AsSentence(result.GetValueFor("ATTR_NAME_OPERATION_WARNING_TEXT")), "Warning: "));
        settingsWarned_ = true;
    }
    // The command's error state decides, not the result alone: a creation with a warning text
    // still returns true if no error was recorded.
    return IsCommandErrorFree();
}

} // namespace VWDCML_PRIVATE
