#pragma once
// Temporary file names as the system forms them.
#include "platform/WinTypes.h"

namespace win {

// Writes folder + "/" + the first three characters of the prefix + the
// unique number in up to four upper-case hexadecimal digits + ".TMP" into
// `name` (260 characters). A non-zero `unique` only forms the name and
// creates nothing; 0 picks a number whose file does not exist yet and
// creates it. Returns the number used, 0 on failure (ERROR_BUFFER_OVERFLOW
// when the name needs more than 260 characters).
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR name);

} // namespace win
