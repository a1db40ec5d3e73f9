#include "app/webui/RpcMethodDispatcher.h"

#include "app/client/ClientSettings.h"
#include "app/client/LibLog.h"
#include "app/webui/RpcMethods.h"

namespace VWDCLIENT_PRIVATE {

namespace {

bool Matches(const RpcMethodRow& row, const std::string& method)
{
    if (row.prefix)
        return method.compare(0, std::string(row.name).size(), row.name) == 0;
    return method == row.name || (row.otherName != nullptr && method == row.otherName);
}

// What another window may still call while one window owns the interface:
// the claim itself, and the texts it needs to say that the interface is
// taken.
bool IsOpenToEveryWindow(const std::string& method)
{
    return method == "StartApplication" || method == "GetStringMap";
}

// The interface has one window: once one has claimed it, another window
// (or a caller naming none) changes nothing, neither the selection nor the
// open operation page.
bool IsOtherWindowsCall(const std::string& method)
{
    const RpcSession& session = Session();
    return !session.open && !Settings().ignoreSessionState && CallingWindow() != session.owner &&
           !IsOpenToEveryWindow(method);
}

} // namespace

RpcSession& Session()
{
    static auto* session = new RpcSession;
    return *session;
}

std::atomic<bool>& ReportBusy()
{
    static auto* busy = new std::atomic<bool>(false);
    return *busy;
}

Common::OutputStreamToBuffer& CliOutputBuffer()
{
    static auto* buffer = new Common::OutputStreamToBuffer;
    return *buffer;
}

const std::string& RpcCall::Parameter(std::size_t k) const
{
    static const std::string none;
    return k >= 1 && k <= parameters.size() ? parameters[k - 1].value : none;
}

std::vector<std::string> ParameterRange(const RpcCall& call, std::size_t first, std::size_t last)
{
    std::vector<std::string> values;
    for (std::size_t k = first; k <= last && k <= call.Count(); ++k)
        values.push_back(call.Parameter(k));
    return values;
}

bool DispatchRpcMethod(const std::string& method, const CommandParameters& parameters, const std::string& answerKey,
                       std::string& error, VWDCOMMON::JSONObject& answer, Common::OutputStream& raw, bool& exitFlag)
{
    error.clear();
    exitFlag = false;
    LibLog("Client: %s", method.c_str());
    if (IsOtherWindowsCall(method)) {
        error = "STR_UI_SESSION_IN_USE";
        return false;
    }
    RpcCall call{method, parameters, answerKey, error, answer, raw, exitFlag};
    std::size_t count = 0;
    const RpcMethodRow* table = RpcMethodTable(count);
    for (std::size_t i = 0; i < count; ++i)
        if (Matches(table[i], method))
            return table[i].run(call);
    error = "STR_ERROR_COMMAND_NOT_FOUND";
    return false;
}

void ReportJobFinished()
{
    ReportBusy() = false;
}

void InstallRpcMethodDispatcher()
{
    SetRpcMethodDispatcher(DispatchRpcMethod);
}

void ResetRpcDispatcherForTests()
{
    Session() = RpcSession();
    SetCallingWindow("");
    ReportBusy() = false;
    CliOutputBuffer().ClearChunks();
}

bool IsReportBusy()
{
    return ReportBusy();
}

} // namespace VWDCLIENT_PRIVATE
