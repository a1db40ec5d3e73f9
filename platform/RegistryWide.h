#pragma once
// The wide registry reads, and the connection to a machine's registry:
// only the local machine (no name, or an empty one) can be reached.
#include "platform/Registry.h"

namespace win {

// The predefined root itself for the local machine; ERROR_BAD_NETPATH for
// any other.
LSTATUS RegConnectRegistryW(LPCWSTR machineName, HKEY key, HKEY* result);
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result);
// As RegQueryValueExA, with texts (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) in
// UTF-16 and their sizes in bytes of UTF-16.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataLength);

// The writes and deletions of Registry.h with UTF-16 names; a text value's
// data is UTF-16 (up to its first NUL; a REG_MULTI_SZ list up to its empty
// text), stored as UTF-8.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options, REGSAM desired,
                        SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataLength);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// `nameLength` in characters, as RegEnumKeyExA's in bytes.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR className,
                      LPDWORD classNameLength, FILETIME* lastWriteTime);

} // namespace win
