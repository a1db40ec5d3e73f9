#include "app/webui/OperationLayer.h"

#include "app/client/ClientInterface.h"
#include "app/client/LibLog.h"
#include "app/client/StartupHooks.h"
#include "app/startup/HostInformation.h"
#include "app/startup/LibraryStartup.h"
#include "app/webui/CachePseudoDevices.h"
#include "app/webui/DeviceEnumerators.h"
#include "app/webui/DeviceTypeNames.h"
#include "app/webui/DriveEnumerations.h"
#include "app/webui/DriveFilters.h"
#include "app/webui/DriveViews.h"
#include "app/webui/EncryptionDashboard.h"
#include "app/webui/LogicalDriveSortLists.h"
#include "app/webui/OPLEvents.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHints.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "common/Log.h"
#include "common/OutputStreamToConsole.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>

namespace VWDOPL {

namespace {

using VWDOPL_PRIVATE::_OPLDeviceManager;
using VWDOPL_PRIVATE::GetOPLState;

using Enumerator = void (*)(std::vector<std::string>&);

struct EnumeratorRow {
    const char* typeName;
    Enumerator enumerate;
};

// The type names whose devices can be listed, in the order they are compared;
// every other name lists nothing.
constexpr EnumeratorRow kEnumerators[] = {
    {"TypeOrrinArrayController", VWDOPL_PRIVATE::EnumerateControllers},
    {"TypeHostBusAdapter", VWDOPL_PRIVATE::EnumerateHostBusAdapters},
    {"TypeLogicalArray", VWDOPL_PRIVATE::EnumerateArrays},
    {"TypeUnassignedDrive", VWDOPL_PRIVATE::EnumerateUnassignedDrives},
    {"TypeAssignedDrive", VWDOPL_PRIVATE::EnumerateAssignedDrives},
    {"TypeConfiguredDrive", VWDOPL_PRIVATE::EnumerateConfiguredDrives},
    {"TypePhysicalDrive", VWDOPL_PRIVATE::EnumeratePhysicalDrives},
    {"TypePhysicalDevices", VWDOPL_PRIVATE::EnumeratePhysicalDevices},
    {"TypeLogicalDrive", VWDOPL_PRIVATE::EnumerateLogicalDrives},
    {"TypeLogicalDrivePartition", VWDOPL_PRIVATE::EnumerateLogicalDrivePartitions},
    {"TypeCacheManager", VWDOPL_PRIVATE::EnumerateCacheManagers},
    {"TypeCache", VWDOPL_PRIVATE::EnumerateCacheDevices},
    {"TypeStorageEnclosure", VWDOPL_PRIVATE::EnumerateStorageEnclosures},
    {"TypePort", VWDOPL_PRIVATE::EnumeratePorts},
    {"TypeTapeDrive", VWDOPL_PRIVATE::EnumerateTapeDrives},
    {"TypeOrrinCacheArray", VWDOPL_PRIVATE::EnumerateCachingArrays},
    {"TypeSolidStateDevice", VWDOPL_PRIVATE::EnumerateSolidStateDevices},
    {"TypeEncryptionManager", VWDOPL::EnumerateEncryptionManagers},
};

using SortListBuilder = void (*)(FilterInfo&);

struct SortListRow {
    const char* typeName;
    SortListBuilder build;
};

// The type names with sort lists of their own, in the order they are
// compared; every other name answers the empty filter.
constexpr SortListRow kSortListBuilders[] = {
    {"TypeUnassignedDrive", VWDOPL_PRIVATE::GetUnassignedDriveSortLists},
    {"TypeAssignedDrive", VWDOPL_PRIVATE::GetAssignedDriveSortLists},
    {"TypeConfiguredDrive", VWDOPL_PRIVATE::GetConfiguredDriveSortLists},
    {"TypeLogicalArray", VWDOPL_PRIVATE::GetArraySortLists},
    {"TypePhysicalDevices", VWDOPL_PRIVATE::GetPhysicalDeviceSortLists},
    {"TypeLogicalDrive", VWDOPL_PRIVATE::GetLogicalDriveSortLists},
    {"TypeCache", VWDOPL_PRIVATE::GetCacheSortLists},
};

// The device of the id that the device manager knows, else the first one in
// its tree with that unique id.
Core::DevicePtr FindDevice(const std::string& id)
{
    _OPLDeviceManager& manager = GetOPLState().deviceManager;
    if (Core::DevicePtr device = manager.GetDevice(id))
        return device;
    const Core::DevicePtr root = manager.GetRootDevice();
    if (!root)
        return Core::DevicePtr();
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", id));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Installed when the layer is loaded, so that the library's Initialize and
// Uninitialize reach it.
const bool kHooksInstalled = (InstallStartupHooks(), true);

} // namespace

std::vector<std::string> EnumerateAvailableDeviceTypes()
{
    std::vector<DeviceTypeName> listed;
    for (const DeviceTypeName& type : DeviceTypeNames()) {
        if (type.listed != 0)
            listed.push_back(type);
    }
    std::sort(listed.begin(), listed.end(),
              [](const DeviceTypeName& a, const DeviceTypeName& b) { return a.listed < b.listed; });
    std::vector<std::string> names;
    for (const DeviceTypeName& type : listed)
        names.push_back(type.name);
    return names;
}

std::vector<std::string> EnumerateDevices(const std::string& typeName)
{
    GetOPLState().deviceManager.ReenumerateSelectedRoot(typeName);
    std::vector<std::string> ids;
    for (const EnumeratorRow& row : kEnumerators) {
        if (typeName == row.typeName) {
            row.enumerate(ids);
            break;
        }
    }
    VWDOPL_PRIVATE::LogOPLEvent({}, VWDOPL_PRIVATE::kDevicesEnumerated);
    return ids;
}

bool SelectDevice(const std::string& id)
{
    return GetOPLState().deviceManager.SelectDevice(id);
}

bool SelectDevices(const std::vector<std::string>& ids)
{
    return GetOPLState().deviceManager.SelectDevices(ids);
}

void ClearDeviceSelection(bool master)
{
    if (master)
        GetOPLState().deviceManager.Reset();
    else
        GetOPLState().deviceManager.ClearSelection();
}

FilterInfo GetDeviceSortLists(const std::string& typeName)
{
    FilterInfo filter;
    filter.Name = "EMPTY_FILTER";
    for (const SortListRow& row : kSortListBuilders) {
        if (typeName == row.typeName) {
            row.build(filter);
            break;
        }
    }
    VWDOPL_PRIVATE::LogOPLEvent({}, VWDOPL_PRIVATE::kFilterInfoRequested);
    return filter;
}

std::vector<std::string> EnumerateAllowedDeviceTasks(const std::string& id)
{
    std::vector<std::string> tasks;
    if (VWDOPL_PRIVATE::GetDeviceTypeName(id) == "TypeOrrinArrayController" &&
        GetOPLState().deviceManager.CheckDeviceLock(FindDevice(id), false))
        tasks.push_back("OPLTaskConfiguration");
    tasks.push_back("OPLTaskDiagnostics");
    return tasks;
}

std::vector<std::pair<std::string, std::string>> GetVariables()
{
    const Core::DevicePtr root = GetOPLState().deviceManager.GetRootDevice();
    return {
        {"BuildType", "Release"},
        {"Personality", "QS"},
        {"OperationMode", GetOPLState().offline ? "Offline" : "Online"},
        {"Version", GetLibraryVersionText()},
        {"DAVADODVersion", root ? root->GetValueFor("ATTR_NAME_ZORVMOD_VERSION") : std::string()},
        {"SystemName", VWDCOMMON::GetComputerDnsName()},
        {"OSVersion", VWDCOMMON::GetOSVersion()},
        {"OSName", VWDCOMMON::GetOSName()},
        {"ApplicationTitle", "QSN Volume Warden"},
        {"OrrinCachingSupport", "YES"},
        {"EncryptionSupport", "YES"},
        {"DiagnosticsSupport", "YES"},
        {"SASZoningSupport", "YES"},
        {"PerformanceAnalysisSupport", "YES"},
        {"SanitizeSupport", "YES"},
    };
}

void RegisterOPLOperations(const std::string& applicationName, bool consoleLog, bool offline, bool rescan)
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    if (state.registered)
        return;
    state.registered = true;
    state.consoleLog = consoleLog;
    if (consoleLog)
        Common::AddLogSink(Common::LogLevel::ConsoleMask,
                           Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole));
    VWDCLIENT_PRIVATE::LibLog("OPL: Register Operations");
    state.offline = offline;
    if (applicationName == "arvo" || applicationName == "arvocli")
        VWDCOMMON::EnableConfigurationOperations();
    if (applicationName == "arvocli")
        VWDCOMMON::EnableDiagnosticOperations();
    VWDCOMMON::EnableDiscoveryOperations();
    if (offline) {
        VWDCLIENT_PRIVATE::LibLog("OPL: Register Offline Operations");
        VWDCOMMON::EnableOfflineOperations();
    }
    BuildOperationHintRegistry();
    state.deviceManager.RegisterSupportedControllers(rescan);
}

