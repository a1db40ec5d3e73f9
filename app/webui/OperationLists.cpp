#include "app/webui/OperationLists.h"

#include "app/startup/DeviceConditions.h"
#include "app/webui/CachePseudoDevices.h"
#include "app/webui/ControllerModeSwitches.h"
#include "app/webui/DriveSelectionOperations.h"
#include "app/webui/IdentifiableDriveKinds.h"
#include "app/webui/OPLEvents.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationExclusionSets.h"
#include "app/webui/OperationHints.h"
#include "app/webui/OperationLayer.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <algorithm>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::GetOPLState;

constexpr const char* kCreateArray = "OPERATION_WRITE_CREATE_ARRAY";
constexpr const char* kDeleteArray = "OPERATION_WRITE_DELETE_ARRAY";
constexpr const char* kDeleteSelectedArrays = "STR_DELETE_SELECTED_ARRAYS";
constexpr const char* kPortMode = "OPERATION_WRITE_SET_PORT_MODE";
constexpr const char* kAttributeName = "ATTR_NAME_ATTRIBUTE_NAME";

Core::DevicePtr KnownDevice(const std::string& id)
{
    return GetOPLState().deviceManager.GetDevice(id);
}

// Write operations, and the one read operation that has a page of its own.
bool IsOffered(const Core::DeviceOperation& operation)
{
    return operation.GetOperationKind() == Core::DeviceOperation::KindWrite ||
           operation.GetName() == "OPERATION_READ_STORAGE_SYSTEM_INFO";
}

// Calls take(operation) for each offered operation of the device, in the
// device's order.
template <class Take>
void WalkOfferedOperations(const Core::DevicePtr& device, Take take)
{
    for (auto it = device->OperationsBegin(); it != device->OperationsEnd(); ++it) {
        if (*it && IsOffered(**it))
            take(*it);
    }
}

bool IsControllerCacheId(const std::string& id)
{
    return id.size() >= 3 && id.compare(id.size() - 3, 3, ":CC") == 0;
}

Common::shared_ptr<Core::Capability> CapabilityOn(const Core::DevicePtr& device, const std::string& operation)
{
    const Core::DeviceOperationPtr found = device->GetOperation(operation);
    return found ? found->GetCapability(device) : Common::shared_ptr<Core::Capability>();
}

// The most choices that a mode parameter of the first two ports offering a
// port mode has; a parameter named by the interface is no mode parameter.
int MostPortModeChoices(const Core::DevicePtr& controller)
{
    Core::DeviceList ports;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
    finder.Find(ports, Core::DeviceFinder::Subtree);
    int most = 0;
    for (auto port = ports.Begin(); port != ports.End() && most < 2; ++port) {
        if (!(*port)->HasOperation(kPortMode))
            continue;
        const Common::shared_ptr<Core::Capability> root = CapabilityOn(*port, kPortMode);
        if (!root)
            continue;
        for (auto parameter = root->SubCapabilitiesBegin(); parameter != root->SubCapabilitiesEnd(); ++parameter) {
            std::string name = (*parameter)->GetValueFor(kAttributeName);
            if (name == "ATTR_NAME_INTERFACE")
                name.clear();
            int choices = 0;
            for (auto choice = (*parameter)->SubCapabilitiesBegin(); choice != (*parameter)->SubCapabilitiesEnd();
                 ++choice) {
                for (auto attribute = (*choice)->AttributesBegin(); attribute != (*choice)->AttributesEnd();
                     ++attribute)
                    choices += attribute->first == name ? 1 : 0;
            }
            most = std::max(most, choices);
        }
    }
    return most;
}

// The controller-parameters page has something to show only with a
// parameter other than the right-to-enable-physical-drives switch.
bool HasControllerParameters(const Core::DevicePtr& controller, const std::string& operation)
{
    const Common::shared_ptr<Core::Capability> root = CapabilityOn(controller, operation);
    if (!root)
        return false;
    for (auto parameter = root->SubCapabilitiesBegin(); parameter != root->SubCapabilitiesEnd(); ++parameter) {
        if ((*parameter)->HasAttribute(kAttributeName) &&
            (*parameter)->GetValueFor(kAttributeName) != "ATTR_NAME_RIGHT_PHYS_ENABLED")
            return true;
    }
    return false;
}

