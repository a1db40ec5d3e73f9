// The service's side of the service manager: the dispatcher that runs the
// service's main function and turns signals into control-handler calls,
// and the status the service reports.
#include "platform/ServiceProcess.h"
#include "platform/ServiceStatusFile.h"
#include "platform/Services.h"
#include "platform/WinErrors.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace win {

namespace {

// The dispatcher's one service; there is at most one dispatcher per process.
struct DispatchedService {
    std::mutex mutex;
    std::string name;
    LPHANDLER_FUNCTION handler = nullptr;
    Platform::ServiceStatusFile statusFile;
    Platform::ServiceStatusRecord record;
};

std::mutex dispatcherMutex;
DispatchedService* dispatched = nullptr;

// The status handle names the dispatched service; there is only one.
SERVICE_STATUS_HANDLE const kStatusHandle = reinterpret_cast<SERVICE_STATUS_HANDLE>(0x5E5);

// How often the dispatcher looks whether the main function has returned.
constexpr long kSignalWaitNanoseconds = 50 * 1000 * 1000;

sigset_t ControlSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, Platform::ServiceControlSignal());
    return signals;
}

DWORD ControlOf(const siginfo_t& info)
{
    if (info.si_signo == SIGTERM)
        return SERVICE_CONTROL_STOP;
    return static_cast<DWORD>(info.si_value.sival_int);
}

void HandleControl(DispatchedService& service, DWORD control)
{
    LPHANDLER_FUNCTION handler = nullptr;
    {
        std::lock_guard<std::mutex> lock(service.mutex);
        handler = service.handler;
    }
    // Without a handler yet the control is only acknowledged.
    if (handler != nullptr)
        handler(control);
    std::lock_guard<std::mutex> lock(service.mutex);
    ++service.record.controlsHandled;
    service.statusFile.Write(service.record);
}

} // namespace

BOOL StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA* table)
{
    if (table == nullptr || table->lpServiceName == nullptr || table->lpServiceProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Platform::StartedByServiceManager()) {
        SetLastError(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
        return FALSE;
    }
    DispatchedService service;
    service.name = table->lpServiceName;
    if (!service.statusFile.Open(service.name)) {
        SetLastError(errno == EAGAIN ? ERROR_SERVICE_ALREADY_RUNNING : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Blocked before the status file says where to send controls, and before
    // the main function's thread starts: the controls are taken only where
    // this thread waits for them.
    const sigset_t signals = ControlSignals();
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &signals, &previous);
    service.record.processId = static_cast<int>(::getpid());
    service.record.status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    service.record.status.dwCurrentState = SERVICE_START_PENDING;
    service.statusFile.Write(service.record);
    {
        std::lock_guard<std::mutex> lock(dispatcherMutex);
        if (dispatched != nullptr) {
            ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
            return FALSE;
        }
        dispatched = &service;
    }
    std::atomic<bool> mainReturned{false};
    std::string argument0 = service.name;
    LPSERVICE_MAIN_FUNCTIONA serviceMain = table->lpServiceProc;
    std::thread mainThread([&] {
        LPSTR arguments[] = {argument0.data(), nullptr};
        serviceMain(1, arguments);
        mainReturned = true;
    });
    const timespec interval{0, kSignalWaitNanoseconds};
    while (!mainReturned) {
        siginfo_t info{};
        if (::sigtimedwait(&signals, &info, &interval) > 0)
            HandleControl(service, ControlOf(info));
    }
    mainThread.join();
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    {
        std::lock_guard<std::mutex> lock(dispatcherMutex);
        dispatched = nullptr;
    }
    service.statusFile.Close();
    return TRUE;
}

SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerA(LPCSTR serviceName, LPHANDLER_FUNCTION handler)
{
    std::lock_guard<std::mutex> lock(dispatcherMutex);
    if (dispatched == nullptr || serviceName == nullptr || dispatched->name != serviceName) {
        SetLastError(ERROR_SERVICE_NOT_IN_EXE);
        return nullptr;
    }
    if (handler == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> serviceLock(dispatched->mutex);
    dispatched->handler = handler;
    return kStatusHandle;
}

BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, SERVICE_STATUS* status)
{
    std::lock_guard<std::mutex> lock(dispatcherMutex);
    if (dispatched == nullptr || handle != kStatusHandle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (status == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> serviceLock(dispatched->mutex);
    dispatched->record.status = *status;
    if (!dispatched->statusFile.Write(dispatched->record)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    return TRUE;
}

} // namespace win
