#pragma once
// Profile (".ini"-style) files: values read and written by the rules of
// such files (ProfileText.h), and section names as InfDocument lists them
// (its callers list the sections of INF files). Only regular files are read
// or written: a FIFO in a profile's place is refused without waiting.
#include "platform/WinTypes.h"

namespace win {

// The names of the file's sections, each ended by a NUL, the list by a
// second NUL. Returns the characters written without the last NUL; a list
// that does not fit is cut, and size - 2 returned. 0 for a missing file.
DWORD GetPrivateProfileSectionNamesW(LPWSTR returnBuffer, DWORD size, LPCWSTR fileName);
// The value of a key in a section as written (one pair of quotes around it
// removed), else the default; cut to `size` - 1 characters. Returns the characters written.
DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString,
                               DWORD size, LPCWSTR fileName);
// Sets the key of the section to the text ("key=text"), replacing the
// key's first line or adding a line at the end of the section, and adding
// the section at the end of the file, or the file, when they are missing.
// A null text deletes the key's lines; a null key deletes the section. The
// other lines, comments included, stay as they are; the file is written
// beside itself and renamed over, so a reader never sees half of it.
// ERROR_ACCESS_DENIED for a path that is not a regular file or cannot be
// written, ERROR_PATH_NOT_FOUND when its folder is missing.
BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR string, LPCWSTR fileName);

} // namespace win
