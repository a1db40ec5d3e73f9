#pragma once
// The machine's own registry settings, kept in a file: "registry.json" in
// the configuration directory. Each member names a key by its root and path
// ("HKEY_LOCAL_MACHINE\\Software\\...") and holds its values: a number is a
// REG_DWORD (a REG_QWORD above 32 bits), a text a REG_SZ, an array of texts
// a REG_MULTI_SZ. Roots other than HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER,
// and values of other kinds, are left out. A file that is missing or not
// readable holds no key.
#include "platform/RegistryTree.h"

#include <string>

namespace win {

std::string RegistryStorePath();
RegistryTree ReadRegistryStore(const std::string& path);

} // namespace win
