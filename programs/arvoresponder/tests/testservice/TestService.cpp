// A stand-in service for the responder's tests (the web server that
// "-pqd" restarts): run by the service manager as
//   vw-testservice <service name> <record file>
// it appends "start" to the record file once it runs and "stop" when it is
// stopped.
#include "platform/Services.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

namespace {

std::string serviceName;
std::string recordFile;
win::SERVICE_STATUS_HANDLE statusHandle = nullptr;
std::mutex mutex;
std::condition_variable stopped;
bool stopRequested = false;

void Report(win::DWORD state)
{
    win::SERVICE_STATUS status{};
    status.dwServiceType = win::SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = win::SERVICE_ACCEPT_STOP;
    status.dwWaitHint = state == win::SERVICE_STOP_PENDING ? 100 : 0;
    win::SetServiceStatus(statusHandle, &status);
}

void Record(const char* line)
{
    std::ofstream(recordFile, std::ios::app) << line << "\n";
}

void Handler(win::DWORD control)
{
    if (control != win::SERVICE_CONTROL_STOP)
        return;
    Report(win::SERVICE_STOP_PENDING);
    std::lock_guard<std::mutex> lock(mutex);
    stopRequested = true;
    stopped.notify_all();
}

void ServiceMain(win::DWORD, win::LPSTR*)
{
    statusHandle = win::RegisterServiceCtrlHandlerA(serviceName.c_str(), &Handler);
    if (statusHandle == nullptr)
        return;
    Record("start");
    Report(win::SERVICE_RUNNING);
    {
        std::unique_lock<std::mutex> lock(mutex);
        stopped.wait(lock, [] { return stopRequested; });
    }
    Record("stop");
    Report(win::SERVICE_STOPPED);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    serviceName = argv[1];
    recordFile = argv[2];
    const win::SERVICE_TABLE_ENTRYA table[] = {{serviceName.data(), &ServiceMain}, {nullptr, nullptr}};
    return win::StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
