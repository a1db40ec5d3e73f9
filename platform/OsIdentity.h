#pragma once
// The operating system's identity as the installer's checks read it: the
// version record with service pack and product type, the processor
// architecture, the product type, the R2 metric and the system directory.
// All come from the current machine (Machine::GetOsVersion).
#include "platform/WinTypes.h"

namespace win {

struct OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXW) == 284);

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276);

// Fills a record whose size field says which of the two it is; any other
// size gives ERROR_INSUFFICIENT_BUFFER and writes nothing.
BOOL GetVersionExW(OSVERSIONINFOW* info);

inline constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
inline constexpr WORD PROCESSOR_ARCHITECTURE_IA64 = 6;
inline constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr WORD PROCESSOR_ARCHITECTURE_IA32_ON_WIN64 = 10;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    ULONG_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};

// The native architecture; GetSystemInfo reports a 32-bit process's view,
// which is the same here (the system's programs are 64-bit).
void GetNativeSystemInfo(SYSTEM_INFO* info);
void GetSystemInfo(SYSTEM_INFO* info);

// The machine's product type whatever the version asked for; FALSE with
// the type 0 when `productType` is null.
BOOL GetProductInfo(DWORD osMajor, DWORD osMinor, DWORD servicePackMajor, DWORD servicePackMinor, PDWORD productType);

inline constexpr int SM_SERVERR2 = 89;
// SM_SERVERR2: non-zero on an R2 release; any other metric gives 0.
int GetSystemMetrics(int index);

// The system directory ("C:/Windows/system32"); the characters written
// without the NUL, or the size needed with it when `size` is too small.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);

} // namespace win
