#include "common/OutputStreamToFile.h"

namespace Common {

OutputStreamToFile::OutputStreamToFile(const std::string& path, bool append)
    : file_(std::fopen(path.c_str(), append ? "ab" : "wb"))
{
}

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
