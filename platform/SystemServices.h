#pragma once
// Time, pauses, module lookup and the system firmware tables. Sleep and the
// clocks go through the current machine, whose default is the process's one
// clock (Common::GetClock), so a test's FakeClock covers them.
#include "platform/WinTypes.h"

namespace win {

void Sleep(DWORD milliseconds);
// Milliseconds of the machine's clock.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetSystemTimeAsFileTime(FILETIME* fileTime);
void GetSystemTime(SYSTEMTIME* systemTime);
void GetLocalTime(SYSTEMTIME* localTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

// Only the modules and procedures that the system looks up at run time are
// known: "kernel32.dll" and its "GetSystemFirmwareTable",
// "GetNativeSystemInfo" and "GetProductInfo", "advapi32.dll" and its
// "ChangeServiceConfig2A", the driver-update library "newdev.dll" and its
// "UpdateDriverForPlugAndPlayDevicesW" (DeviceInstallation.h). Any other
// module is absent (ERROR_MOD_NOT_FOUND).
HMODULE GetModuleHandleA(LPCSTR moduleName);
// By the path's file name; the known modules are always loaded.
HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// 'FIRM' provider: the legacy firmware region; the table identifier is its
// start address (0xE0000 for the 128 KiB below 1 MiB).
inline constexpr DWORD FIRMWARE_TABLE_PROVIDER_FIRM = 0x4649524D;
using GetSystemFirmwareTableFunction = UINT (*)(DWORD provider, DWORD tableId, PVOID buffer, DWORD bufferSize);
// Bytes copied; the table's size without copying when the buffer is too
// small; 0 with the last error set when there is no such table.
UINT GetSystemFirmwareTable(DWORD firmwareTableProviderSignature, DWORD firmwareTableId, PVOID buffer,
                            DWORD bufferSize);

// Firmware environment variables of the machine. The vendor GUID is taken
// and not told apart: the machine keeps its variables by name. The read
// answers the bytes copied, or 0 with the last error (ERROR_INVALID_FUNCTION
// on a firmware without variables, ERROR_ENVVAR_NOT_FOUND,
// ERROR_INSUFFICIENT_BUFFER); a write of 0 bytes deletes the variable.
DWORD GetFirmwareEnvironmentVariableA(LPCSTR name, LPCSTR guid, PVOID buffer, DWORD size);
BOOL SetFirmwareEnvironmentVariableA(LPCSTR name, LPCSTR guid, PVOID value, DWORD size);

} // namespace win
