#include "platform/NamedMutex.h"

#include "common/RegularFile.h"
#include "platform/Directories.h"
#include "platform/HandleTable.h"
#include "platform/LockDirectory.h"
#include "platform/WinErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

struct Mutex {
    int fd = -1;
    bool owned = false;
    ~Mutex()
    {
        // Closing the last descriptor drops the flock; no LOCK_UN, which would
        // also drop a lock that a forked child's copy still stands for.
        if (fd >= 0)
            ::close(fd);
    }
};

HandleTable<Mutex>& Mutexes()
{
    static HandleTable<Mutex> table(0x48000000);
    return table;
}

constexpr std::size_t kMaxFileName = 255;

// File name of a mutex name: the namespace becomes a prefix, and "%" and "/"
// are escaped so that every name has a file of its own.
std::string FileNameOf(const std::string& name)
{
    std::string prefix = "Local.";
    std::string rest = name;
    if (name.rfind("Global\\", 0) == 0) {
        prefix = "Global.";
        rest = name.substr(7);
    } else if (name.rfind("Local\\", 0) == 0) {
        rest = name.substr(6);
    }
    if (rest.find('\\') != std::string::npos)
        return {};
    std::string file = prefix;
    for (char c : rest) {
        if (c == '%')
            file += "%25";
        else if (c == '/')
            file += "%2F";
        else
            file += c;
    }
    return file.size() <= kMaxFileName ? file : std::string();
}

bool TrustedFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && Platform::OwnedByUserOrRoot(fd);
}

// Opens the lock file of a name; -1 with the last error set.
int OpenLockFile(LPCSTR name, bool create)
{
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const std::string path = NamedMutexFilePath(name);
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return -1;
    }
    if (!Platform::TrustedLockDirectory(Platform::GetLockDirectory())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    const int fd = Common::OpenRegularFile(path, O_RDWR | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return -1;
    }
    if (!TrustedFile(fd)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}

HANDLE AddMutex(int fd, bool owned)
{
    auto mutex = std::make_shared<Mutex>();
    mutex->fd = fd;
    mutex->owned = owned;
    return Mutexes().Add(std::move(mutex));
}

} // namespace

std::string NamedMutexFilePath(const std::string& name)
{
    const std::string file = FileNameOf(name);
    if (file.empty() || file == "Global." || file == "Local.")
        return {};
    return Platform::GetLockDirectory() + "/" + file;
}

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCSTR name)
{
    if (name == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const int fd = OpenLockFile(name, true);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Someone holds it or has it open: it exists.
        HANDLE existing = AddMutex(fd, false);
        SetLastError(ERROR_ALREADY_EXISTS);
        return existing;
    }
    HANDLE created = AddMutex(fd, initialOwner != FALSE);
    SetLastError(ERROR_SUCCESS);
    return created;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name)
{
    const int fd = OpenLockFile(name, false);
    if (fd < 0)
        return nullptr;
    // Granted: nobody holds it, so there is no such mutex.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    HANDLE opened = AddMutex(fd, false);
    SetLastError(ERROR_SUCCESS);
    return opened;
}

BOOL ReleaseMutex(HANDLE handle)
{
    std::shared_ptr<Mutex> mutex = Mutexes().Find(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!mutex->owned) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    mutex->owned = false;
    return TRUE;
}

bool CloseMutexHandle(HANDLE handle)
{
    return Mutexes().Remove(handle);
}

std::size_t OpenMutexHandleCount()
{
    return Mutexes().Count();
}

} // namespace win
