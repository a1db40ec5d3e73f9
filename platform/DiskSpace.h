#pragma once
// Free space of a folder's volume. Drive roots of the machine ("C:/") answer
// from the machine (Machine::GetDriveFreeBytes); any other folder is a
// folder of the host's file system.
#include "platform/WinTypes.h"

namespace win {

struct ULARGE_INTEGER {
    ULONGLONG QuadPart;
};

// The bytes available to the caller, the volume's size and its free bytes;
// each output may be null. ERROR_PATH_NOT_FOUND for a folder that does not
// exist.
BOOL GetDiskFreeSpaceExW(LPCWSTR directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* totalFreeBytes);

} // namespace win
