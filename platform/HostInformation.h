#pragma once
// The computer's name and the operating system's version, as the current
// machine reports them.
#include "platform/WinTypes.h"

namespace win {

enum COMPUTER_NAME_FORMAT {
    ComputerNameNetBIOS = 0,
    ComputerNameDnsHostname = 1,
    ComputerNameDnsDomain = 2,
    ComputerNameDnsFullyQualified = 3,
};

// The DNS host name (up to the first dot) or the fully qualified name; other
// formats give ERROR_INVALID_PARAMETER. `size` holds the capacity in characters on entry; on success the
// length without the NUL, on ERROR_MORE_DATA the capacity needed with it.
// A machine without a name: ERROR_NOT_FOUND and size 0.
BOOL GetComputerNameExA(COMPUTER_NAME_FORMAT format, LPSTR buffer, LPDWORD size);

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXA) == 156);

inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Fills a record whose size field says which of the two it is (148 or 156
// bytes); any other size gives ERROR_INSUFFICIENT_BUFFER and writes nothing.
BOOL GetVersionExA(OSVERSIONINFOA* info);

} // namespace win
