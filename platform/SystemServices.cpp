#include "platform/SystemServices.h"

#include "common/Clock.h"
#include "platform/DeviceInstallation.h"
#include "platform/Machine.h"
#include "platform/OsIdentity.h"
#include "platform/Services.h"
#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <ctime>

namespace win {

namespace {

// Non-null value that stands for the one module the system looks up.
HMODULE Kernel32Module()
{
    static int marker = 0;
    return &marker;
}

HMODULE Advapi32Module()
{
    static int marker = 0;
    return &marker;
}

HMODULE NewdevModule()
{
    static int marker = 0;
    return &marker;
}

SYSTEMTIME ToSystemTime(const std::tm& parts, WORD milliseconds)
{
    SYSTEMTIME out{};
    out.wYear = static_cast<WORD>(parts.tm_year + 1900);
    out.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    out.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    out.wDay = static_cast<WORD>(parts.tm_mday);
    out.wHour = static_cast<WORD>(parts.tm_hour);
    out.wMinute = static_cast<WORD>(parts.tm_min);
    out.wSecond = static_cast<WORD>(parts.tm_sec);
    out.wMilliseconds = milliseconds;
    return out;
}

} // namespace

void Sleep(DWORD milliseconds)
{
    GetMachine().Sleep(milliseconds);
}

ULONGLONG GetTickCount64()
{
    return GetMachine().GetSystemTimeAsFileTime() / 10000u;
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(GetTickCount64());
}

void GetSystemTimeAsFileTime(FILETIME* fileTime)
{
    if (fileTime == nullptr) {
        return;
    }
    const std::uint64_t now = GetMachine().GetSystemTimeAsFileTime();
    fileTime->dwLowDateTime = static_cast<DWORD>(now);
    fileTime->dwHighDateTime = static_cast<DWORD>(now >> 32);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    if (fileTime == nullptr || systemTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::uint64_t value = (static_cast<std::uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    if (value < Common::kUnixEpochAsFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::time_t seconds = static_cast<std::time_t>((value - Common::kUnixEpochAsFileTime) / 10000000u);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    *systemTime = ToSystemTime(parts, static_cast<WORD>((value / 10000u) % 1000u));
    return TRUE;
}

void GetSystemTime(SYSTEMTIME* systemTime)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    FileTimeToSystemTime(&now, systemTime);
}

void GetLocalTime(SYSTEMTIME* localTime)
{
    if (localTime == nullptr) {
        return;
    }
    const std::uint64_t value = GetMachine().GetSystemTimeAsFileTime();
    const std::time_t seconds = value < Common::kUnixEpochAsFileTime
                                    ? 0
                                    : static_cast<std::time_t>((value - Common::kUnixEpochAsFileTime) / 10000000u);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    *localTime = ToSystemTime(parts, static_cast<WORD>((value / 10000u) % 1000u));
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (moduleName != nullptr && EqualsIgnoreCase(moduleName, "kernel32.dll")) {
        return Kernel32Module();
    }
    if (moduleName != nullptr && EqualsIgnoreCase(moduleName, "advapi32.dll")) {
        return Advapi32Module();
    }
    if (moduleName != nullptr && EqualsIgnoreCase(moduleName, "newdev.dll")) {
        return NewdevModule();
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    // Only the file name counts: the known modules live in the system folder.
    std::string name = fileName == nullptr ? std::string() : Utf16ToUtf8(fileName);
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    return GetModuleHandleA(name.c_str());
}

BOOL FreeLibrary(HMODULE module)
{
    return module == Kernel32Module() || module == Advapi32Module() || module == NewdevModule() ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (module == Kernel32Module() && procName != nullptr && std::strcmp(procName, "GetSystemFirmwareTable") == 0) {
        return reinterpret_cast<FARPROC>(&GetSystemFirmwareTable);
    }
    if (module == Kernel32Module() && procName != nullptr && std::strcmp(procName, "GetNativeSystemInfo") == 0) {
        return reinterpret_cast<FARPROC>(&GetNativeSystemInfo);
    }
    if (module == Kernel32Module() && procName != nullptr && std::strcmp(procName, "GetProductInfo") == 0) {
        return reinterpret_cast<FARPROC>(&GetProductInfo);
    }
    if (module == Advapi32Module() && procName != nullptr && std::strcmp(procName, "ChangeServiceConfig2A") == 0) {
        return reinterpret_cast<FARPROC>(&ChangeServiceConfig2A);
    }
    if (module == NewdevModule() && procName != nullptr &&
        std::strcmp(procName, "UpdateDriverForPlugAndPlayDevicesW") == 0) {
        return reinterpret_cast<FARPROC>(&UpdateDriverForPlugAndPlayDevicesW);
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

UINT GetSystemFirmwareTable(DWORD provider, DWORD tableId, PVOID buffer, DWORD bufferSize)
{
    const std::vector<std::uint8_t> table = GetMachine().GetFirmwareTable(provider, tableId);
    if (table.empty()) {
        SetLastError(ERROR_NOT_FOUND);
        return 0;
    }
    if (buffer == nullptr || bufferSize < table.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return static_cast<UINT>(table.size());
    }
    std::memcpy(buffer, table.data(), table.size());
    SetLastError(ERROR_SUCCESS);
    return static_cast<UINT>(table.size());
}

DWORD GetFirmwareEnvironmentVariableA(LPCSTR name, LPCSTR, PVOID buffer, DWORD size)
{
    std::vector<std::uint8_t> value;
    const DWORD error = GetMachine().ReadFirmwareVariable(name == nullptr ? std::string() : name, value);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return 0;
    }
    if (buffer == nullptr || size < value.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, value.data(), value.size());
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value.size());
}

BOOL SetFirmwareEnvironmentVariableA(LPCSTR name, LPCSTR, PVOID value, DWORD size)
{
    if (value == nullptr && size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    const DWORD error = GetMachine().WriteFirmwareVariable(name == nullptr ? std::string() : name,
                                                           std::span<const std::uint8_t>(bytes, size));
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

} // namespace win
