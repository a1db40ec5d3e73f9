#pragma once
// The machine's own registry settings, kept in a file: "registry.json" in
// the configuration directory. Each member names a key by its root and path
// ("HKEY_LOCAL_MACHINE\\Software\\...") and holds its values: a number is a
// REG_DWORD (a REG_QWORD above 32 bits), a text a REG_SZ, an object
// {"expand": text} a REG_EXPAND_SZ, an array of texts a REG_MULTI_SZ, an
// object {"binary": two hexadecimal digits a byte} a REG_BINARY, and
// {"binary": ..., "type": number} the bytes of a value of another type kept
// as they were given (RegSetValueExA). Roots other than HKEY_LOCAL_MACHINE
// and HKEY_CURRENT_USER are left out. A missing file holds no key. A file that is there but
// holds no store is moved aside as "registry.json.damaged" (then
// ".damaged-2" ...), which is said on standard error and in the log, and the
// settings start from their defaults.
//
// Changes are made under a lock file beside the store and written to a
// temporary file that then replaces the store, so that readers in other
// processes see the old or the new store, never a part of one.
#include "platform/RegistryTree.h"

#include <string>

namespace win {

std::string RegistryStorePath();
RegistryTree ReadRegistryStore(const std::string& path);

// Create the key with its parents (`created` tells whether it was new), and
// set one value of a key, creating the key. They return ERROR_SUCCESS or a
// Windows error: ERROR_BADDB when the store is there but is no store and
// cannot be moved aside (it is left as it is), ERROR_INVALID_PARAMETER
// for another root, ERROR_ACCESS_DENIED when it cannot be written.
DWORD CreateRegistryStoreKey(HKEY root, const std::string& path, bool& created);
DWORD SetRegistryStoreValue(HKEY root, const std::string& path, const std::string& name, const RegistryValue& value);
// Delete one value, or a key without subkeys: ERROR_FILE_NOT_FOUND when it
// is not in the store, ERROR_ACCESS_DENIED for a key that has subkeys.
DWORD DeleteRegistryStoreValue(HKEY root, const std::string& path, const std::string& name);
DWORD DeleteRegistryStoreKey(HKEY root, const std::string& path);

} // namespace win
