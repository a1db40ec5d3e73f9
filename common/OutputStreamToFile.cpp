#include "common/OutputStreamToFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Common {

namespace {

// A new file is the user's alone (a log may name devices and what was done
// to them), and a link planted at the path is not followed into a file
// elsewhere; nor is a FIFO or a device written to.
std::FILE* OpenPrivateFile(const std::string& path, bool append)
{
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    std::FILE* file = nullptr;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        file = ::fdopen(fd, append ? "ab" : "wb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace

OutputStreamToFile::OutputStreamToFile(const std::string& path, bool append) : file_(OpenPrivateFile(path, append)) {}

OutputStreamToFile::~OutputStreamToFile()
{
    Close();
}

void OutputStreamToFile::Write(const void* data, std::size_t length)
{
    if (file_ == nullptr)
        return;
    if (length != 0)
        std::fwrite(data, 1, length, file_);
    std::fflush(file_);
}

void OutputStreamToFile::Close()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

} // namespace Common
