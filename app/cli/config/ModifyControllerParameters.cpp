// The modify parameters that tune how a controller works in the background:
// rebuild priority, the firmware switches, spare activation, MNP delay,
// POST prompt timeout, SEP zoning and surface scan.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/config/ParameterPairs.h"
#include "app/cli/config/SpareActivationMode.h"
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/DecimalText.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/TargetAnswers.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CommandFlags.h"
#include "app/cli/targets/TargetWords.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdio>
#include <vector>

namespace VWDCML_PRIVATE {

namespace {

const char kParamsControllerType[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kParamsNotAController[] = "The specified target must be a controller.";
const char kParamsControllerParameters[] = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";
const char kParamsAdvancedParameters[] = "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS";

using CapabilityPtr = CMFacade::CapabilityPtr;

// One enable/disable firmware switch and what the controller needs for it.
struct ControllerSwitch {
    const char* parameter;
    const char* attribute;
    const char* enableValue;
    const char* disableValue;
    std::vector<std::pair<const char*, const char*>> support;
    const char* operation;
    const char* message;
};

const ControllerSwitch kControllerSwitches[] = {
    {"waitforcacheroom",
     "ATTR_NAME_WAIT_FOR_CACHE_ROOM",
     "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE",
     "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE",
     {{"ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM", "ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_TRUE"}},
     "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
     "Expecting \"waitforcacheroom=enable|disable|?\""},
    {"surfaceanalysiseventnotify",
     "ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION",
     "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE",
     "ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_FALSE",
     {{"ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL",
       "ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_TRUE"}},
     kParamsAdvancedParameters,
     "Expecting \"surfaceanalysiseventnotify=enable|disable|?\""},
    {"raid1writebuffering",
     "ATTR_NAME_RAID1_WRITE_BUFFERING",
     "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE",
     "ATTR_VALUE_RAID1_WRITE_BUFFERING_FALSE",
     {{"ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING", "ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING_TRUE"},
      {"ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING",
       "ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_TRUE"}},
     kParamsAdvancedParameters,
     "Expecting \"raid1writebuffering=enable|disable|?\""},
};

const char kParamsPredictiveQuestion[] =
    "Enabling Predictive Spare Activation Mode on an array that contains physical drives in predictive failure state "
    "will trigger an immediate rebuild of the spare drive.\n\nContinue? (y/n) ";
const char kParamsFailureQuestion[] =
    "Disabling Predictive Spare Activation Mode will remove all spare drive(s) from arrays that contain only RAID 0 "
    "logical drives.  Any spare rebuilds currently under way will complete and the predictive failure drive will be "
    "put offline, even after Predictive Spare Activation Mode is disabled.\n\nContinue? (y/n)";

// The highest MNP delay in minutes, a day.
constexpr unsigned long long kParamsMaxMnpDelay = 1440;
constexpr unsigned long long kParamsMaxPostPromptTimeout = 255;
// Surface scan delays are typed in seconds and sent in tenths.
constexpr unsigned long long kParamsMaxSurfaceScanDelay = 30;

void PrintOptionsOf(const StorageUTILS& utilities, const Core::DevicePtr& device, const CapabilityPtr& entry,
                    const std::string& attributeName)
{
    utilities.printer.PrintLine(CMFacade::FormatParameterOption(entry, attributeName, device, "", "", false));
}

bool HasEverySupport(const Core::DevicePtr& controller, const ControllerSwitch& row)
{
    for (const auto& [attribute, value] : row.support)
        if (!controller->HasAttributeWithValue(attribute, value))
            return false;
    return true;
}

void SetSwitchParameter(StorageUTILS& utilities, const Core::DevicePtr& device, const std::string& value,
                        const ControllerSwitch& row)
{
    if (!device->HasOperation(row.operation)) {
        utilities.printer.PrintUnsupportedOperation(device, row.operation);
        return;
    }
    const Core::DeviceOperationPtr operation = device->GetOperation(row.operation);
    if (value == "?") {
        PrintOptionsOf(utilities, device, FindParameterCapability(operation->GetCapability(device), row.attribute),
                       row.attribute);
        return;
    }
    const char* setting = value == "enable" || value == "true"     ? row.enableValue
                          : value == "disable" || value == "false" ? row.disableValue
                                                                   : nullptr;
    if (setting == nullptr) {
        utilities.printer.PrintError(row.message);
        return;
    }
    OperationArgumentGuard guard(operation);
    operation->AddArgument(Core::DeviceOperation::ActionSet, row.attribute, Core::AttributeValue(std::string(setting)));
    utilities.facade.CheckOperationReturn(device->PerformOperation(operation));
}

void ModifyControllerSwitch(StorageUTILS& utilities, const ControllerSwitch& row)
{
    const std::string value = TakeParameterValue(utilities.parameters, row.parameter, "");
    if (utilities.RejectUnusedParameters())
        return;
    if (!CMFacade::IsDeviceOfType(FirstTargetDevice(utilities.devices), kParamsControllerType)) {
        utilities.printer.PrintError(kParamsNotAController);
        return;
    }
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::GoOn);
    if (value == "?")
        answers.AnswerQuery();
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr target = entry.second.first;
        answers.Run(target, [&] {
            const Core::DevicePtr controller = FindNamedControllerAncestor(target);
            if (!HasEverySupport(controller, row)) {
                utilities.printer.PrintUnsupportedOperation(controller, row.operation);
                return false;
            }
            if (value == "?")
                NameTargetOfAnswer(utilities.printer, target);
            SetSwitchParameter(utilities, target, value, row);
            // Short of an error, only a query leaves the switch alone.
            return value != "?";
        });
    }
}

// The MNP delay range the custom performance profile offers, when the
// controller's capability has one.
CapabilityPtr CustomProfileDelayEntry(const CapabilityPtr& capability)
{
    const CapabilityPtr profiles = FindParameterCapability(capability, "ATTR_NAME_PERFORMANCE_PROFILE");
    if (!profiles)
        return CapabilityPtr();
    Core::CapabilityFinder finder(profiles);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_PERFORMANCE_PROFILE", "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM"));
    return FindParameterCapability(finder.FindFirst(), "ATTR_NAME_MNP_DELAY");
}

int RangeBound(const CapabilityPtr& entry, const char* name, int fallback)
{
    if (!entry)
        return fallback;
    int value = 0;
    Common::ParseInt32(entry->GetValueFor(name), value);
    return value;
}

void ModifyMNPDelay(StorageUTILS& utilities, const Core::DevicePtr& controller, const std::string& value)
{
    if (!controller->HasOperation(kParamsAdvancedParameters)) {
        utilities.printer.PrintUnsupportedOperation(controller, kParamsAdvancedParameters);
        return;
    }
    const Core::DeviceOperationPtr operation = controller->GetOperation(kParamsAdvancedParameters);
    const CapabilityPtr entry = CustomProfileDelayEntry(operation->GetCapability(controller));
    const int minimum = RangeBound(entry, "ATTR_NAME_MINIMUM_VALUE", 0);
    const int maximum = RangeBound(entry, "ATTR_NAME_MAXIMUM_VALUE", static_cast<int>(kParamsMaxMnpDelay));
    if (value == "?") {
        if (entry)
            PrintOptionsOf(utilities, controller, entry, "ATTR_NAME_MNP_DELAY");
        else
            utilities.printer.PrintLine("Available options are:");
        char line[80];
        FormatInto80(line, "   Range: %d-%d", minimum, maximum);
        utilities.printer.PrintLine(line);
        utilities.printer.PrintLine();
        return;
    }
    unsigned long long delay = 0;
    if (maximum >= 0 && ReadCountAtMost(value, static_cast<unsigned long long>(maximum), delay) &&
        static_cast<long long>(delay) >= minimum) {
        OperationArgumentGuard guard(operation);
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_MNP_DELAY", Core::AttributeValue(value));
        utilities.facade.CheckOperationReturn(controller->PerformOperation(operation));
        return;
    }
    utilities.printer.PrintError("Expecting \"mnpdelay=#\" where # is between 0 and 1440 minutes");
}

void ModifyPostPromptTimeout(StorageUTILS& utilities, const Core::DevicePtr& controller, const std::string& value)
{
    if (!controller->HasOperation(kParamsControllerParameters)) {
        utilities.printer.PrintUnsupportedOperation(controller, kParamsControllerParameters);
        return;
    }
    const Core::DeviceOperationPtr operation = controller->GetOperation(kParamsControllerParameters);
    if (value == "?") {
        PrintOptionsOf(utilities, controller,
                       FindParameterCapability(operation->GetCapability(controller), "ATTR_NAME_POST_PROMPT_TIMEOUT"),
                       "ATTR_NAME_POST_PROMPT_TIMEOUT");
        return;
    }
    unsigned long long timeout = 0;
    if (!ReadCountAtMost(value, kParamsMaxPostPromptTimeout, timeout)) {
        utilities.printer.PrintError("Expecting \"postprompttimeout=0|1..255|?\"");
        return;
    }
    OperationArgumentGuard guard(operation);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_POST_PROMPT_TIMEOUT",
                           Core::AttributeValue(value));
    utilities.facade.CheckOperationReturn(controller->PerformOperation(operation));
}

