#include "common/FileReplacement.h"

#include "common/RegularFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {

namespace {

void SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives the file to `owner` as far as the writer may, and takes out of
// `mode` the set-uid or set-gid bit of an owner or group that stays the
// writer's. False with errno for a failure that is not a refusal.
bool GiveTo(int fd, const FileOwner& owner, mode_t& mode)
{
    struct stat own {};
    if (::fstat(fd, &own) != 0)
        return false;
    if ((own.st_uid == owner.uid && own.st_gid == owner.gid) || ::fchown(fd, owner.uid, owner.gid) == 0)
        return true;
    // EINVAL: an id that this user namespace cannot map.
    if (errno != EPERM && errno != EINVAL)
        return false;
    // The group alone may still be given, to a group the writer is in.
    const bool groupGiven = own.st_gid == owner.gid || ::fchown(fd, static_cast<uid_t>(-1), owner.gid) == 0;
    if (own.st_uid != owner.uid)
        mode &= ~static_cast<mode_t>(S_ISUID);
    if (!groupGiven)
        mode &= ~static_cast<mode_t>(S_ISGID);
    return true;
}

} // namespace

FileReplacement::FileReplacement(std::string path) : path_(std::move(path))
{
    // mkostemp creates with O_EXCL and mode 0600, and tries other names
    // while one is taken.
    std::string name = path_ + ".tmp." + std::to_string(::getpid()) + ".XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0)
        temporary_ = std::move(name);
}

FileReplacement::~FileReplacement()
{
    const int error = errno;
    if (fd_ >= 0)
        ::close(fd_);
    if (!done_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
    errno = error;
}

bool FileReplacement::Write(const std::string& bytes)
{
    return fd_ >= 0 && WriteAll(fd_, bytes);
}

bool FileReplacement::Close(mode_t mode, bool durable, std::optional<FileOwner> owner)
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    // The owner first: a change of owner clears the set-id bits, which the
    // mode then sets again where they may stay.
    bool closed = (!owner || GiveTo(fd_, *owner, mode)) && ::fchmod(fd_, mode) == 0 && (!durable || ::fsync(fd_) == 0);
    int error = errno;
    if (::close(fd_) != 0 && closed) {
        closed = false;
        error = errno;
    }
    fd_ = -1;
    errno = error;
    return closed;
}

bool FileReplacement::Replace(mode_t mode, bool durable, std::optional<FileOwner> owner)
{
    if (!Close(mode, durable, owner) || ::rename(temporary_.c_str(), path_.c_str()) != 0)
        return false;
    done_ = true;
    if (durable)
        SyncFolderOf(path_);
    return true;
}

bool FileReplacement::CreateNew(mode_t mode)
{
    // A hard link takes the name only where there is none; the temporary
    // name then goes.
    return Close(mode, false, std::nullopt) && ::link(temporary_.c_str(), path_.c_str()) == 0;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode, bool durable,
                 std::optional<FileOwner> owner)
{
    FileReplacement file(path);
    return file.Write(bytes) && file.Replace(mode, durable, owner);
}

mode_t ModeToKeep(const struct stat& replaced)
{
    return replaced.st_mode & (replaced.st_uid == ::geteuid() ? 07777 : 0755);
}

} // namespace Common
