#include "common/InputStreamFromFile.h"

namespace Common {

InputStreamFromFile::InputStreamFromFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

InputStreamFromFile::~InputStreamFromFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool InputStreamFromFile::AtEnd() const
{
    return file_ == nullptr || std::feof(file_) != 0;
}

void InputStreamFromFile::ReadChar(std::string& text)
{
    text.clear();
    if (AtEnd())
        return;
    int c = std::fgetc(file_);
    if (c != EOF)
        text.assign(1, static_cast<char>(c));
}

void InputStreamFromFile::ReadLine(std::string& text)
{
    if (AtEnd())
        return;
    text.clear();
    std::string c;
    for (;;) {
        ReadChar(c);
        if (c.empty() || c[0] == '\n')
            break;
        if (c[0] != '\r')
            text += c[0];
    }
}

void InputStreamFromFile::ReadAll(std::string& text)
{
    if (AtEnd())
        return;
    long position = std::ftell(file_);
    if (position < 0 || std::fseek(file_, 0, SEEK_END) != 0)
        return;
    long end = std::ftell(file_);
    std::fseek(file_, position, SEEK_SET);
    if (end < position)
        return;
    std::string bytes(static_cast<std::size_t>(end - position), '\0');
    std::size_t read = bytes.empty() ? 0 : std::fread(&bytes[0], 1, bytes.size(), file_);
    bytes.resize(read);
    text.swap(bytes);
}

} // namespace Common
