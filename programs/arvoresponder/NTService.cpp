#include "programs/arvoresponder/NTService.h"

#include "app/client/PathHelpers.h"
#include "common/TextConversion.h"
#include "platform/EventLog.h"
#include "platform/Registry.h"
#include "platform/SystemServices.h"
#include "platform/WinErrors.h"
#include "programs/arvoresponder/ServiceMessages.h"

#include <cstdio>
#include <pthread.h>
#include <unistd.h>

namespace ARVORESPONDER {

namespace {

using namespace win;

// The one service object of the process, for the service manager's callbacks.
NTService* serviceInstance = nullptr;

constexpr const char* kEventSourcesKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";
constexpr DWORD kAllEventTypes = 7;
constexpr std::size_t kDebugLineBytes = 1024;

using ChangeServiceConfig2Function = BOOL (*)(SC_HANDLE, DWORD, LPVOID);

// The service manager's handles of one operation, closed at its end.
class ServiceHandles {
public:
    // Opens the manager, then the service; false when either fails.
    bool Open(const std::string& serviceName, DWORD access)
    {
        manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (manager != nullptr)
            service = OpenServiceA(manager, serviceName.c_str(), access);
        return service != nullptr;
    }
    ~ServiceHandles()
    {
        if (service != nullptr)
            CloseServiceHandle(service);
        if (manager != nullptr)
            CloseServiceHandle(manager);
    }
    SC_HANDLE manager = nullptr;
    SC_HANDLE service = nullptr;
};

bool SetDwordValue(HKEY key, const char* name, DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return RegSetValueExA(key, name, 0, REG_DWORD, bytes, sizeof bytes) == 0;
}

// Registers the program as the event source of that name; a key it made
// for a registration that failed is removed again.
bool RegisterEventSourceKey(const std::string& serviceName, const std::string& programPath)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    const std::string path = kEventSourcesKey + serviceName;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, &disposition) != 0)
        return false;
    const bool written =
        RegSetValueExA(key, "EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(programPath.c_str()),
                       static_cast<DWORD>(programPath.size() + 1)) == 0 &&
        SetDwordValue(key, "TypesSupported", kAllEventTypes);
    RegCloseKey(key);
    if (!written && disposition == REG_CREATED_NEW_KEY)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
    return written;
}

// The description is set through a run-time lookup, as where the call may
// be missing; without it the service simply has none.
void SetServiceDescription(SC_HANDLE service, const std::string& description)
{
    HMODULE advapi = GetModuleHandleA("advapi32.dll");
    if (advapi == nullptr)
        return;
    const auto change = reinterpret_cast<ChangeServiceConfig2Function>(GetProcAddress(advapi, "ChangeServiceConfig2A"));
    if (change == nullptr)
        return;
    SERVICE_DESCRIPTIONA text{const_cast<char*>(description.c_str())};
    change(service, SERVICE_CONFIG_DESCRIPTION, &text);
}

// The service's current state; false when it cannot be opened or queried.
bool QueryState(const std::string& serviceName, DWORD& state)
{
    ServiceHandles handles;
    SERVICE_STATUS status{};
    if (!handles.Open(serviceName, SERVICE_QUERY_STATUS) || !QueryServiceStatus(handles.service, &status))
        return false;
    state = status.dwCurrentState;
    return true;
}

unsigned long ThreadNumber()
{
    return static_cast<unsigned long>(::gettid());
}

} // namespace

NTService::NTService(const char* serviceName, const char* description, const char* dependencies)
    : serviceName_(serviceName), description_(description), dependencies_(dependencies)
{
    status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status_.dwCurrentState = SERVICE_STOPPED;
    status_.dwControlsAccepted = SERVICE_ACCEPT_STOP;
    SetEventMessageTable(ServiceMessages());
    serviceInstance = this;
}

NTService::~NTService()
{
    DebugMsg("NTService::~NTService()");
    if (eventSource_ != nullptr)
        DeregisterEventSource(eventSource_);
    if (serviceInstance == this)
        serviceInstance = nullptr;
}

void NTService::Run()
{
    DebugMsg("Entering NTService::Run()");
    while (running_) {
        DebugMsg("Sleeping...");
        Sleep(5000);
    }
    DebugMsg("Leaving NTService::Run()");
}

bool NTService::OnInit()
{
    DebugMsg("NTService::OnInit()");
    return true;
}

void NTService::OnStop()
{
    DebugMsg("NTService::OnStop()");
}

void NTService::OnInterrogate()
{
    DebugMsg("NTService::OnInterrogate()");
}

void NTService::OnPause()
{
    DebugMsg("NTService::OnPause()");
}

void NTService::OnContinue()
{
    DebugMsg("NTService::OnContinue()");
}

void NTService::OnShutdown()
{
    DebugMsg("NTService::OnShutdown()");
}

bool NTService::OnUserControl(DWORD control)
{
    DebugMsg("NTService::OnUserControl(%8.8lXH)", static_cast<unsigned long>(control));
    return false;
}

void NTService::RecordError()
{
    lastError_ = GetLastError();
}

