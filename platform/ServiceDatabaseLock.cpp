#include "platform/ServiceDatabaseLock.h"

#include "common/RegularFile.h"
#include "platform/Directories.h"
#include "platform/LockDirectory.h"
#include "platform/WinErrors.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace win {

namespace {

std::string LockPath()
{
    return Platform::GetLockDirectory() + "/service-database.lock";
}

// The lock file, opened; -1 with the last error set.
int OpenLockFile()
{
    if (!Platform::TrustedLockDirectory(Platform::GetLockDirectory())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    const int fd = Common::OpenRegularFile(LockPath(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || !Platform::OwnedByUserOrRoot(fd)) {
        if (fd >= 0)
            ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}

} // namespace

SC_LOCK LockServiceDatabase(SC_HANDLE manager)
{
    if (manager == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const int fd = OpenLockFile();
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        SetLastError(ERROR_SERVICE_DATABASE_LOCKED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    // The descriptor, one above, so that descriptor 0 is no null lock.
    return reinterpret_cast<SC_LOCK>(static_cast<std::intptr_t>(fd) + 1);
}

BOOL UnlockServiceDatabase(SC_LOCK lock)
{
    if (lock == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(lock) - 1));
    return TRUE;
}

BOOL QueryServiceLockStatusA(SC_HANDLE manager, QUERY_SERVICE_LOCK_STATUSA* status, DWORD bufferSize,
                             LPDWORD bytesNeeded)
{
    const DWORD needed = sizeof(QUERY_SERVICE_LOCK_STATUSA) + 1;
    if (bytesNeeded != nullptr)
        *bytesNeeded = needed;
    if (manager == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (status == nullptr || bufferSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const int fd = OpenLockFile();
    if (fd < 0)
        return FALSE;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    char* owner = reinterpret_cast<char*>(status + 1);
    *owner = '\0';
    status->fIsLocked = free ? 0 : 1;
    status->lpLockOwner = owner;
    status->dwLockDuration = 0;
    return TRUE;
}

} // namespace win
