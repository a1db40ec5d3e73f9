#pragma once
// Reading profile (".ini"-style) files: section names and values, parsed
// as InfDocument parses them.
#include "platform/WinTypes.h"

namespace win {

// The names of the file's sections, each ended by a NUL, the list by a
// second NUL. Returns the characters written without the last NUL; a list
// that does not fit is cut, and size - 2 returned. 0 for a missing file.
DWORD GetPrivateProfileSectionNamesW(LPWSTR returnBuffer, DWORD size, LPCWSTR fileName);
// The value of a key in a section as written (quotes removed), else the
// default; cut to `size` - 1 characters. Returns the characters written.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString,
                               DWORD size, LPCWSTR fileName);

} // namespace win
