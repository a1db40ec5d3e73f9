#pragma once
// The process's environment as the wide calls see it.
#include "platform/WinTypes.h"

namespace win {

// Replaces every "%name%" by the variable's value, the name matched without
// regard to letter case, as on Windows; a reference to an unknown variable,
// or a lone "%", stays as written. Returns the characters of the result with
// its NUL; the result is written only when that many fit in `size`.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);

} // namespace win