// Mode, delay and count of one controller's surface scan, checked together
// and sent in one operation.
void ModifyControllerSurfaceScan(StorageUTILS& utilities, const Core::DevicePtr& controller, const std::string& mode,
                                 const std::string& delay, const std::string& count)
{
    const CLIPrinter& printer = utilities.printer;
    if (!controller->HasOperation(kParamsControllerParameters)) {
        printer.PrintUnsupportedOperation(controller, kParamsControllerParameters);
        return;
    }
    const Core::DeviceOperationPtr operation = controller->GetOperation(kParamsControllerParameters);
    // Every return below leaves the shared operation without the arguments
    // added before it.
    OperationArgumentGuard guard(operation);
    const auto capability = [&] { return operation->GetCapability(controller); };

    if (mode == "disable" || mode == "high" || mode == "idle") {
        operation->AddArgument(
            Core::DeviceOperation::ActionSet, "ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE",
            Core::AttributeValue(std::string(mode == "high" ? "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE"
                                                            : "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE")));
    } else if (mode == "?") {
        const CapabilityPtr all = capability();
        CapabilityPtr entry = FindParameterCapability(all, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED");
        if (!entry)
            entry = FindParameterCapability(all, "ATTR_NAME_SURFACE_ANALYSIS_DELAY");
        PrintOptionsOf(utilities, controller, entry, "surfacescanmode");
        return;
    } else if (!mode.empty()) {
        printer.PrintError("Invalid parameters.");
        return;
    }

    std::string delayText;
    if (delay == "?") {
        PrintOptionsOf(utilities, controller, FindParameterCapability(capability(), "ATTR_NAME_SURFACE_ANALYSIS_DELAY"),
                       "ATTR_NAME_SURFACE_ANALYSIS_DELAY");
        return;
    } else if (delay.empty()) {
        if (mode == "idle") {
            printer.PrintError("When setting the surface scan mode to idle, a surface scan delay must also be "
                               "specified.");
            return;
        }
        if (mode == "disable")
            delayText = "0";
        else if (mode == "high")
            delayText = "1";
    } else if (mode == "disable" || mode == "high") {
        printer.PrintError("When setting the surface scan mode to disable or high, a surface scan delay cannot be "
                           "specified.");
        return;
    } else {
        unsigned long long seconds = 0;
        if (!ReadCountAtMost(delay, kParamsMaxSurfaceScanDelay, seconds)) {
            printer.PrintError("Expecting \"surfacescandelay=0|1..30|?\"");
            return;
        }
        delayText = std::to_string(seconds * 10);
    }
    if (!delayText.empty())
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED",
                               Core::AttributeValue(delayText));

    if (!count.empty()) {
        if (!controller->HasAttributeWithValue("ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED",
                                               "ATTR_VALUE_PARALLEL_SURFACE_SCAN_SUPPORTED_TRUE")) {
            printer.PrintError("Parallel surface scan is not supported.");
            return;
        }
        unsigned maximum = 1;
        if (controller->HasAttribute("ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT")) {
            int read = 0;
            Common::ParseInt32(controller->GetValueFor("ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT"), read);
            maximum = static_cast<std::uint8_t>(read);
        }
        if (count == "?") {
            printer.PrintLine("\nAvailable options are:\n   [1.." + std::to_string(maximum) + "]\n");
            return;
        }
        unsigned long long scans = 0;
        if (!ReadDecimalAtMost(count, maximum, scans) || scans == 0) {
            printer.PrintError("Expecting \"parallelsurfacescancount=1.." + std::to_string(maximum) + "|?\"");
            return;
        }
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT",
                               Core::AttributeValue(count));
    }
    utilities.facade.CheckOperationReturn(controller->PerformOperation(operation));
}

