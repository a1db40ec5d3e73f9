#include "platform/LockDirectory.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool TrustedLockDirectory(const std::string& directory)
{
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    const bool ownOrRoot = info.st_uid == ::geteuid() || info.st_uid == 0;
    return ownOrRoot && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string LockDirectoryRefusal(const std::string& directory)
{
    if (TrustedLockDirectory(directory))
        return {};
    return "the lock folder " + directory +
           " is not a folder of this user only (another user owns it, or others may change it)";
}

bool OwnedByUserOrRoot(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && (info.st_uid == ::geteuid() || info.st_uid == 0);
}

} // namespace Platform