void ShutdownOPL()
{
    VWDOPL_PRIVATE::OPLState& state = GetOPLState();
    if (state.ledManager.IsActive())
        state.ledManager.SwitchOffLeds(true);
    if (state.consoleLog)
        Common::ClearLogSinks();
}

void InstallStartupHooks()
{
    VWDCLIENT_PRIVATE::StartupHooks& hooks = VWDCLIENT_PRIVATE::GetStartupHooks();
    hooks.registerOPLOperations = RegisterOPLOperations;
    hooks.shutdownOPL = ShutdownOPL;
    VWDCLIENT_PRIVATE::InstallRpcMethodDispatcher();
}

} // namespace VWDOPL

namespace VWDOPL_PRIVATE {

std::string GetDeviceTypeName(const std::string& id)
{
    const Core::DevicePtr device = VWDOPL::FindDevice(id);
    if (!device)
        return std::string();
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
        if (id.size() >= 4 && VWDOPL::EndsWith(id, ":CM"))
            return "TypeCacheManager";
        if (id.size() >= 4 && VWDOPL::EndsWith(id, ":EM"))
            return "TypeEncryptionManager";
        return "TypeOrrinArrayController";
    }
    if (type == "ATTR_VALUE_TYPE_HBA")
        return "TypeHostBusAdapter";
    if (type == "ATTR_VALUE_TYPE_ARRAY")
        return device->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")
                   ? "TypeOrrinCacheArray"
                   : "TypeLogicalArray";
    if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        return device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE")
                   ? "TypeOrrinCache"
                   : "TypeLogicalDrive";
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")
        return device->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")
                   ? "TypeUnassignedDrive"
                   : "TypeAssignedDrive";
    if (type == "ATTR_VALUE_TYPE_PORT")
        return "TypePort";
    return type;
}

} // namespace VWDOPL_PRIVATE