// Takes the value of `name`, checks for leftovers and the controller
// target; false when the group must stop.
bool TakeControllerValue(StorageUTILS& utilities, const std::string& name, std::string& value)
{
    bool stop = false;
    value = TakeParameterValue(utilities.parameters, name, "");
    if (!utilities.CheckUnusedParameters(stop))
        RequireTargetType(utilities, stop, kParamsControllerType, kParamsNotAController);
    return !stop;
}

// Why the controller keeps its spare activation mode; empty when it may
// change: the mode concerns the spares of its logical drives.
std::string SpareModeRefusal(const Core::DevicePtr& controller)
{
    if (!FindDevicesOfType(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE").IsEmpty())
        return {};
    if (controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
                                          "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_TRUE"))
        return "One or more drives are locked due to a missing controller password.";
    return "The specified device does not have any logical drives.";
}

// Each controller answers the query, or is refused or changed on its own;
// the question is asked once, when some controller is to change.
void ModifySpareActivationMode(StorageUTILS& utilities, bool forced)
{
    const std::string value = utilities.parameters.IsEmpty() ? "" : utilities.parameters.begin()->second;
    if (value == "?") {
        for (const auto& entry : utilities.devices) {
            NameTargetOfAnswer(utilities.printer, entry.second.first);
            ShowSpareActivationModeOptions(utilities.printer, entry.second.first);
        }
        return;
    }
    bool anyChanges = false;
    for (const auto& entry : utilities.devices)
        anyChanges = anyChanges || SpareModeRefusal(entry.second.first).empty();
    ModifyBranch branch;
    branch.forced = forced;
    if (anyChanges && value == "predictive")
        ConfirmUnlessForced(branch, kParamsPredictiveQuestion);
    else if (anyChanges && (value == "failure" || value == "default"))
        ConfirmUnlessForced(branch, kParamsFailureQuestion);
    if (branch.stop)
        return;
    std::string typed;
    if (!TakeControllerValue(utilities, "spareactivationmode", typed))
        return;
    const ParameterList pairs = PairsOf({{"ATTR_NAME_SPARE_MODE", typed}});
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::End);
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr& controller = entry.second.first;
        answers.Run(controller, [&] {
            const std::string refusal = SpareModeRefusal(controller);
            if (!refusal.empty()) {
                utilities.printer.PrintError(refusal);
                return false;
            }
            return RunOperationOnTarget(utilities, controller, "OPERATION_WRITE_SET_SPARE_MODE", pairs);
        });
    }
}

} // namespace

