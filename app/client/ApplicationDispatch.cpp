/*
 * Routes application, REST and RPC calls to whichever function is installed for them. The setters
 * store into one shared record under a mutex; each call copies its function out under that mutex
 * and runs the copy after releasing it. Where none is installed, application and REST requests and
 * the REST base go to built-in functions, while an RPC method fails as not found. The calling
 * window's name lives in the same record.
 */
#include "app/client/ApplicationDispatch.h"

#include "app/client/ApplicationRequests.h"
#include "app/client/RestResources.h"
#include "common/SecureZero.h"

#include <mutex>

namespace VWDCLIENT_PRIVATE {

namespace {

std::mutex& DispatchersMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
// Made on first use: the layer above installs its method dispatcher while
// the process's static objects are being built.
struct Installed {
    ApplicationDispatcher application;
    RestDispatcher rest;
    RestBaseRecorder restBase;
    RpcMethodDispatcher rpcMethod;
    std::string callingWindow;
};
Installed& Dispatchers()
{
    // Never deleted, so requests still running at process exit find their dispatchers intact.
    static auto* installed = new Installed;
    return *installed;
}

template <class Function>
Function Current(const Function& installed)
{
    // The result is copied before the lock is released. Calling through the copy lets a dispatcher
    // use CallingWindow or a setter, which would otherwise lock the same non-recursive mutex
    // twice, and a replacement made meanwhile does not disturb a running call.
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    return installed;
}

} // namespace

void SetApplicationDispatcher(ApplicationDispatcher dispatcher)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    Dispatchers().application = std::move(dispatcher);
}

void SetRestDispatcher(RestDispatcher dispatcher)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    Dispatchers().rest = std::move(dispatcher);
}

CommandParameter::~CommandParameter()
{
    // Having this destructor leaves the struct without an implicit move constructor, so a growing
    // vector copies each value and wipes the old one here. The name is not wiped.
    Common::SecureClear(value);
}

int CallApplicationDispatcher(HttpRequest& request, const std::string& path, const std::string& headerParameters,
                              const std::string& parameters, HTTPOutputAcceptor& output)
{
    const ApplicationDispatcher dispatcher = Current(Dispatchers().application);
    // An empty function tests false, whether nothing was ever installed or nullptr was set.
    return dispatcher ? dispatcher(request, path, headerParameters, parameters, output)
                      : DispatchApplicationRequest(request, path, headerParameters, parameters, output);
}

int CallRestDispatcher(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output)
{
    const RestDispatcher dispatcher = Current(Dispatchers().rest);
    return dispatcher ? dispatcher(request, path, output) : DispatchRestRequest(request, path, output);
}

void SetRpcMethodDispatcher(RpcMethodDispatcher dispatcher)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    Dispatchers().rpcMethod = std::move(dispatcher);
}

bool CallRpcMethod(const std::string& method, const CommandParameters& parameters, const std::string& answerKey,
                   std::string& error, VWDCOMMON::JSONObject& answer, Common::OutputStream& raw, bool& exitFlag)
{
    const RpcMethodDispatcher dispatcher = Current(Dispatchers().rpcMethod);
    if (dispatcher)
        return dispatcher(method, parameters, answerKey, error, answer, raw, exitFlag);
    // The answer and the raw stream stay untouched, so CallRpc sees that nothing was written and
    // puts this error into its JSON answer.
    error = "STR_ERROR_COMMAND_NOT_FOUND";
    exitFlag = false;
    return false;
}

void SetRestBaseRecorder(RestBaseRecorder recorder)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    Dispatchers().restBase = std::move(recorder);
}

void RecordRestBase(const std::string& host)
{
    const RestBaseRecorder recorder = Current(Dispatchers().restBase);
    if (recorder)
        recorder(host);
    else
        ARVORIS::RecordRestBaseFromHost(host);
}

void SetCallingWindow(const std::string& window)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    Dispatchers().callingWindow = window;
}

std::string CallingWindow()
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    // The copy is made under the lock, so a window set afterwards cannot change the text the
    // caller is reading.
    return Dispatchers().callingWindow;
}

Common::Synchronization::ProcessMutex& ApplicationMutex()
{
    // Created on the first call and never deleted, so servers can use it during static
    // construction and until the process ends.
    static auto* mutex = new Common::Synchronization::ProcessMutex;
    return *mutex;
}

Common::Synchronization::ProcessMutex& DateMutex()
{
    static auto* mutex = new Common::Synchronization::ProcessMutex;
    return *mutex;
}

} // namespace VWDCLIENT_PRIVATE
