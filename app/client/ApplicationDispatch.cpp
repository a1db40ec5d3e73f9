#include "app/client/ApplicationDispatch.h"

#include "app/client/ApplicationRequests.h"
#include "app/client/RestResources.h"

#include <mutex>

namespace VWDCLIENT_PRIVATE {

namespace {

std::mutex& DispatchersMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
ApplicationDispatcher applicationDispatcher;
RestDispatcher restDispatcher;
RestBaseRecorder restBaseRecorder;
RpcMethodDispatcher rpcMethodDispatcher;

template <class Function>
Function Current(const Function& installed)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    return installed;
}

} // namespace

void SetApplicationDispatcher(ApplicationDispatcher dispatcher)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    applicationDispatcher = std::move(dispatcher);
}

void SetRestDispatcher(RestDispatcher dispatcher)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    restDispatcher = std::move(dispatcher);
}

int CallApplicationDispatcher(HttpRequest& request, const std::string& path, const std::string& headerParameters,
                              const std::string& parameters, HTTPOutputAcceptor& output)
{
    const ApplicationDispatcher dispatcher = Current(applicationDispatcher);
    return dispatcher ? dispatcher(request, path, headerParameters, parameters, output)
                      : DispatchApplicationRequest(request, path, headerParameters, parameters, output);
}

int CallRestDispatcher(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output)
{
    const RestDispatcher dispatcher = Current(restDispatcher);
    return dispatcher ? dispatcher(request, path, output) : DispatchRestRequest(request, path, output);
}

void SetRpcMethodDispatcher(RpcMethodDispatcher dispatcher)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    rpcMethodDispatcher = std::move(dispatcher);
}

bool CallRpcMethod(const std::string& method, const CommandParameters& parameters, const std::string& answerKey,
                   std::string& error, VWDCOMMON::JSONObject& answer, Common::OutputStream& raw, bool& exitFlag)
{
    const RpcMethodDispatcher dispatcher = Current(rpcMethodDispatcher);
    if (dispatcher)
        return dispatcher(method, parameters, answerKey, error, answer, raw, exitFlag);
    error = "STR_ERROR_COMMAND_NOT_FOUND";
    exitFlag = false;
    return false;
}

void SetRestBaseRecorder(RestBaseRecorder recorder)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    restBaseRecorder = std::move(recorder);
}

void RecordRestBase(const std::string& host)
{
    const RestBaseRecorder recorder = Current(restBaseRecorder);
    if (recorder)
        recorder(host);
    else
        ARVORIS::RecordRestBaseFromHost(host);
}

Common::Synchronization::ProcessMutex& ApplicationMutex()
{
    static auto* mutex = new Common::Synchronization::ProcessMutex;
    return *mutex;
}

Common::Synchronization::ProcessMutex& DateMutex()
{
    static auto* mutex = new Common::Synchronization::ProcessMutex;
    return *mutex;
}

} // namespace VWDCLIENT_PRIVATE
