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

} // namespace win
