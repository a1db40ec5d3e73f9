#pragma once
// Version resources of files. A file's resource is what the current
// machine's table holds for its path (Machine::GetVersionResource), as long
// as a host file ("/...") is there as a regular file: the
// fixed version information and the US-English strings "CompanyName" and
// "InternalName" ("\StringFileInfo\040904B0\...").
#include "platform/WinTypes.h"

namespace win {

struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The bytes the resource needs; 0 with ERROR_RESOURCE_TYPE_NOT_FOUND when
// the file has none. `handle` is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the resource into `data` (at most `size` bytes; too few bytes
// give ERROR_INSUFFICIENT_BUFFER).
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
// "\" gives the VS_FIXEDFILEINFO (length in bytes); a string path gives the
// text (length in characters with its NUL). The pointer points into `block`.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);

} // namespace win