VWDOPL_PRIVATE::ControllerModeState ModeStateOf(const Core::Device& controller)
{
    VWDOPL_PRIVATE::ControllerModeState state;
    state.mode = controller.GetValueFor("ATTR_NAME_CONTROLLER_MODE");
    state.hbaEnabled =
        controller.HasAttributeWithValue("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
    state.mixedEnabled =
        controller.HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_ENABLED", "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_TRUE");
    state.adapter = controller.HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
    return state;
}

// Every selected device is known and offers array deletion; walked in
// order, stopping at the first that does not.
bool EverySelectedOffersDeleteArray()
{
    for (const std::string& id : GetOPLState().selection) {
        const Core::DevicePtr device = KnownDevice(id);
        if (!device || !device->HasOperation(kDeleteArray))
            return false;
    }
    return true;
}

// A controller whose firmware must be upgraded first takes no change, as
// the command line refuses every command on it.
bool TakesChanges(const Core::DevicePtr& master)
{
    return !master || !VWDCOMMON::ControllerNeedsFirmwareUpgrade(*master);
}

} // namespace

Operation MakeOperation(std::string id)
{
    Operation entry;
    entry.Hint = LookupOperationHint(id);
    entry.Param = "0";
    entry.Label = id;
    entry.Name = std::move(id);
    return entry;
}

Operations EnumerateOperations()
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    Operations result;
    if (TakesChanges(state.deviceManager.GetMasterDevice()) &&
        state.deviceManager.CheckDeviceLock(Core::DevicePtr(), true)) {
        if (state.selection.empty()) {
            const Core::DevicePtr master = state.deviceManager.GetMasterDevice();
            if (master && master->HasOperation(kCreateArray))
                result.push_back(MakeOperation(kCreateArray));
        } else {
            if (state.selection.size() == 1 && KnownDevice(state.selection.front()))
                result = EnumerateDeviceOperations();
            const int classes = ClassifySelection(false);
            if (classes & kAllUnassignedDrives)
                EnumerateDriveSelectionOperations(result);
            else if (classes & kAllArrays)
                AddDeleteSelectedArrays(result);
        }
    }
    VWDOPL_PRIVATE::LogOPLEvent({}, VWDOPL_PRIVATE::kOperationsEnumerated);
    return result;
}

std::vector<OperationGroup> EnumerateOperationGroups(const std::string& context, const Operations& operations)
{
    const auto& table = GetOPLState().groupTable;
    std::vector<OperationGroup> groups;
    for (const Operation& entry : operations) {
        const auto named = table.find({context, entry.Name});
        std::string name = named != table.end() ? named->second : std::string();
        if (name.empty())
            name = "Default Group";
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const OperationGroup& g) { return g.GroupName == name; });
        if (group == groups.end()) {
            groups.push_back(OperationGroup{name, {}});
            group = groups.end() - 1;
        }
        group->OperationList.push_back(entry);
    }
    return groups;
}

int ClassifySelection(bool useOperationDevices)
{
    const VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    const std::vector<std::string>& ids = useOperationDevices ? state.operationDevices : state.selection;
    std::size_t unassigned = 0;
    std::size_t arrays = 0;
    for (const std::string& id : ids) {
        const Core::DevicePtr device = KnownDevice(id);
        if (!device)
            continue;
        if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") &&
            device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"))
            ++unassigned;
        else if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
            ++arrays;
    }
    // Counted against the selection also when the operation devices were
    // walked: a stale operation-device list then fits no class.
    const std::size_t selected = state.selection.size();
    int classes = 0;
    if (unassigned > 0 && unassigned == selected)
        classes |= kAllUnassignedDrives;
    if (arrays > 0 && arrays == selected)
        classes |= kAllArrays;
    return classes;
}

