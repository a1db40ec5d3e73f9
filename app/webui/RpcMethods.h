#pragma once
// The rows of the RPC method table, and the dispatcher state they share.
#include "app/webui/RpcMethodDispatcher.h"

#include "common/OutputStreamToBuffer.h"

#include <atomic>
#include <string>
#include <vector>

namespace VWDCLIENT_PRIVATE {

// The session one browser window owns: `claimed` until validated, `open`
// to any window name after start and after ExitApplication.
struct RpcSession {
    bool claimed = false;
    bool open = true;
    std::string owner;
};
RpcSession& Session();
std::atomic<bool>& ReportBusy();
// Receives the command-line executor's output during one turn.
Common::OutputStreamToBuffer& CliOutputBuffer();

inline constexpr const char* kInvalidParameters = "STR_ERROR_INVALID_PARAMS";
// A request names a device that cannot be selected (gone, or never seen).
inline constexpr const char* kDeviceGone = "STR_ERROR_DEVICE_NO_LONGER_VALID";

// The answer's value forms: a quoted text and a bare true or false. A text
// with every byte escaped (command-line output and prompts) goes straight
// into the answer with RpcCall::ByteEscapedMember.
inline VWDCOMMON::JSONConstant Quoted(const std::string& text)
{
    return VWDCOMMON::JSONConstant(text, true, false);
}
inline VWDCOMMON::JSONConstant Bare(bool flag)
{
    return VWDCOMMON::JSONConstant(flag ? "true" : "false", false, false);
}

// The values of parameters first to last (counted from 1).
std::vector<std::string> ParameterRange(const RpcCall& call, std::size_t first, std::size_t last);

bool ExitApplication(RpcCall& call);
bool StartApplication(RpcCall& call);
bool ValidateSession(RpcCall& call);
bool GetVariables(RpcCall& call);
bool EnumerateAvailableDeviceTypes(RpcCall& call);
bool GetStringMap(RpcCall& call);
bool EnumerateDevices(RpcCall& call);
bool GetDeviceSortLists(RpcCall& call);
bool GetOperationDetails(RpcCall& call);
bool ExecuteOperation(RpcCall& call);
bool EnumerateOperations(RpcCall& call);
bool GetDeviceDetails(RpcCall& call);
bool GetControllerActivities(RpcCall& call);
bool SelectDevice(RpcCall& call);
bool SelectBaseDevice(RpcCall& call);
bool ClearMasterDeviceSelection(RpcCall& call);
bool ClearDeviceSelection(RpcCall& call);
bool EnumerateCombineOperations(RpcCall& call);
bool ExecuteCombineOperation(RpcCall& call);
bool CancelOperation(RpcCall& call);
bool CheckDiagReportGeneratorBusy(RpcCall& call);
bool BeginKDXReport(RpcCall& call);
bool BeginSSDReport(RpcCall& call);
bool GetReportGenerationStatus(RpcCall& call);
bool GetReportContentForDisplay(RpcCall& call);
bool GetRISEventLogs(RpcCall& call);
bool WriteReportZipRaw(RpcCall& call);
bool CancelReportGeneration(RpcCall& call);
bool EnumerateRemovableDevices(RpcCall& call);
bool WriteReportToRemovableDevice(RpcCall& call);
bool GetErrorReport(RpcCall& call);
bool BeginCLICommand(RpcCall& call);
bool ContinueCLICommand(RpcCall& call);
bool AbortCLICommand(RpcCall& call);
// The file the console's last file turn kept, raw; nothing when none.
bool WriteCliFileRaw(RpcCall& call);
bool EnumerateAllowedDeviceTasks(RpcCall& call);
bool GetEncryptionDashboard(RpcCall& call);

// The report's file name on a removable device: the trimmed second
// parameter when it is a plain file name, else "KDXReport.zip".
std::string RemovableReportFileName(const RpcCall& call);

} // namespace VWDCLIENT_PRIVATE
