// The browser's RPC methods in the order they are compared: the session,
// the device views and operations, the report generator, the command line.
#include "app/webui/RpcMethods.h"

#include <iterator>

namespace VWDCLIENT_PRIVATE {

namespace {

constexpr RpcMethodRow kRpcMethods[] = {
    {"ExitApplication", nullptr, false, ExitApplication},
    {"StartApplication", nullptr, false, StartApplication},
    {"ValidateSession", nullptr, false, ValidateSession},
    {"GetVariables", nullptr, false, GetVariables},
    {"EnumerateAvailableDeviceTypes", nullptr, false, EnumerateAvailableDeviceTypes},
    {"GetStringMap", nullptr, false, GetStringMap},
    {"EnumerateDevices", nullptr, false, EnumerateDevices},
    {"GetDeviceSortLists", nullptr, false, GetDeviceSortLists},
    {"GetOperationDetails", nullptr, false, GetOperationDetails},
    {"ExecuteOperation", nullptr, false, ExecuteOperation},
    {"EnumerateOperations", nullptr, false, EnumerateOperations},
    {"GetDeviceDetails", "RefreshDeviceDetails", false, GetDeviceDetails},
    {"GetControllerActivities", nullptr, false, GetControllerActivities},
    {"SelectDevice", nullptr, false, SelectDevice},
    {"SelectBaseDevice", nullptr, false, SelectBaseDevice},
    {"ClearMasterDeviceSelection", nullptr, false, ClearMasterDeviceSelection},
    {"ClearDeviceSelection", nullptr, false, ClearDeviceSelection},
    {"EnumerateCombineOperations", nullptr, false, EnumerateCombineOperations},
    {"ExecuteCombineOperation", nullptr, false, ExecuteCombineOperation},
    {"CancelOperation", nullptr, false, CancelOperation},
    {"CheckDiagReportGeneratorBusy", nullptr, false, CheckDiagReportGeneratorBusy},
    {"BeginKDXReport", nullptr, true, BeginKDXReport},
    {"BeginSSDReport", nullptr, true, BeginSSDReport},
    {"GetReportGenerationStatus", nullptr, false, GetReportGenerationStatus},
    {"GetReportContentForDisplay", nullptr, false, GetReportContentForDisplay},
    {"GetRISEventLogs", nullptr, false, GetRISEventLogs},
    {"KDXReport", "KDXSSDReport", false, WriteReportZipRaw},
    {"CancelReportGeneration", nullptr, false, CancelReportGeneration},
    {"EnumerateRemovableDevices", nullptr, false, EnumerateRemovableDevices},
    {"WriteReportToRemovableDevice", nullptr, false, WriteReportToRemovableDevice},
    {"GetErrorReport", nullptr, false, GetErrorReport},
    {"BeginCLICommand", nullptr, false, BeginCLICommand},
    {"ContinueCLICommand", nullptr, false, ContinueCLICommand},
    {"AbortCLICommand", nullptr, false, AbortCLICommand},
    {"CLIFile", nullptr, false, WriteCliFileRaw},
    {"EnumerateAllowedDeviceTasks", nullptr, false, EnumerateAllowedDeviceTasks},
    {"GetEncryptionDashboard", nullptr, false, GetEncryptionDashboard},
};

} // namespace

const RpcMethodRow* RpcMethodTable(std::size_t& count)
{
    count = std::size(kRpcMethods);
    return kRpcMethods;
}

} // namespace VWDCLIENT_PRIVATE
