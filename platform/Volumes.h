#pragma once
// Enumeration of the current machine's volumes and their mount points.
#include "platform/WinTypes.h"

namespace win {

HANDLE FindFirstVolumeA(LPSTR volumeName, DWORD bufferLength);
BOOL FindNextVolumeA(HANDLE findVolume, LPSTR volumeName, DWORD bufferLength);
BOOL FindVolumeClose(HANDLE findVolume);
BOOL GetVolumePathNamesForVolumeNameA(LPCSTR volumeName, LPSTR volumePathNames, DWORD bufferLength,
                                      PDWORD returnLength);

} // namespace win
