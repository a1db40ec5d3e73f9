#pragma once
// Drive letters of the current machine: the operating system's volumes
// mounted at a letter (fixed drives) and its removable drives.
#include "platform/WinTypes.h"

namespace win {

inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;

// Bit i set: the letter 'A' + i exists.
DWORD GetLogicalDrives();
// The kind of the drive whose root is "X:\"; DRIVE_NO_ROOT_DIR for any other
// text or a letter that does not exist.
UINT GetDriveTypeA(LPCSTR rootPath);
// The label and file system of the drive whose root is "X:\". FALSE with
// ERROR_NOT_READY for a removable drive without medium, ERROR_PATH_NOT_FOUND
// for no such drive, ERROR_INSUFFICIENT_BUFFER when a text does not fit.
// Each output may be null.
BOOL GetVolumeInformationA(LPCSTR rootPath, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize);

} // namespace win
