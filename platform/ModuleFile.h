#pragma once
// Where a loaded module's file lies. A module handle is the base address of
// a loaded object (the program or a shared library); null names the program.
#include "platform/WinTypes.h"

namespace win {

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// Only FROM_ADDRESS is known: the module that holds the address passed as
// `moduleName`; ERROR_MOD_NOT_FOUND for an address outside every module.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
// The module's full path ("/" separators); the characters written without
// the NUL, cut to `size` - 1 (ERROR_INSUFFICIENT_BUFFER) when longer.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

} // namespace win
