#include "common/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {

namespace {

// Refuses a descriptor that is not a regular file, closing it.
int KeepRegular(int fd)
{
    struct stat status {};
    if (fd < 0)
        return -1;
    const bool known = ::fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        const int error = known ? ENXIO : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool ReadAll(int fd, std::string& content)
{
    struct stat status {};
    std::string bytes;
    if (::fstat(fd, &status) == 0)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    content.swap(bytes);
    return true;
}

} // namespace

int OpenRegularFile(const std::string& path, int flags, mode_t mode)
{
    // A device is not even opened: opening some (a tape) has effects.
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        errno = S_ISLNK(status.st_mode) ? ELOOP : ENXIO;
        return -1;
    }
    // The check above can be raced; these flags and the fstat cannot.
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EISDIR || errno == ENXIO || errno == ENODEV))
        errno = ENXIO; // a folder, or a FIFO without a reader
    return KeepRegular(fd);
}

std::string RegularFileProblem(int error)
{
    if (error == ELOOP)
        return "is a symbolic link";
    if (error == ENXIO)
        return "is not a regular file";
    return std::string("cannot be opened (") + std::strerror(error) + ")";
}

bool ReadRegularFile(const std::string& path, std::string& content, bool followLinks)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once
    // and fstat can refuse it.
    const int fd = followLinks ? KeepRegular(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
                               : OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool read = ReadAll(fd, content);
    const int error = errno;
    ::close(fd);
    errno = error;
    return read;
}

bool ReadRegularFile(const std::string& path, std::string& content, struct stat& status)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool read = ::fstat(fd, &status) == 0 && ReadAll(fd, content);
    const int error = errno;
    ::close(fd);
    errno = error;
    return read;
}

bool WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t got = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteRegularFile(const std::string& path, const std::string& bytes, int flags, mode_t mode)
{
    const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | flags, mode);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        errno = written ? errno : error;
        return false;
    }
    return true;
}

} // namespace Common