bool NTService::IsInstalled()
{
    ServiceHandles handles;
    return handles.Open(serviceName_, SERVICE_QUERY_CONFIG);
}

bool NTService::Install()
{
    lastError_ = 0;
    ServiceHandles handles;
    handles.manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (handles.manager == nullptr) {
        RecordError();
        return false;
    }
    const std::string programPath = Common::GetModulePath();
    // Quoted, so that a blank in the path cannot make another program the
    // service's.
    const std::string commandLine = "\"" + programPath + "\"";
    const std::string dependencyList = dependencies_ + std::string(2, '\0');
    handles.service = CreateServiceA(handles.manager, serviceName_.c_str(), serviceName_.c_str(), SERVICE_ALL_ACCESS,
                                     SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                     commandLine.c_str(), nullptr, nullptr, dependencyList.c_str(), nullptr, nullptr);
    if (handles.service == nullptr) {
        RecordError();
        return false;
    }
    SetServiceDescription(handles.service, description_);
    if (!RegisterEventSourceKey(serviceName_, programPath)) {
        // A service that is not installed leaves no unit behind either.
        RecordError();
        DeleteService(handles.service);
        return false;
    }
    LogEvent(EVENTLOG_INFORMATION_TYPE, kServiceInstalledEvent, serviceName_.c_str());
    return true;
}

bool NTService::Uninstall()
{
    lastError_ = 0;
    ServiceHandles handles;
    if (!handles.Open(serviceName_, SERVICE_DELETE_ACCESS)) {
        RecordError();
        if (handles.manager != nullptr)
            LogEvent(EVENTLOG_ERROR_TYPE, kServiceNotRemovedEvent, serviceName_.c_str());
        return false;
    }
    if (!DeleteService(handles.service)) {
        RecordError();
        return false;
    }
    LogEvent(EVENTLOG_INFORMATION_TYPE, kServiceRemovedEvent, serviceName_.c_str());
    return true;
}

StartOutcome NTService::Start()
{
    lastError_ = 0;
    ServiceHandles handles;
    if (!handles.Open(serviceName_, SERVICE_ALL_ACCESS) || !StartServiceA(handles.service, 0, nullptr)) {
        RecordError();
        return StartOutcome::NotStarted;
    }
    // Started means only that the process reports; its start-up check may
    // still end it.
    const ULONGLONG started = GetTickCount64();
    for (;;) {
        SERVICE_STATUS status{};
        if (!QueryServiceStatus(handles.service, &status)) {
            RecordError();
            return StartOutcome::NotStarted;
        }
        if (status.dwCurrentState == SERVICE_RUNNING)
            return StartOutcome::Running;
        if (status.dwCurrentState == SERVICE_STOPPED)
            return StartOutcome::StoppedAtStart;
        if (GetTickCount64() - started > kStartLimitMilliseconds)
            return StartOutcome::StillStarting;
        Sleep(kStartPollMilliseconds);
    }
}

bool NTService::IsRunning()
{
    DWORD state = 0;
    return QueryState(serviceName_, state) && state == SERVICE_RUNNING;
}

bool NTService::IsStopped()
{
    DWORD state = 0;
    return QueryState(serviceName_, state) && state == SERVICE_STOPPED;
}

bool NTService::Stop()
{
    lastError_ = 0;
    ServiceHandles handles;
    if (!handles.Open(serviceName_, SERVICE_ALL_ACCESS)) {
        RecordError();
        return false;
    }
    const ULONGLONG started = GetTickCount64();
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(handles.service, &status))
        return false;
    if (status.dwCurrentState != SERVICE_STOPPED && !ControlService(handles.service, SERVICE_CONTROL_STOP, &status))
        return false;
    while (status.dwCurrentState == SERVICE_STOP_PENDING) {
        Sleep(status.dwWaitHint);
        if (!QueryServiceStatus(handles.service, &status)) {
            RecordError();
            return false;
        }
        if (GetTickCount64() - started > kStopLimitMilliseconds) {
            RecordError();
            return false;
        }
    }
    return true;
}

void NTService::LogEvent(WORD type, DWORD messageId, const char* insertion)
{
    if (eventSource_ == nullptr)
        eventSource_ = RegisterEventSourceA(nullptr, serviceName_.c_str());
    // A source that cannot be registered takes no entries.
    if (eventSource_ == nullptr)
        return;
    LPCSTR strings[] = {insertion};
    ReportEventA(eventSource_, type, 0, messageId, nullptr, insertion != nullptr ? 1 : 0, 0,
                 insertion != nullptr ? strings : nullptr, nullptr);
}

void NTService::DebugMsg(const char* format, ...)
{
    char line[kDebugLineBytes];
    const int prefix = std::snprintf(line, sizeof line, "[%s](%lu): ", serviceName_.c_str(), ThreadNumber());
    if (prefix < 0 || static_cast<std::size_t>(prefix) >= sizeof line - 1)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line + prefix, sizeof line - static_cast<std::size_t>(prefix), format, arguments);
    va_end(arguments);
    std::string text = line;
    // A cut line still ends with its line feed.
    if (text.size() == sizeof line - 1)
        text.pop_back();
    OutputDebugStringA((text + "\n").c_str());
}