Operations EnumerateDeviceOperations()
{
    Operations result;
    const VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    if (state.selection.empty())
        return result;
    const std::string id = state.selection.front();
    const std::string typeName = VWDOPL_PRIVATE::GetDeviceTypeName(id);
    if (typeName == "TypeOrrinArrayController") {
        // The controller-cache pseudo-device has a list of its own.
        if (IsControllerCacheId(id))
            VWDOPL_PRIVATE::EnumerateControllerCacheOperations(result);
        else
            BuildControllerOperationList(result);
        return result;
    }
    if (typeName == "TypeCacheManager") {
        VWDOPL_PRIVATE::EnumerateCacheManagerOperations(result);
        return result;
    }
    if (typeName == "TypeLogicalArray") {
        AppendDeviceOperations(id, result);
        return result;
    }

    const Core::DevicePtr device = KnownDevice(id);
    if (!device)
        return result;
    const bool cacheArray = device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
    const bool cacheVolume =
        device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");
    // The encryption manager is the controller under another id: what the
    // controller's own list leaves out stays out here too.
    const bool encryptionManager = typeName == "TypeEncryptionManager";
    WalkOfferedOperations(device, [&](const Core::DeviceOperationPtr& operation) {
        std::string name = operation->GetName();
        if (VWDOPL_PRIVATE::IsExcludedFromDeviceList(name, typeName) ||
            (encryptionManager && VWDOPL_PRIVATE::IsExcludedFromControllerList(name)))
            return;
        // Caching devices are deleted through pages of their own.
        if (name == kDeleteArray && cacheArray)
            name = "OPERATION_WRITE_DELETE_CACHING_ARRAY";
        else if (name == "OPERATION_WRITE_DELETE_LOGICAL_DRIVE" && cacheVolume)
            name = "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE";
        result.push_back(MakeOperation(name));
    });
    return result;
}

void BuildControllerOperationList(Operations& operations)
{
    const VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    if (state.selection.size() != 1)
        return;
    const Core::DevicePtr controller = KnownDevice(state.selection.front());
    if (!controller)
        return;

    // Setting every port at once is worth offering only when some port has a
    // mode to choose; it comes first.
    if (controller->HasOperation(kPortMode) && MostPortModeChoices(controller) > 1)
        operations.push_back(MakeOperation("OPERATION_WRITE_SET_ALL_PORTS_MODE"));

    WalkOfferedOperations(controller, [&](const Core::DeviceOperationPtr& operation) {
        const std::string name = operation->GetName();
        if (VWDOPL_PRIVATE::IsExcludedFromControllerList(name))
            return;
        if (name == "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS") {
            if (HasControllerParameters(controller, name))
                operations.push_back(MakeOperation(name));
        } else if (name == "OPERATION_WRITE_SET_HBA_MODE") {
            if (controller->HasAttribute("ATTR_NAME_CONTROLLER_MODE")) {
                for (const std::string& entry : VWDOPL_PRIVATE::ControllerModeSwitches(ModeStateOf(*controller)))
                    operations.push_back(MakeOperation(entry));
            }
        } else {
            operations.push_back(MakeOperation(name));
        }
    });

    if (controller->HasOperation("OPERATION_WRITE_DEVICE_BLINK") && GetIdentifiableDriveKinds(controller) != 0)
        operations.push_back(MakeOperation("OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS"));
}

void AppendDeviceOperations(std::string id, Operations& operations)
{
    const Core::DevicePtr device = KnownDevice(id);
    if (!device)
        return;
    WalkOfferedOperations(device, [&](const Core::DeviceOperationPtr& operation) {
        const std::string name = operation->GetName();
        if (VWDOPL_PRIVATE::IsExcludedFromArrayList(name))
            return;
        if (name == "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION") {
            // Offered as the switch away from the current path.
            const bool accelerated = device->HasAttributeWithValue("ATTR_NAME_ACCELERATION_MODE",
                                                                   "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH");
            operations.push_back(MakeOperation(accelerated ? "OPERATION_WRITE_DISABLE_QS_SSD_ORRIN_PATH"
                                                           : "OPERATION_WRITE_ENABLE_QS_SSD_ORRIN_PATH"));
        } else {
            operations.push_back(MakeOperation(name));
        }
    });
}

void AddDeleteSelectedArrays(Operations& operations)
{
    if (GetOPLState().selection.size() > 1 && EverySelectedOffersDeleteArray())
        operations.push_back(MakeOperation(kDeleteSelectedArrays));
}

OperationPage BuildDeleteSelectedArraysPage(const std::string& id)
{
    OperationPage page = MakeOperationPage(id);
    if (id != kDeleteSelectedArrays)
        return page;
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    if (!state.selection.empty() && EverySelectedOffersDeleteArray()) {
        page->Notes = {OperationMessage("CONFIRM", "STR_WARNING_DELETE_ARRAY")};
        // Deleting is the one choice that is not the default.
        page->Buttons = {OperationButton("STR_YES", 0, "Execute", id), OperationButton("STR_NO", 1, "Dismiss")};
        page->DisplayType = "POPUP";
        state.currentPage = page;
    } else {
        page->Notes = {OperationMessage("ERROR", "STR_ERROR_ARRAY_DELETE_ALL")};
        page->Buttons = {OperationButton("STR_CANCEL", 0, "Dismiss")};
    }
    return page;
}

} // namespace VWDOPL
