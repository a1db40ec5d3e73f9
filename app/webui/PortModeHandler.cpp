// The page that sets the mode of every port of a controller: one mode for
// all ports (only modes every port offers), or a mode per port. The device
// model sets one port at a time; a failure on one port does not stop the
// others, and the page reports every failure with its port's name.
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandlers.h"
#include "app/webui/OperationOutcome.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <algorithm>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::GetOPLState;

constexpr const char* kSetPortMode = "OPERATION_WRITE_SET_PORT_MODE";
constexpr const char* kSeparately = "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY";
constexpr const char* kPortPrefix = "STR_SEL_PORT_MODE_FOR_PORT_";

struct PortModeRow {
    const char* mode;
    const char* allPorts;
};

constexpr PortModeRow kPortModeRows[] = {
    {"ATTR_VALUE_PORT_MODE_ORRINARRAY", "ATTR_VALUE_ALL_PORT_MODE_ORRINARRAY"},
    {"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_ALL_PORT_MODE_HBA"},
    {"ATTR_VALUE_PORT_MODE_MIXED", "ATTR_VALUE_ALL_PORT_MODE_MIXED"},
};

// The present ports below the master device, in the finder's order.
Core::DeviceList Ports()
{
    Core::DeviceList ports;
    const Core::DevicePtr master = GetOPLState().deviceManager.GetMasterDevice();
    if (!master)
        return ports;
    Core::DeviceFinder finder(master);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
    finder.Find(ports, Core::DeviceFinder::Subtree);
    return ports;
}

// The manager's current object for the port: an earlier port's
// reenumeration may have replaced the one found.
Core::DevicePtr CurrentPort(const Core::DevicePtr& found)
{
    const Core::DevicePtr recorded =
        GetOPLState().deviceManager.GetDevice(found->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    return recorded ? recorded : found;
}

struct PortModes {
    Core::DevicePtr port;
    std::vector<std::string> modes;
    std::string current;
};

// False for a port that does not offer the operation.
bool ReadPortModes(const Core::DevicePtr& port, PortModes& entry)
{
    if (!port->HasOperation(kSetPortMode))
        return false;
    const Core::DeviceOperationPtr operation = port->GetOperation(kSetPortMode);
    const Common::shared_ptr<Core::Capability> capability =
        operation ? operation->GetCapability(port) : Common::shared_ptr<Core::Capability>();
    if (!capability)
        return false;
    entry.port = port;
    for (auto group = capability->SubCapabilitiesBegin(); group != capability->SubCapabilitiesEnd(); ++group) {
        std::string name = (*group)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
        if (name == "ATTR_NAME_INTERFACE")
            name.clear();
        for (auto value = (*group)->SubCapabilitiesBegin(); value != (*group)->SubCapabilitiesEnd(); ++value) {
            const std::string mode = name.empty() ? std::string() : (*value)->GetValueFor(name);
            entry.modes.push_back(mode);
            if ((*value)->HasAttributeWithValue("ATTR_NAME_CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE"))
                entry.current = mode;
        }
    }
    return true;
}

// The entries of common that the other list also holds, once for each equal
// entry there, in the order of common.
std::vector<std::string> KeepShared(const std::vector<std::string>& common, std::vector<std::string> other)
{
    std::vector<std::string> kept;
    for (const std::string& mode : common) {
        auto match = std::find(other.begin(), other.end(), mode);
        if (match != other.end()) {
            kept.push_back(mode);
            other.erase(match);
        }
    }
    return kept;
}

OperationControl PortControl(const PortModes& entry)
{
    OperationControl control;
    control.SetName(kPortPrefix + entry.port->GetValueFor("ATTR_NAME_PORT_ID"));
    control.SetLabel("STR_SEL_PORT_MODE_FOR_PORT_X|" + entry.port->GetValueFor("ATTR_NAME_PORT_NAME"));
    control.PushValue("CONTROL_TYPE", "Radio");
    control.PushValue("DATA_TYPE", "String");
    for (const std::string& mode : entry.modes)
        control.AddOperationAttribute(mode);
    control.AddValue("CURRENT_VALUE", entry.current);
    return control;
}

// Sets one port's mode; a failure appends the port's name line and reason.
void SetPortMode(const Core::DevicePtr& port, const std::string& mode, std::vector<std::string>& lines)
{
    if (!port->IsPresent()) {
        lines.push_back("STR_ERROR_DEVICE_NO_LONGER_VALID");
        return;
    }
    const std::string nameLine = "STR_PORT_NAME_X|" + port->GetValueFor("ATTR_NAME_PORT_NAME");
    port->RebuildOperationLists();
    if (!port->HasOperation(kSetPortMode)) {
        lines.push_back(nameLine);
        lines.push_back(VWDOPL_PRIVATE::UnavailableReason(port, kSetPortMode));
        return;
    }
    const Core::DeviceOperationPtr operation = port->GetOperation(kSetPortMode);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_PORT_MODE", Core::AttributeValue(mode));
    const Core::OperationReturn result = port->PerformOperation(operation);
    GetOPLState().deviceManager.ReenumerateAfterOperation(port, kSetPortMode);
    std::string reason;
    const VWDOPL_PRIVATE::RunOutcome outcome = VWDOPL_PRIVATE::JudgeRun(result, reason);
    if (outcome == VWDOPL_PRIVATE::RunOutcome::NoStatus) {
        lines.push_back("STR_ERROR_VERIFY_STATUS");
    } else if (outcome == VWDOPL_PRIVATE::RunOutcome::Failure) {
        lines.push_back(nameLine);
        lines.push_back(reason);
    }
}

} // namespace