void NTService::ServiceMain(DWORD, LPSTR*)
{
    NTService* service = serviceInstance;
    if (service == nullptr)
        return;
    service->DebugMsg("Entering NTService::ServiceMain()");
    {
        std::lock_guard<std::mutex> lock(service->statusMutex_);
        service->status_.dwCurrentState = SERVICE_START_PENDING;
    }
    service->statusHandle_ = RegisterServiceCtrlHandlerA(service->serviceName_.c_str(), &NTService::Handler);
    if (service->statusHandle_ == nullptr) {
        service->LogEvent(EVENTLOG_ERROR_TYPE, kHandlerNotInstalledEvent);
    } else if (service->Initialize()) {
        const std::string folder = ParentDirectory(Common::GetModulePath());
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            service->DebugMsg("The working folder stays as it was");
        service->running_ = true;
        {
            std::lock_guard<std::mutex> lock(service->statusMutex_);
            service->status_.dwWin32ExitCode = 0;
            service->status_.dwCheckPoint = 0;
            service->status_.dwWaitHint = 0;
        }
        service->Run();
    }
    service->SetStatus(SERVICE_STOPPED);
    service->DebugMsg("Leaving NTService::ServiceMain()");
}

bool NTService::Initialize()
{
    DebugMsg("Entering NTService::Initialize()");
    SetStatus(SERVICE_START_PENDING);
    const bool initialized = OnInit();
    {
        std::lock_guard<std::mutex> lock(statusMutex_);
        status_.dwWin32ExitCode = GetLastError();
        status_.dwCheckPoint = 0;
        status_.dwWaitHint = 0;
    }
    if (initialized) {
        LogEvent(EVENTLOG_INFORMATION_TYPE, kServiceStartedEvent);
        SetStatus(SERVICE_RUNNING);
    } else {
        LogEvent(EVENTLOG_ERROR_TYPE, kInitializationFailedEvent);
        SetStatus(SERVICE_STOPPED);
    }
    DebugMsg("Leaving NTService::Initialize()");
    return initialized;
}

void NTService::Handler(DWORD control)
{
    NTService* service = serviceInstance;
    if (service == nullptr)
        return;
    service->DebugMsg("NTService::Handler(%lu)", static_cast<unsigned long>(control));
    switch (control) {
    case SERVICE_CONTROL_STOP:
        service->SetStatus(SERVICE_STOP_PENDING);
        service->OnStop();
        service->running_ = false;
        service->LogEvent(EVENTLOG_INFORMATION_TYPE, kServiceStoppedEvent);
        break;
    case SERVICE_CONTROL_PAUSE:
        service->OnPause();
        break;
    case SERVICE_CONTROL_CONTINUE:
        service->OnContinue();
        break;
    case SERVICE_CONTROL_INTERROGATE:
        service->OnInterrogate();
        break;
    case SERVICE_CONTROL_SHUTDOWN:
        service->OnShutdown();
        break;
    default:
        if (control < 128 || !service->OnUserControl(control))
            service->LogEvent(EVENTLOG_ERROR_TYPE, kUnsupportedRequestEvent);
        break;
    }
    SERVICE_STATUS status{};
    {
        std::lock_guard<std::mutex> lock(service->statusMutex_);
        status = service->status_;
    }
    service->DebugMsg("Updating status (%lu, %lu)",
                      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(service->statusHandle_)),
                      static_cast<unsigned long>(status.dwCurrentState));
    SetServiceStatus(service->statusHandle_, &status);
}

void NTService::SetStatus(DWORD state)
{
    DebugMsg("NTService::SetStatus(%lu, %lu)",
             static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(statusHandle_)),
             static_cast<unsigned long>(state));
    ReportStatus(state);
}

void NTService::ReportStatus(DWORD state)
{
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_.dwCurrentState = state;
    // A stop takes as long as the servers' exit: the service promises
    // progress within the wait hint and keeps that promise (ReportStopProgress).
    if (state == SERVICE_STOP_PENDING) {
        status_.dwCheckPoint = 1;
        status_.dwWaitHint = kStopWaitHintMilliseconds;
    } else if (state == SERVICE_STOPPED || state == SERVICE_RUNNING) {
        status_.dwCheckPoint = 0;
        status_.dwWaitHint = 0;
    }
    SetServiceStatus(statusHandle_, &status_);
}

void NTService::ReportStopProgress()
{
    std::lock_guard<std::mutex> lock(statusMutex_);
    if (status_.dwCurrentState != SERVICE_STOP_PENDING)
        return;
    ++status_.dwCheckPoint;
    status_.dwWaitHint = kStopWaitHintMilliseconds;
    SetServiceStatus(statusHandle_, &status_);
}

DWORD NTService::CurrentState()
{
    std::lock_guard<std::mutex> lock(statusMutex_);
    return status_.dwCurrentState;
}

} // namespace ARVORESPONDER
