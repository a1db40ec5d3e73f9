#include "platform/DriveFiles.h"

#include "common/RegularFile.h"
#include "platform/Directories.h"
#include "platform/Machine.h"
#include "platform/WinErrors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace win {

namespace {

namespace fs = std::filesystem;

struct DriveFilePath {
    RemovableDrive drive;
    fs::path file;
};

// Only a plain name in the drive's root is mapped, so that no path can
// reach outside the drive's folder.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

fs::path DriveFolder(const RemovableDrive& drive)
{
    if (!drive.folder.empty())
        return drive.folder;
    return fs::path(Platform::GetStateDirectory()) / "drives" / std::string(1, drive.letter);
}

DWORD Resolve(const std::string& path, DriveFilePath& out)
{
    if (path.size() < 4 || path[1] != ':' || path[2] != '\\' || !IsPlainName(path.substr(3)))
        return ERROR_INVALID_NAME;
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    for (RemovableDrive& drive : GetMachine().GetRemovableDrives()) {
        if (drive.letter != letter)
            continue;
        if (!drive.hasMedium)
            return ERROR_NOT_READY;
        out.file = DriveFolder(drive) / path.substr(3);
        out.drive = std::move(drive);
        return ERROR_SUCCESS;
    }
    return ERROR_PATH_NOT_FOUND;
}

// The same for a file to create, change or remove: the medium must take
// writes.
DWORD ResolveWritable(const std::string& path, DriveFilePath& out)
{
    if (const DWORD error = Resolve(path, out); error != ERROR_SUCCESS)
        return error;
    return out.drive.readOnly ? ERROR_WRITE_PROTECT : ERROR_SUCCESS;
}

// Bytes the files in the drive's folder take, leaving out `except`, which is
// about to be replaced.
unsigned long long UsedBytes(const fs::path& folder, const fs::path& except)
{
    unsigned long long used = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code sizeError;
        if (entry.path() == except || !entry.is_regular_file(sizeError))
            continue;
        const auto size = entry.file_size(sizeError);
        if (!sizeError)
            used += size;
    }
    return used;
}

} // namespace

DriveFileWriter::~DriveFileWriter()
{
    Close();
}

DWORD DriveFileWriter::Open(const std::string& path, bool createNew)
{
    Close();
    DriveFilePath target;
    if (const DWORD error = ResolveWritable(path, target); error != ERROR_SUCCESS)
        return error;
    std::error_code error;
    fs::create_directories(target.file.parent_path(), error);
    const unsigned long long used = UsedBytes(target.file.parent_path(), target.file);
    room_ = used < target.drive.capacityBytes ? target.drive.capacityBytes - used : 0;
    // A link in the drive's folder is not followed out of it, nor a FIFO
    // there waited on.
    const int fd =
        Common::OpenRegularFile(target.file.string(), O_WRONLY | O_CREAT | (createNew ? O_EXCL : O_TRUNC), 0666);
    // Anything under a new file's name, a link or a FIFO too, is taken.
    if (fd < 0 && (errno == EEXIST || (createNew && (errno == ELOOP || errno == ENXIO))))
        return ERROR_FILE_EXISTS;
    file_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (fd >= 0 && file_ == nullptr)
        ::close(fd);
    return file_ != nullptr ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

std::size_t DriveFileWriter::Write(const void* bytes, std::size_t count)
{
    if (file_ == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::size_t allowed = count < room_ ? count : static_cast<std::size_t>(room_);
    const std::size_t written = allowed == 0 ? 0 : std::fwrite(bytes, 1, allowed, file_);
    room_ -= written;
    if (written < count)
        SetLastError(written < allowed ? ERROR_ACCESS_DENIED : ERROR_DISK_FULL);
    return written;
}

bool DriveFileWriter::Close()
{
    if (file_ == nullptr)
        return true;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return flushed && closed;
}

DWORD MoveDriveFile(const std::string& from, const std::string& to)
{
    DriveFilePath source;
    DriveFilePath target;
    if (const DWORD error = ResolveWritable(from, source); error != ERROR_SUCCESS)
        return error;
    if (const DWORD error = ResolveWritable(to, target); error != ERROR_SUCCESS)
        return error;
    if (source.drive.letter != target.drive.letter)
        return ERROR_INVALID_PARAMETER;
    std::error_code error;
    fs::rename(source.file, target.file, error);
    return error ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

DWORD DeleteDriveFile(const std::string& path)
{
    DriveFilePath target;
    if (const DWORD error = ResolveWritable(path, target); error != ERROR_SUCCESS)
        return error;
    std::error_code error;
    if (!fs::remove(target.file, error))
        return error ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    return ERROR_SUCCESS;
}

} // namespace win