void StorageCLI::ModifyControllerParameters(const std::string& firstName, bool forced)
{
    StorageUTILS& utilities = Utilities();
    const Core::DevicePtr first = FirstTargetDevice(utilities.devices);

    if (firstName == "rebuildpriority") {
        // Controllers with rapid rebuild take the same words in their rapid
        // form; the rest only know "medium" for "mediumhigh".
        const std::string typed = utilities.parameters.IsEmpty() ? "" : utilities.parameters.begin()->second;
        std::string replaced;
        if (first->HasAttributeWithValue("ATTR_NAME_RAPID_REBUILD_SUPPORTED",
                                         "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE")) {
            if (typed == "low" || typed == "medium" || typed == "high")
                replaced = "rapid" + typed;
        } else if (typed == "mediumhigh") {
            replaced = "medium";
        }
        if (!replaced.empty()) {
            utilities.parameters.Clear();
            utilities.parameters.PushBack(ParameterList::value_type("rebuildpriority", replaced));
        }
        ModifyParameterOnTargets(utilities, "rebuildpriority", "ATTR_NAME_REBUILD_PRIORITY",
                                 kParamsControllerParameters, kParamsControllerType, kParamsNotAController);
        return;
    }

    if (firstName == "spareactivationmode") {
        ModifySpareActivationMode(utilities, forced);
        return;
    }

    // mnpdelay and postprompttimeout: each controller is checked and set on
    // its own, so one refusal does not keep the others from changing.
    const bool mnpDelay = firstName == "mnpdelay";
    std::string value;
    if (!TakeControllerValue(utilities, firstName, value))
        return;
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::GoOn);
    if (value == "?")
        answers.AnswerQuery();
    for (const auto& entry : utilities.devices) {
        answers.Run(entry.second.first, [&] {
            if (value == "?")
                NameTargetOfAnswer(utilities.printer, entry.second.first);
            if (mnpDelay)
                ModifyMNPDelay(utilities, entry.second.first, value);
            else
                ModifyPostPromptTimeout(utilities, entry.second.first, value);
            // Short of an error, only a query leaves the setting alone.
            return value != "?";
        });
    }
}

