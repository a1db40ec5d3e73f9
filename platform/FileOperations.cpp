#include "platform/FileOperations.h"

#include "common/FileReplacement.h"
#include "platform/Registry.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

constexpr const char* kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPendingValue = "PendingFileRenameOperations";

DWORD FileErrorOfErrno(int error, bool creating)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ETXTBSY:
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case ENOENT:
        return creating ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return creating ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS;
    case ENOSPC:
        return ERROR_DISK_FULL;
    default:
        return ERROR_GEN_FAILURE;
    }
}

BOOL FileCallResult(DWORD error)
{
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

bool WriteAll(int fd, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies into a new file beside the target, then renames it over: a target
// is never left half written.
DWORD CopyWhole(const std::string& from, const std::string& to, bool failIfExists)
{
    // Non-blocking: a FIFO as the source is refused below, not waited on.
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        return FileErrorOfErrno(errno, false);
    }
    struct stat source {};
    struct stat target {};
    if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        ::close(in);
        return ERROR_ACCESS_DENIED;
    }
    if (failIfExists && ::lstat(to.c_str(), &target) == 0) {
        ::close(in);
        return ERROR_FILE_EXISTS;
    }
    // A target that cannot be written is refused as the system refuses it.
    if (::lstat(to.c_str(), &target) == 0 && ::access(to.c_str(), W_OK) != 0) {
        ::close(in);
        return ERROR_ACCESS_DENIED;
    }
    // A new temporary file, never one planted under its name.
    Common::FileReplacement copy(to);
    if (!copy.IsOpen()) {
        const DWORD error = FileErrorOfErrno(errno, true);
        ::close(in);
        return error;
    }
    bool copied = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || (got > 0 && !WriteAll(copy.Descriptor(), buffer, static_cast<std::size_t>(got)))) {
            copied = false;
        }
        if (got <= 0) {
            break;
        }
    }
    ::close(in);
    if (!copied) {
        return ERROR_DISK_FULL;
    }
    const mode_t mode = source.st_mode & 0777;
    if (failIfExists ? !copy.CreateNew(mode) : !copy.Replace(mode, false)) {
        return FileErrorOfErrno(errno, false);
    }
    return ERROR_SUCCESS;
}

DWORD RecordPendingOperation(const std::string& from, const std::string& to)
{
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return static_cast<DWORD>(status);
    }
    std::vector<std::string> pairs;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, kPendingValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ) {
        std::vector<char> data(size);
        if (RegQueryValueExA(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS) {
            pairs = SplitMultiText(data.data(), size);
        }
    }
    pairs.push_back(from);
    pairs.push_back(to);
    std::string list;
    for (const std::string& text : pairs) {
        list += text + '\0';
    }
    list += '\0';
    status = RegSetValueExA(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                            static_cast<DWORD>(list.size()));
    RegCloseKey(key);
    return static_cast<DWORD>(status);
}

} // namespace

std::string HostPath(LPCWSTR path)
{
    std::string text = path == nullptr ? std::string() : Utf16ToUtf8(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists)
{
    return FileCallResult(CopyWhole(HostPath(existingFileName), HostPath(newFileName), failIfExists != FALSE));
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    const std::string path = HostPath(fileName);
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return FileCallResult(ERROR_ACCESS_DENIED);
    }
    return FileCallResult(::unlink(path.c_str()) == 0 ? ERROR_SUCCESS : FileErrorOfErrno(errno, false));
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags)
{
    const std::string from = HostPath(existingFileName);
    const std::string to = newFileName == nullptr ? std::string() : HostPath(newFileName);
    if ((flags & MOVEFILE_DELAY_UNTIL_REBOOT) != 0) {
        const std::string target = to.empty() || (flags & MOVEFILE_REPLACE_EXISTING) == 0 ? to : "!" + to;
        return FileCallResult(RecordPendingOperation(from, target));
    }
    if (to.empty()) {
        return FileCallResult(ERROR_INVALID_PARAMETER);
    }
    struct stat status {};
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && ::lstat(to.c_str(), &status) == 0) {
        return FileCallResult(ERROR_ALREADY_EXISTS);
    }
    return FileCallResult(::rename(from.c_str(), to.c_str()) == 0 ? ERROR_SUCCESS : FileErrorOfErrno(errno, false));
}

BOOL CreateDirectoryW(LPCWSTR pathName, SECURITY_ATTRIBUTES*)
{
    const std::string path = HostPath(pathName);
    return FileCallResult(::mkdir(path.c_str(), 0777) == 0 ? ERROR_SUCCESS : FileErrorOfErrno(errno, true));
}

} // namespace win
