#include "app/client/ApplicationDispatch.h"

#include <mutex>

namespace VWDCLIENT_PRIVATE {

namespace {

constexpr int kNotFound = 401;

std::mutex& DispatchersMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
ApplicationDispatcher applicationDispatcher;
RestDispatcher restDispatcher;
RestBaseRecorder restBaseRecorder;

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

int DispatchApplicationRequest(HttpRequest& request, const std::string& path, const std::string& headerParameters,
                               const std::string& parameters, HTTPOutputAcceptor& output)
{
    ApplicationDispatcher dispatcher;
    {
        std::lock_guard<std::mutex> lock(DispatchersMutex());
        dispatcher = applicationDispatcher;
    }
    return dispatcher ? dispatcher(request, path, headerParameters, parameters, output) : kNotFound;
}

int DispatchRestRequest(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output)
{
    RestDispatcher dispatcher;
    {
        std::lock_guard<std::mutex> lock(DispatchersMutex());
        dispatcher = restDispatcher;
    }
    return dispatcher ? dispatcher(request, path, output) : kNotFound;
}

void SetRestBaseRecorder(RestBaseRecorder recorder)
{
    std::lock_guard<std::mutex> lock(DispatchersMutex());
    restBaseRecorder = std::move(recorder);
}

void RecordRestBase(const std::string& host)
{
    RestBaseRecorder recorder;
    {
        std::lock_guard<std::mutex> lock(DispatchersMutex());
        recorder = restBaseRecorder;
    }
    if (recorder)
        recorder(host);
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
