#pragma once
// Files in the root folder of a removable drive, named "X:\name". Each drive
// keeps its files in a host folder (Machine::GetRemovableDrives); a write
// protected medium refuses to open a file for writing, and a full one takes
// no more bytes than it has room for.
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace win {

// A file opened for writing, replacing any file of that name.
class DriveFileWriter {
public:
    DriveFileWriter() = default;
    ~DriveFileWriter();
    DriveFileWriter(const DriveFileWriter&) = delete;
    DriveFileWriter& operator=(const DriveFileWriter&) = delete;

    // ERROR_SUCCESS, or ERROR_INVALID_NAME (not "X:\name" with a plain
    // name), ERROR_PATH_NOT_FOUND (no such removable drive), ERROR_NOT_READY
    // (no medium), ERROR_WRITE_PROTECT, or ERROR_ACCESS_DENIED when the host
    // cannot create the file. With `createNew` the file must not be there
    // yet (ERROR_FILE_EXISTS), so that nothing planted under its name is
    // written through.
    DWORD Open(const std::string& path, bool createNew = false);
    // The number of bytes written: fewer than asked when the medium is full
    // (GetLastError ERROR_DISK_FULL) or the host refuses them.
    std::size_t Write(const void* bytes, std::size_t count);
    // False when the bytes could not all reach the medium.
    bool Close();

private:
    std::FILE* file_ = nullptr;
    unsigned long long room_ = 0;
};

// Renames a file within one drive, replacing the target; and removes one.
// ERROR_SUCCESS or the reason, as for DriveFileWriter::Open.
DWORD MoveDriveFile(const std::string& from, const std::string& to);
DWORD DeleteDriveFile(const std::string& path);

} // namespace win
