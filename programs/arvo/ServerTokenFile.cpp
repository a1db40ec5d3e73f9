/*
 * Passes a server's token between processes through a small file in the lock directory. The writer
 * and the remover derive its path from the port alone, so both must be given the same port text.
 * The reader takes a complete path instead and trims what it finds.
 */
#include "programs/arvo/ServerTokenFile.h"

#include "platform/Directories.h"
#include "platform/LockDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArvoHost {

namespace {

constexpr std::size_t kLongestToken = 128;

} // namespace

std::string ServerTokenFilePath(const std::string& port)
{
    return Platform::GetLockDirectory() + "/arvo-" + port + ".token";
}

bool WriteServerTokenFile(const std::string& port, const std::string& token)
{
    // As for the mutexes and pipes: in a folder another user could change,
    // the file could be read or replaced by someone else.
    const std::string folder = Platform::GetLockDirectory();
    if (!Platform::CreateDirectoryTree(folder, 0700) || !Platform::TrustedLockDirectory(folder))
        return false;
    const std::string path = ServerTokenFilePath(port);
    ::unlink(path.c_str());
    // O_EXCL makes the open succeed only for a file created here, which matters because the mode
    // 0600 has no effect on one that already exists.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = token + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    // A short write counts as a failure too, and the file goes so that no reader finds half a
    // token.
    if (!written)
        ::unlink(path.c_str());
    return written;
}

void RemoveServerTokenFile(const std::string& port)
{
    ::unlink(ServerTokenFilePath(port).c_str());
}

std::string ReadServerToken(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the file type check
    // then turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status {};
    // One read takes at most 136 bytes, the longest token and a little room for blanks or a line
    // end.
    std::string text(kLongestToken + 8, '\0');
    ssize_t got = -1;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        got = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (got <= 0)
        return {};
    text.resize(static_cast<std::size_t>(got));
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace ArvoHost
