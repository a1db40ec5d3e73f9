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

bool FileReplacement::Close(mode_t mode, bool durable)
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool closed = ::fchmod(fd_, mode) == 0 && (!durable || ::fsync(fd_) == 0);
    int error = errno;
    if (::close(fd_) != 0 && closed) {
        closed = false;
        error = errno;
    }
    fd_ = -1;
    errno = error;
    return closed;
}

bool FileReplacement::Replace(mode_t mode, bool durable)
{
    if (!Close(mode, durable) || ::rename(temporary_.c_str(), path_.c_str()) != 0)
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
    return Close(mode, false) && ::link(temporary_.c_str(), path_.c_str()) == 0;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode, bool durable)
{
    FileReplacement file(path);
    return file.Write(bytes) && file.Replace(mode, durable);
}

} // namespace Common