void StorageCLI::ModifyControllerSwitches(const std::string& firstName, bool)
{
    for (const ControllerSwitch& row : kControllerSwitches)
        if (firstName == row.parameter) {
            ModifyControllerSwitch(Utilities(), row);
            return;
        }
}

void StorageCLI::ModifySepZoning(const std::string&, bool)
{
    StorageUTILS& utilities = Utilities();
    ModifyParameterOnTargets(utilities, "sepzoning", "ATTR_NAME_ENABLE_SEP_ZONING", "OPERATION_WRITE_SET_SEP_ZONING",
                             "ATTR_VALUE_TYPE_SEP", "The specified target must be a SEP.");
    // The enclosure processor's zoning attributes are read again whatever
    // the outcome, so a show afterwards tells what the processor now holds.
    const Core::DevicePtr first = FirstTargetDevice(utilities.devices);
    if (!first)
        return;
    Core::Device::ReenumeratePredicate predicate;
    first->Reenumerate(predicate);
}

void StorageCLI::ModifySurfaceScan(const std::string&, bool)
{
    StorageUTILS& utilities = Utilities();
    const std::string count = TakeParameterValue(utilities.parameters, "parallelsurfacescancount", "");
    const std::string delay = TakeParameterValue(utilities.parameters, "surfacescandelay", "");
    const std::string mode = TakeParameterValue(utilities.parameters, "surfacescanmode", "");
    bool stop = false;
    if (!utilities.CheckUnusedParameters(stop))
        RequireTargetType(utilities, stop, kParamsControllerType, kParamsNotAController);
    if (stop)
        return;
    const bool query = mode == "?" || delay == "?" || count == "?";
    TargetAnswers answers(utilities.printer, TargetAnswers::AfterRefusal::GoOn);
    if (query)
        answers.AnswerQuery();
    for (const auto& entry : utilities.devices) {
        answers.Run(entry.second.first, [&] {
            if (query)
                NameTargetOfAnswer(utilities.printer, entry.second.first);
            ModifyControllerSurfaceScan(utilities, entry.second.first, mode, delay, count);
            // Short of an error, only a query leaves the scan as it was.
            return !query;
        });
    }
}

} // namespace VWDCML_PRIVATE
