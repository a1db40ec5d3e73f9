// Switching a controller, or single ports of it, between RAID, HBA and
// mixed operation. The controller only records the request: the new mode
// takes effect at the next reboot, so nothing is read again here.
#include "app/cli/config/ModifyFrame.h"
#include "app/cli/encryption/EncryptionChecks.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/targets/TargetWords.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace {

const char kModesControllerType[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kModesPortType[] = "ATTR_VALUE_TYPE_PORT";
const char kModesNotAController[] = "The specified target must be a controller.";
const char kModesSetHbaMode[] = "OPERATION_WRITE_SET_HBA_MODE";
const char kModesSetPortMode[] = "OPERATION_WRITE_SET_PORT_MODE";

const char kModesOnOffOptions[] = "\nAvailable options are:\n   on\n   off";

const char kModesHbaOnQuestion[] =
    "Turning on HBA Mode will expose the physical drives to the operating system and RAID "
    "configuration will not be allowed. You should backup any data before turning HBA mode "
    "on. This also requires the server to be rebooted. Continue? (y/n)";
const char kModesHbaOffQuestion[] =
    "Turning off HBA Mode requires the server to be rebooted before performing any RAID "
    "configuration. Any data on drives in HBA mode will be unavailable after RAID mode is "
    "enabled. Continue? (y/n)";
const char kModesRaidOnQuestion[] =
    "Turning on Raid Mode requires the server to be rebooted before performing any RAID "
    "configuration. You should backup any data before turning Value Raid mode on. Continue? "
    "(y/n)";
const char kModesRaidOffQuestion[] =
    "Turning off Raid Mode will expose the physical drives to the operating system and "
    "RAID configuration will not be allowed. This also requires the server to be rebooted. "
    "Continue? (y/n)";
const char kModesMixedOffQuestion[] =
    "Turning off Mixed Mode requires the server to be rebooted. Any data on drives exposed "
    "to the OS will be unavailable after RAID mode is enabled. Continue? (y/n)";
const char kModesMixedOnQuestion[] =
    "Turning on Mixed Mode will expose the unassigned physical drives to the operating "
    "system for use. Backup any data before turning on mixed mode. Changing the mode "
    "requires a manual reboot. Continue? (y/n)";
const char kModesRebootQuestion[] = "This action requires the server to be rebooted. Continue? (y/n)";

const char kModesRemainHbaError[] = "Invalid parameters. hbamode The controller will remain in HBA mode. No reboot is "
                                    "required for changes to take effect.";
const char kModesRemainHbaLine[] = "The controller will remain in HBA mode. No reboot is required for changes to take "
                                   "effect.";
const char kModesRemainRaidLine[] =
    "The controller will remain in RAID mode. No reboot is requried for the change to take "
    "effect.";

// The controller's mode attributes, each an exact comparison (an absent
// attribute matches no value).
struct ModeState {
    explicit ModeState(const Core::DevicePtr& c)
        : hasControllerMode(c->HasAttribute("ATTR_NAME_CONTROLLER_MODE")),
          modeHba(c->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA")),
          modeRaid(c->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY")),
          modeMixed(c->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED")),
          hbaSupported(c->HasAttributeWithValue("ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE")),
          orrinHbaSupported(c->HasAttributeWithValue("ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED",
                                                     "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE")),
          hbaEnabled(c->HasAttributeWithValue("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE")),
          hbaDisabled(c->HasAttributeWithValue("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE")),
          mixedEnabled(
              c->HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_ENABLED", "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_TRUE")),
          mixedDisabled(
              c->HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_ENABLED", "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_FALSE"))
    {}

    bool hasControllerMode;
    bool modeHba;
    bool modeRaid;
    bool modeMixed;
    bool hbaSupported;
    bool orrinHbaSupported;
    bool hbaEnabled;
    bool hbaDisabled;
    bool mixedEnabled;
    bool mixedDisabled;
};

// Asks for "on" or "off" only: "?" lists them, anything else is refused
// with the list. Answers whether the branch goes on.
bool CheckOnOffValue(const CLIPrinter& printer, const std::string& parameter, const std::string& value)
{
    if (value == "on" || value == "off")
        return true;
    if (value == "?")
        printer.PrintLine(kModesOnOffOptions);
    else
        printer.PrintError("Invalid parameters. " + parameter + kModesOnOffOptions);
    return false;
}

// Sends the HBA-mode switch. A refusal is reported: a request the
// controller did not take must not pass for a success.
void SetHbaMode(StorageUTILS& utilities, const Core::DevicePtr& controller, const ModeState& state,
                const std::string& hbaWord)
{
    if (!state.hbaSupported) {
        utilities.printer.PrintError("HBA Mode NOT supported");
        return;
    }
    if (!controller->HasOperation(kModesSetHbaMode)) {
        utilities.printer.PrintUnsupportedOperation(controller, kModesSetHbaMode);
        return;
    }
    const Core::DeviceOperationPtr operation = controller->GetOperation(kModesSetHbaMode);
    OperationArgumentGuard guard(operation);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_HBA_MODE",
                           Core::AttributeValue(CMFacade::CLIValueToAttributeValue("ATTR_NAME_HBA_MODE", hbaWord)));
    utilities.facade.CheckOperationReturn(controller->PerformOperation(operation));
}

// What a change to the value would leave as it is, checked on a controller
// that names its mode; prints the line or error of the first case that
// applies.
void CheckHbaModeWithControllerMode(const CLIPrinter& printer, ModifyBranch& branch, const ModeState& state,
                                    const std::string& value)
{
    if (state.modeHba && value == "on" && !state.hbaDisabled) {
        printer.PrintError(kModesRemainHbaError);
    } else if (!state.modeHba && value == "off" && state.mixedEnabled && !state.hbaEnabled) {
        printer.PrintError("Invalid parameters. hbamode not supported");
        branch.stop = true;
    } else if (state.modeHba && value == "on") {
        printer.PrintLine(kModesRemainHbaLine);
    } else if (state.modeRaid && value == "off" && state.hbaDisabled) {
        printer.PrintLine(kModesRemainRaidLine);
    }
}

void CheckHbaModeWithoutControllerMode(const CLIPrinter& printer, ModifyBranch& branch, const ModeState& state,
                                       const std::string& value)
{
    if (!state.hbaSupported)
        return;
    if (state.hbaEnabled && value == "on") {
        printer.PrintError("Invalid parameters. hbamode Already in HBA mode");
        branch.stop = true;
    } else if (state.hbaDisabled && value == "off") {
        printer.PrintError("Invalid parameters. hbamode not supported");
        branch.stop = true;
    } else if (state.hbaEnabled && value == "off") {
        printer.PrintLine(kModesRemainRaidLine);
    }
}

// Every port below the controller is in mixed mode (true without ports).
bool AllPortsMixed(const Core::DevicePtr& controller)
{
    for (const Core::DevicePtr& port : FindDevicesOfType(controller, kModesPortType))
        if (!port->HasAttributeWithValue("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"))
            return false;
    return true;
}

// The questions (and the no-reboot line) of the first target whose mode
// changes; later targets go without them.
void ConfirmPortModeChange(const CLIPrinter& printer, ModifyBranch& branch, const Core::DevicePtr& target,
                           const std::string& value)
{
    const auto portMode = [&](const char* mode) { return target->HasAttributeWithValue("ATTR_NAME_PORT_MODE", mode); };
    if (CMFacade::IsDeviceOfType(target, kModesPortType)) {
        if (value == "hba" && (portMode("ATTR_VALUE_PORT_MODE_ORRINARRAY") || portMode("ATTR_VALUE_PORT_MODE_MIXED")))
            ConfirmUnlessForced(branch, kModesHbaOnQuestion);
        else if (value == "raid" && portMode("ATTR_VALUE_PORT_MODE_HBA"))
            ConfirmUnlessForced(branch, kModesHbaOffQuestion);
        else if (value == "raid" && portMode("ATTR_VALUE_PORT_MODE_MIXED"))
            ConfirmUnlessForced(branch, kModesMixedOffQuestion);
        else if (value == "mixed")
            ConfirmUnlessForced(branch, kModesMixedOnQuestion);
        return;
    }
    const bool allPortsMixed = value != "mixed" || AllPortsMixed(target);
    const std::string wanted = CMFacade::CLIValueToAttributeValue("ATTR_NAME_CONTROLLER_MODE", value);
    if (target->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", wanted) && allPortsMixed) {
        if (!branch.stop)
            printer.PrintLine("No reboot is required for changes to take effect.");
        return;
    }
    ConfirmUnlessForced(branch, kModesRebootQuestion);
}

// The line of a port already in the requested mode; answers whether one
// was printed.
bool PrintPortRemains(const CLIPrinter& printer, const Core::DevicePtr& target, const std::string& value)
{
    const char* text = nullptr;
    if (value == "hba" && target->HasAttributeWithValue("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"))
        text = "The port will remain in HBA mode. No reboot is required for changes to take effect.";
    else if (value == "raid" && target->HasAttributeWithValue("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY"))
        text = "The port will remain in RAID mode. No reboot is requried for the change to take effect.";
    else if (value == "mixed" && target->HasAttributeWithValue("ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"))
        text = "The port will remain in Mixed mode. No reboot is requried for the change to take effect.";
    if (text == nullptr)
        return false;
    printer.PrintLine("Port " + target->GetValueFor("ATTR_NAME_PORT_NAME") + ": " + text);
    return true;
}

// The controller of a mode switch: the first target, a controller of the
// adapter type the switch belongs to; empty (after the error) otherwise.
Core::DevicePtr ModeSwitchController(StorageUTILS& utilities, ModifyBranch& branch, const std::string& parameter,
                                     const char* adapterType, const char* refusal, std::string& value)
{
    RequireTargetType(utilities, branch.stop, kModesControllerType, kModesNotAController);
    value = TakeParameterValue(utilities.parameters, parameter, "");
    if (branch.stop)
        return Core::DevicePtr();
    const Core::DevicePtr controller = FirstTargetDevice(utilities.devices);
    if (!controller->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", adapterType)) {
        utilities.printer.PrintError(refusal);
        return Core::DevicePtr();
    }
    return controller;
}

} // namespace

void StorageCLI::ModifyHbaMode(const std::string&, bool forced)
{
    StorageUTILS& utilities = Utilities();
    const CLIPrinter& printer = utilities.printer;
    ModifyBranch branch;
    branch.forced = forced;
    std::string value;
    const Core::DevicePtr controller =
        ModeSwitchController(utilities, branch, "hbamode", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_ARRAY",
                             "HBA mode is only supported on Orrin Array controllers.", value);
    if (!controller)
        return;
    // Without the operation the value is not examined: the apply step then
    // names what is missing.
    const bool offered = controller->HasOperation(kModesSetHbaMode);
    if (offered && !CheckOnOffValue(printer, "hbamode", value))
        return;

    const ModeState state(controller);
    if (state.hasControllerMode)
        CheckHbaModeWithControllerMode(printer, branch, state, value);
    else
        CheckHbaModeWithoutControllerMode(printer, branch, state, value);
    // A controller that names no mode is switched on without a question.
    if (value == "on" && offered && state.modeRaid)
        ConfirmUnlessForced(branch, kModesHbaOnQuestion);
    if (value == "off" && offered && state.modeHba)
        ConfirmUnlessForced(branch, kModesHbaOffQuestion);
    if (!branch.stop)
        SetHbaMode(utilities, controller, state, value);
}

void StorageCLI::ModifyRaidMode(const std::string&, bool forced)
{
    StorageUTILS& utilities = Utilities();
    const CLIPrinter& printer = utilities.printer;
    ModifyBranch branch;
    branch.forced = forced;
    std::string value;
    const Core::DevicePtr controller =
        ModeSwitchController(utilities, branch, "raidmode", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA",
                             "Raid mode is only supported on Orrin HBA controllers.", value);
    if (!controller)
        return;
    if (controller->HasOperation(kModesSetHbaMode) && !CheckOnOffValue(printer, "raidmode", value))
        return;

    const ModeState state(controller);
    if (state.hbaSupported) {
        if (state.hbaEnabled && state.mixedDisabled && value == "off") {
            printer.PrintError("Invalid parameters. Raid Mode is already disabled.");
            return;
        }
        if (state.hbaDisabled && state.mixedDisabled && value == "on") {
            printer.PrintError("Invalid parameters. Raid Mode is already enabled.");
            return;
        }
        if (state.modeHba && !state.hbaDisabled && value == "off")
            printer.PrintError(kModesRemainHbaError);
        else if (state.modeRaid && state.hbaDisabled && value == "on")
            printer.PrintLine(kModesRemainRaidLine);
    }
    if (state.orrinHbaSupported) {
        if (value == "on" && (state.modeHba || state.modeMixed))
            ConfirmUnlessForced(branch, kModesRaidOnQuestion);
        else if (value == "off" && (state.modeRaid || state.modeMixed))
            ConfirmUnlessForced(branch, kModesRaidOffQuestion);
    }
    // RAID mode on is HBA mode off, and the other way round.
    if (!branch.stop)
        SetHbaMode(utilities, controller, state, value == "on" ? "off" : "on");
}

void StorageCLI::ModifyPortMode(const std::string&, bool forced)
{
    StorageUTILS& utilities = Utilities();
    const CLIPrinter& printer = utilities.printer;
    const std::string value = TakeParameterValue(utilities.parameters, "portmode", "");
    const std::string wanted = CMFacade::CLIValueToAttributeValue("ATTR_NAME_PORT_MODE", value);
    ModifyBranch branch;
    branch.forced = forced;
    // Set once a port's remain line was printed or the questions were asked,
    // for this target and every later one.
    bool noted = false;
    for (const auto& entry : utilities.devices) {
        const Core::DevicePtr target = entry.second.first;
        const bool port = CMFacade::IsDeviceOfType(target, kModesPortType);
        if (!port && !CMFacade::IsDeviceOfType(target, kModesControllerType)) {
            printer.PrintError("The specified target must be a controller or a controller port.");
            branch.stop = true;
            continue;
        }
        if (!target->HasOperation(kModesSetPortMode)) {
            if (!branch.stop)
                printer.PrintUnsupportedOperation(target, kModesSetPortMode);
            continue;
        }
        const Core::DeviceOperationPtr operation = target->GetOperation(kModesSetPortMode);
        const CMFacade::CapabilityPtr modes =
            FindParameterCapability(operation->GetCapability(target), "ATTR_NAME_PORT_MODE");
        if (!branch.stop && modes && !CMFacade::CapabilityHasInstanceWith(modes, "ATTR_NAME_PORT_MODE", wanted)) {
            branch.stop = true;
            const std::string options = CMFacade::GetAvailableOptionsText(target, operation, "ATTR_NAME_PORT_MODE");
            if (value == "?")
                printer.PrintLine(options);
            else
                printer.PrintError("Invalid parameters. portmode" + options);
        }
        if (PrintPortRemains(printer, target, value)) {
            noted = true;
        } else if (!noted) {
            ConfirmPortModeChange(printer, branch, target, value);
            noted = true;
        }
        if (branch.stop)
            continue;

        OperationArgumentGuard guard(operation);
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_PORT_MODE", Core::AttributeValue(wanted));
        if (port)
            printer.PrintLine("Setting port " + target->GetValueFor("ATTR_NAME_PORT_NAME") + " to portmode=" + value);
        else
            printer.PrintLine("Setting all ports to portmode=" + value);
        const Core::OperationReturn result = target->PerformOperation(operation);
        if (!result.IsSuccess()) {
            // Later targets stay as they are once one has failed. The
            // operation's reason names the port and drives in the way.
            utilities.facade.CheckOperationReturn(result);
            if (result.HasAttribute("ATTR_NAME_OPERATION_FAILURE_REASON"))
                printer.PrintLine(WordWrap(LookupCLIString(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON")),
                                           "Reason: "));
            branch.stop = true;
        }
    }
}

} // namespace VWDCML_PRIVATE