OperationControls OPLSetAllPortsModeHandler::BuildControls(CapabilityPtr)
{
    std::vector<PortModes> ports;
    std::vector<std::string> common;
    for (const Core::DevicePtr& port : Ports()) {
        PortModes entry;
        // A port without the operation offers nothing to choose, and must
        // not take every mode off the all-ports choice.
        if (!ReadPortModes(port, entry))
            continue;
        common = ports.empty() ? entry.modes : KeepShared(common, entry.modes);
        ports.push_back(std::move(entry));
    }
    OperationControl control;
    control.SetName("STR_SEL_PORT_MODE_SET_TYPE");
    control.SetLabel("STR_SEL_CONTROLLER_PORT_OPTIONS");
    control.PushValue("CONTROL_TYPE", "Radio");
    control.PushValue("DATA_TYPE", "String");
    control.PushValue("CARDINALITY", "Single");
    for (const std::string& mode : common) {
        for (const PortModeRow& row : kPortModeRows) {
            if (mode == row.mode)
                control.AddOperationAttribute(row.allPorts);
        }
    }
    control.AddOperationAttribute(kSeparately);
    control.AddValue("DEFAULT_VALUE", kSeparately);
    OperationControls children;
    for (const PortModes& entry : ports)
        children.push_back(PortControl(entry));
    control.AddValueChildren(kSeparately, children);
    return {control};
}

Common::shared_ptr<OperationDetails> OPLSetAllPortsModeHandler::Perform(int phase)
{
    OperationPage page = MakeOperationPage(operationId_);
    page->Phase = phase;
    std::vector<std::string> lines;
    const Core::DeviceList ports = Ports();
    const std::string choice = arguments_.empty() ? std::string() : arguments_.front().second;
    const PortModeRow* all = nullptr;
    for (const PortModeRow& row : kPortModeRows) {
        if (choice == row.allPorts)
            all = &row;
    }
    if (all) {
        for (const Core::DevicePtr& port : ports)
            SetPortMode(CurrentPort(port), all->mode, lines);
    } else {
        // One pair per port after the choice, as far as they were submitted.
        const std::string prefix = kPortPrefix;
        const std::size_t pairs = std::min(ports.Size() + 1, arguments_.size());
        for (std::size_t k = 1; k < pairs; ++k) {
            const auto& [name, mode] = arguments_[k];
            if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::string portId = name.substr(prefix.size());
            for (const Core::DevicePtr& port : ports) {
                if (port->GetValueFor("ATTR_NAME_PORT_ID") == portId) {
                    SetPortMode(CurrentPort(port), mode, lines);
                    break;
                }
            }
        }
    }
    if (!lines.empty()) {
        VWDOPL_PRIVATE::SetErrorOutcome(
            *page, {OperationMessage("ERROR", lines), OperationMessage("NOTE", "STR_ERROR_SOME_PORTS_HAVE_ERRORS")},
            "Refresh");
        return page;
    }
    page->Notes = {OperationMessage("NOTE", "STR_SET_ALL_PORTS_EXECUTE_SUCCESS")};
    page->Buttons = {OperationButton("STR_DISMISS", 1, "Dismiss")};
    page->Status = "ExecutedWithMessage";
    page->InvalidateAllTypes();
    return page;
}

} // namespace VWDOPL
