#include "common/OutputStreamToFile.h"

#include "common/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace Common {

namespace {

// A new file is the user's alone (a log may name devices and what was done
// to them), and a link planted at the path is not followed into a file
// elsewhere; nor is a FIFO or a device written to.
std::FILE* OpenPrivateFile(const std::string& path, bool append)
{
    const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0600);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, append ? "ab" : "wb");
    if (fd >= 0 && file == nullptr)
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
