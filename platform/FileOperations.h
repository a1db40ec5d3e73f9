#pragma once
// Copying, moving and deleting files and making folders, with "\" taken as
// a separator as "/" is. An operation delayed until the next restart is
// recorded as the system records it, in the registry value
// "PendingFileRenameOperations" of "SYSTEM\CurrentControlSet\Control\Session
// Manager" (pairs of texts: the file, then its new name, empty for a
// deletion, "!" before it when it replaces a file); nothing here carries
// those out.
#include "platform/WinTypes.h"

#include <string>

namespace win {

// A path as this machine names it: UTF-8, each "\" a "/"; empty for null.
std::string HostPath(LPCWSTR path);

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;

// ERROR_FILE_EXISTS when `failIfExists` and the target is there; the target
// is written whole or left as it was.
BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);
BOOL DeleteFileW(LPCWSTR fileName);
// A null new name with MOVEFILE_DELAY_UNTIL_REBOOT deletes the file then.
BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
// ERROR_ALREADY_EXISTS for a folder that is there, ERROR_PATH_NOT_FOUND
// when its parent is not. The security argument is not used.
BOOL CreateDirectoryW(LPCWSTR pathName, SECURITY_ATTRIBUTES* securityAttributes);

} // namespace win
