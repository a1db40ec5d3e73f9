#include "platform/Services.h"

#include "platform/Directories.h"
#include "platform/HandleTable.h"
#include "platform/KernelServices.h"
#include "platform/LockDirectory.h"
#include "platform/ServiceProcess.h"
#include "platform/ServiceStatusFile.h"
#include "platform/ServiceUnits.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

namespace win {

namespace {

using Platform::ServiceUnit;

// How long a start waits for the service to connect, and a control for the
// service to handle it, as the service manager does.
constexpr auto kServiceAnswerTime = std::chrono::seconds(30);
constexpr auto kServicePollInterval = std::chrono::milliseconds(10);
constexpr const char* kLocalSystemAccount = "LocalSystem";

struct ServiceManagerHandle {
    bool isManager = false;
    std::string serviceName;
};

HandleTable<ServiceManagerHandle>& ServiceHandles()
{
    static HandleTable<ServiceManagerHandle> table(0x30000000);
    return table;
}

std::shared_ptr<ServiceManagerHandle> FindHandle(SC_HANDLE handle, bool manager)
{
    std::shared_ptr<ServiceManagerHandle> found = ServiceHandles().Find(handle);
    if (!found || found->isManager != manager) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

DWORD ErrorOfErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOSPC:
        return ERROR_DISK_FULL;
    default:
        return ERROR_GEN_FAILURE;
    }
}

bool HoldsControlByte(const char* text)
{
    for (; text != nullptr && *text != '\0'; ++text) {
        if (static_cast<unsigned char>(*text) < 0x20 || *text == 0x7F)
            return true;
    }
    return false;
}

std::string TextOf(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

// A list of names, each ended by a NUL, ended by one NUL more.
std::vector<std::string> NameList(const char* list)
{
    std::vector<std::string> names;
    for (const char* name = list; name != nullptr && *name != '\0'; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return names;
}

bool NameListHoldsControlByte(const char* list)
{
    for (const char* name = list; name != nullptr && *name != '\0'; name += std::strlen(name) + 1) {
        if (HoldsControlByte(name))
            return true;
    }
    return false;
}

SERVICE_STATUS StatusOf(const std::string& name, DWORD serviceType)
{
    if (const std::optional<Platform::ServiceStatusRecord> record = Platform::ReadServiceStatus(name))
        return record->status;
    SERVICE_STATUS stopped{};
    stopped.dwServiceType = serviceType;
    stopped.dwCurrentState = SERVICE_STOPPED;
    return stopped;
}

// A unit of ours, else one of the machine's kernel driver services.
std::optional<ServiceUnit> FindServiceUnit(const std::string& name)
{
    if (std::optional<ServiceUnit> unit = Platform::ReadServiceUnit(name))
        return unit;
    return Platform::FindKernelServiceUnit(name);
}

// A kernel driver runs while the machine has it.
SERVICE_STATUS StatusOfUnit(const ServiceUnit& unit)
{
    if (unit.serviceType != SERVICE_KERNEL_DRIVER || Platform::ReadServiceUnit(unit.name))
        return StatusOf(unit.name, unit.serviceType);
    SERVICE_STATUS running{};
    running.dwServiceType = SERVICE_KERNEL_DRIVER;
    running.dwCurrentState = SERVICE_RUNNING;
    running.dwControlsAccepted = SERVICE_ACCEPT_STOP;
    return running;
}

// Lays out texts after a fixed part of a caller's buffer.
class TextArea {
public:
    TextArea(char* buffer, std::size_t offset) : buffer_(buffer), offset_(offset) {}

    static std::size_t Size(const std::string& text) { return text.size() + 1; }

    LPSTR Put(const std::string& text)
    {
        LPSTR at = buffer_ + offset_;
        std::memcpy(at, text.c_str(), text.size() + 1);
        offset_ += text.size() + 1;
        return at;
    }

    LPSTR PutList(const std::vector<std::string>& names)
    {
        LPSTR at = buffer_ + offset_;
        for (const std::string& name : names)
            Put(name);
        buffer_[offset_++] = '\0';
        return at;
    }

private:
    char* buffer_;
    std::size_t offset_;
};

std::size_t ListSize(const std::vector<std::string>& names)
{
    std::size_t size = 1;
    for (const std::string& name : names)
        size += name.size() + 1;
    return size;
}

bool MatchesServiceType(const ServiceUnit& unit, DWORD serviceType)
{
    return (unit.serviceType & serviceType) != 0;
}

bool MatchesState(const SERVICE_STATUS& status, DWORD serviceState)
{
    const bool active = status.dwCurrentState != SERVICE_STOPPED;
    return (active && (serviceState & SERVICE_ACTIVE) != 0) || (!active && (serviceState & SERVICE_INACTIVE) != 0);
}

// Which controls a service can be sent at all, and whether its status
// lets this one through.
DWORD CheckControl(DWORD control, const SERVICE_STATUS& status)
{
    switch (control) {
    case SERVICE_CONTROL_STOP:
        return (status.dwControlsAccepted & SERVICE_ACCEPT_STOP) != 0 ? ERROR_SUCCESS : ERROR_INVALID_SERVICE_CONTROL;
    case SERVICE_CONTROL_PAUSE:
    case SERVICE_CONTROL_CONTINUE:
        return (status.dwControlsAccepted & SERVICE_ACCEPT_PAUSE_CONTINUE) != 0 ? ERROR_SUCCESS
                                                                                : ERROR_INVALID_SERVICE_CONTROL;
    case SERVICE_CONTROL_INTERROGATE:
        return ERROR_SUCCESS;
    default:
        return control >= 128 && control <= 255 ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    }
}

bool SendControl(pid_t processId, DWORD control)
{
    if (control == SERVICE_CONTROL_STOP)
        return ::kill(processId, SIGTERM) == 0;
    union sigval value {};
    value.sival_int = static_cast<int>(control);
    return ::sigqueue(processId, Platform::ServiceControlSignal(), value) == 0;
}

// A service that has reported itself stopped may still be on its way out,
// holding its status file; a new process could not take it before it ends.
// False when the service runs.
bool WaitUntilProcessGone(const std::string& name)
{
    const auto deadline = std::chrono::steady_clock::now() + kServiceAnswerTime;
    for (;;) {
        const std::optional<Platform::ServiceStatusRecord> record = Platform::ReadServiceStatus(name);
        if (!record)
            return true;
        if (record->status.dwCurrentState != SERVICE_STOPPED || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kServicePollInterval);
    }
}

} // namespace

SC_HANDLE OpenSCManagerA(LPCSTR machineName, LPCSTR, DWORD)
{
    if (machineName != nullptr && *machineName != '\0') {
        SetLastError(ERROR_RPC_SERVER_UNAVAILABLE);
        return nullptr;
    }
    auto handle = std::make_shared<ServiceManagerHandle>();
    handle->isManager = true;
    SetLastError(ERROR_SUCCESS);
    return ServiceHandles().Add(std::move(handle));
}

SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR serviceName, DWORD)
{
    if (!FindHandle(manager, true))
        return nullptr;
    const std::string name = TextOf(serviceName);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    const std::optional<ServiceUnit> unit = FindServiceUnit(name);
    if (!unit) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    auto handle = std::make_shared<ServiceManagerHandle>();
    handle->serviceName = unit->name;
    SetLastError(ERROR_SUCCESS);
    return ServiceHandles().Add(std::move(handle));
}

BOOL CloseServiceHandle(SC_HANDLE handle)
{
    return ServiceHandles().Remove(handle) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

SC_HANDLE CreateServiceA(SC_HANDLE manager, LPCSTR serviceName, LPCSTR displayName, DWORD, DWORD serviceType,
                         DWORD startType, DWORD errorControl, LPCSTR binaryPathName, LPCSTR loadOrderGroup,
                         LPDWORD tagId, LPCSTR dependencies, LPCSTR serviceStartName, LPCSTR)
{
    if (!FindHandle(manager, true))
        return nullptr;
    const std::string name = TextOf(serviceName);
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    if (HoldsControlByte(serviceName) || HoldsControlByte(displayName) || HoldsControlByte(binaryPathName) ||
        HoldsControlByte(loadOrderGroup) || HoldsControlByte(serviceStartName) ||
        NameListHoldsControlByte(dependencies) || TextOf(binaryPathName).empty() || startType > SERVICE_DISABLED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ServiceUnit unit;
    unit.name = name;
    unit.displayName = TextOf(displayName).empty() ? name : TextOf(displayName);
    unit.serviceType = serviceType;
    unit.startType = startType;
    unit.errorControl = errorControl;
    unit.command = Platform::SplitServiceCommandLine(binaryPathName);
    unit.loadOrderGroup = TextOf(loadOrderGroup);
    unit.dependencies = NameList(dependencies);
    const std::string account = TextOf(serviceStartName);
    if (account != kLocalSystemAccount && account != std::string(".\\") + kLocalSystemAccount)
        unit.account = account;
    if (!Platform::WriteServiceUnit(unit, false)) {
        SetLastError(errno == EEXIST ? ERROR_SERVICE_EXISTS : ErrorOfErrno(errno));
        return nullptr;
    }
    if (tagId != nullptr)
        *tagId = 0;
    auto handle = std::make_shared<ServiceManagerHandle>();
    handle->serviceName = name;
    SetLastError(ERROR_SUCCESS);
    return ServiceHandles().Add(std::move(handle));
}

BOOL DeleteService(SC_HANDLE service)
{
    const auto handle = FindHandle(service, false);
    if (!handle)
        return FALSE;
    if (!Platform::RemoveServiceUnit(handle->serviceName))
        return Fail(errno == ENOENT ? ERROR_SERVICE_DOES_NOT_EXIST : ErrorOfErrno(errno));
    return TRUE;
}

BOOL ChangeServiceConfig2A(SC_HANDLE service, DWORD infoLevel, LPVOID info)
{
    const auto handle = FindHandle(service, false);
    if (!handle)
        return FALSE;
    if (infoLevel != SERVICE_CONFIG_DESCRIPTION || info == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    const auto* description = static_cast<const SERVICE_DESCRIPTIONA*>(info);
    if (description->lpDescription == nullptr)
        return TRUE;
    if (HoldsControlByte(description->lpDescription))
        return Fail(ERROR_INVALID_PARAMETER);
    std::optional<ServiceUnit> unit = Platform::ReadServiceUnit(handle->serviceName);
    if (!unit)
        return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
    unit->description = description->lpDescription;
    if (!Platform::WriteServiceUnit(*unit, true))
        return Fail(ErrorOfErrno(errno));
    return TRUE;
}

BOOL QueryServiceConfigA(SC_HANDLE service, QUERY_SERVICE_CONFIGA* config, DWORD bufferSize, LPDWORD bytesNeeded)
{
    const auto handle = FindHandle(service, false);
    if (!handle)
        return FALSE;
    if (bytesNeeded == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::optional<ServiceUnit> unit = FindServiceUnit(handle->serviceName);
    if (!unit)
        return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
    const std::string binaryPath = Platform::JoinServiceCommandLine(unit->command);
    const std::string account = unit->account.empty() ? std::string(kLocalSystemAccount) : unit->account;
    const std::size_t needed = sizeof(QUERY_SERVICE_CONFIGA) + TextArea::Size(binaryPath) +
                               TextArea::Size(unit->loadOrderGroup) + ListSize(unit->dependencies) +
                               TextArea::Size(account) + TextArea::Size(unit->displayName);
    *bytesNeeded = static_cast<DWORD>(needed);
    if (config == nullptr || bufferSize < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    TextArea texts(reinterpret_cast<char*>(config), sizeof(QUERY_SERVICE_CONFIGA));
    config->dwServiceType = unit->serviceType;
    config->dwStartType = unit->startType;
    config->dwErrorControl = unit->errorControl;
    config->lpBinaryPathName = texts.Put(binaryPath);
    config->lpLoadOrderGroup = texts.Put(unit->loadOrderGroup);
    config->dwTagId = 0;
    config->lpDependencies = texts.PutList(unit->dependencies);
    config->lpServiceStartName = texts.Put(account);
    config->lpDisplayName = texts.Put(unit->displayName);
    return TRUE;
}

BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status)
{
    const auto handle = FindHandle(service, false);
    if (!handle)
        return FALSE;
    if (status == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::optional<ServiceUnit> unit = FindServiceUnit(handle->serviceName);
    *status = unit ? StatusOfUnit(*unit) : StatusOf(handle->serviceName, SERVICE_WIN32_OWN_PROCESS);
    return TRUE;
}

BOOL EnumServicesStatusA(SC_HANDLE manager, DWORD serviceType, DWORD serviceState, ENUM_SERVICE_STATUSA* services,
                         DWORD bufferSize, LPDWORD bytesNeeded, LPDWORD servicesReturned, LPDWORD resumeHandle)
{
    if (!FindHandle(manager, true))
        return FALSE;
    if (bytesNeeded == nullptr || servicesReturned == nullptr || (services == nullptr && bufferSize != 0))
        return Fail(ERROR_INVALID_PARAMETER);
    struct Entry {
        ServiceUnit unit;
        SERVICE_STATUS status;
    };
    std::vector<Entry> entries;
    for (const std::string& name : Platform::ListServiceUnits()) {
        std::optional<ServiceUnit> unit = Platform::ReadServiceUnit(name);
        if (!unit || !MatchesServiceType(*unit, serviceType))
            continue;
        const SERVICE_STATUS status = StatusOf(name, unit->serviceType);
        if (MatchesState(status, serviceState))
            entries.push_back(Entry{std::move(*unit), status});
    }
    for (ServiceUnit& unit : Platform::KernelServiceUnits()) {
        const SERVICE_STATUS status = StatusOfUnit(unit);
        if (MatchesServiceType(unit, serviceType) && MatchesState(status, serviceState) &&
            !Platform::ReadServiceUnit(unit.name))
            entries.push_back(Entry{std::move(unit), status});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.unit.name < b.unit.name; });
    const std::size_t first = resumeHandle == nullptr ? 0 : *resumeHandle;
    // As many entries as fit, their texts packed from the end of the buffer.
    std::size_t fitting = 0;
    std::size_t used = 0;
    for (std::size_t i = first; i < entries.size(); ++i) {
        const std::size_t size = sizeof(ENUM_SERVICE_STATUSA) + TextArea::Size(entries[i].unit.name) +
                                 TextArea::Size(entries[i].unit.displayName);
        if (used + size > bufferSize)
            break;
        used += size;
        ++fitting;
    }
    if (fitting > 0) {
        TextArea texts(reinterpret_cast<char*>(services), fitting * sizeof(ENUM_SERVICE_STATUSA));
        for (std::size_t i = 0; i < fitting; ++i) {
            const Entry& entry = entries[first + i];
            services[i].lpServiceName = texts.Put(entry.unit.name);
            services[i].lpDisplayName = texts.Put(entry.unit.displayName);
            services[i].ServiceStatus = entry.status;
        }
    }
    *servicesReturned = static_cast<DWORD>(fitting);
    std::size_t rest = 0;
    for (std::size_t i = first + fitting; i < entries.size(); ++i)
        rest += sizeof(ENUM_SERVICE_STATUSA) + TextArea::Size(entries[i].unit.name) +
                TextArea::Size(entries[i].unit.displayName);
    *bytesNeeded = static_cast<DWORD>(rest);
    if (first + fitting < entries.size()) {
        if (resumeHandle != nullptr)
            *resumeHandle = static_cast<DWORD>(first + fitting);
        return Fail(ERROR_MORE_DATA);
    }
    if (resumeHandle != nullptr)
        *resumeHandle = 0;
    return TRUE;
}

BOOL StartServiceA(SC_HANDLE service, DWORD, LPCSTR*)
{
    const auto handle = FindHandle(service, false);
    if (!handle)
        return FALSE;
    const std::optional<ServiceUnit> unit = Platform::ReadServiceUnit(handle->serviceName);
    if (!unit)
        return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
    if (unit->startType == SERVICE_DISABLED)
        return Fail(ERROR_SERVICE_DISABLED);
    if (!WaitUntilProcessGone(unit->name))
        return Fail(ERROR_SERVICE_ALREADY_RUNNING);
    // The service could not keep its status there: it would end at once.
    if (!Platform::TrustedLockDirectory(Platform::GetLockDirectory()))
        return Fail(ERROR_ACCESS_DENIED);
    pid_t processId = 0;
    const int error = Platform::LaunchServiceProcess(unit->command, processId);
    if (error != 0)
        return Fail(error == ENOENT || error == ENOTDIR ? ERROR_FILE_NOT_FOUND : ErrorOfErrno(error));
    const auto deadline = std::chrono::steady_clock::now() + kServiceAnswerTime;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Platform::ReadServiceStatus(unit->name))
            return TRUE;
        if (!Platform::ProcessAlive(processId))
            break;
        std::this_thread::sleep_for(kServicePollInterval);
    }
    return Fail(ERROR_SERVICE_REQUEST_TIMEOUT);
}

BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status)
{
    const auto handle = FindHandle(service, false);
    if (!handle)
        return FALSE;
    if (status == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::optional<Platform::ServiceStatusRecord> before = Platform::ReadServiceStatus(handle->serviceName);
    if (!before) {
        *status = StatusOf(handle->serviceName, SERVICE_WIN32_OWN_PROCESS);
        return Fail(ERROR_SERVICE_NOT_ACTIVE);
    }
    *status = before->status;
    if (const DWORD refused = CheckControl(control, before->status); refused != ERROR_SUCCESS)
        return Fail(refused);
    if (before->status.dwCurrentState == SERVICE_STOP_PENDING)
        return Fail(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
    if (!SendControl(before->processId, control))
        return Fail(ERROR_SERVICE_NOT_ACTIVE);
    const auto deadline = std::chrono::steady_clock::now() + kServiceAnswerTime;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<Platform::ServiceStatusRecord> now = Platform::ReadServiceStatus(handle->serviceName);
        if (!now) {
            *status = StatusOf(handle->serviceName, before->status.dwServiceType);
            return TRUE;
        }
        if (now->controlsHandled != before->controlsHandled) {
            *status = now->status;
            return TRUE;
        }
        std::this_thread::sleep_for(kServicePollInterval);
    }
    return Fail(ERROR_SERVICE_REQUEST_TIMEOUT);
}

} // namespace win
