#include "platform/ServiceStatusFile.h"

#include "common/RegularFile.h"
#include "platform/Directories.h"
#include "platform/LockDirectory.h"
#include "platform/ServiceUnits.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

// Fixed width, so that a rewrite always covers the whole record.
constexpr const char* kRecordFormat = "%10u %10u %10u %10u %10u %10u %10u %10d %10u\n";
constexpr std::size_t kRecordBytes = 9 * 11;

// Open file description locks: a reader can test for the holder without
// taking the lock itself.
bool TakeLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool HeldByAnyone(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

} // namespace

std::string ServiceStatusPath(const std::string& name)
{
    return GetLockDirectory() + "/service-" + EscapeUnitName(name) + ".status";
}

std::optional<ServiceStatusRecord> ReadServiceStatus(const std::string& name)
{
    const int fd = Common::OpenRegularFile(ServiceStatusPath(name), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    char text[kRecordBytes + 1] = {};
    ServiceStatusRecord record;
    win::SERVICE_STATUS& status = record.status;
    const bool held = OwnedByUserOrRoot(fd) && HeldByAnyone(fd);
    const ssize_t got = held ? ::pread(fd, text, kRecordBytes, 0) : -1;
    ::close(fd);
    if (got != static_cast<ssize_t>(kRecordBytes))
        return std::nullopt;
    if (std::sscanf(text, "%u %u %u %u %u %u %u %d %u", &status.dwServiceType, &status.dwCurrentState,
                    &status.dwControlsAccepted, &status.dwWin32ExitCode, &status.dwServiceSpecificExitCode,
                    &status.dwCheckPoint, &status.dwWaitHint, &record.processId, &record.controlsHandled) != 9)
        return std::nullopt;
    return record;
}

ServiceStatusFile::~ServiceStatusFile()
{
    Close();
}

bool ServiceStatusFile::Open(const std::string& name)
{
    Close();
    if (!TrustedLockDirectory(GetLockDirectory())) {
        errno = EACCES;
        return false;
    }
    const std::string path = ServiceStatusPath(name);
    const int fd = Common::OpenRegularFile(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0)
        return false;
    if (!TakeLock(fd)) {
        const int error = errno == EACCES ? EAGAIN : errno;
        ::close(fd);
        errno = error;
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool ServiceStatusFile::Write(const ServiceStatusRecord& record)
{
    if (fd_ < 0)
        return false;
    const win::SERVICE_STATUS& status = record.status;
    char text[kRecordBytes + 1];
    std::snprintf(text, sizeof text, kRecordFormat, status.dwServiceType, status.dwCurrentState,
                  status.dwControlsAccepted, status.dwWin32ExitCode, status.dwServiceSpecificExitCode,
                  status.dwCheckPoint, status.dwWaitHint, record.processId, record.controlsHandled);
    return ::pwrite(fd_, text, kRecordBytes, 0) == static_cast<ssize_t>(kRecordBytes);
}

void ServiceStatusFile::Close()
{
    if (fd_ < 0)
        return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace Platform
