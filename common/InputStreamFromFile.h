#pragma once
#include "common/InputStream.h"

#include <cstdio>
#include <string>

namespace Common {

// A file opened for binary reading. At the end (or when the file could not
// be opened) the reads leave their text unchanged.
class InputStreamFromFile : public InputStream {
public:
    explicit InputStreamFromFile(const std::string& path);
    ~InputStreamFromFile() override;
    InputStreamFromFile(const InputStreamFromFile&) = delete;
    InputStreamFromFile& operator=(const InputStreamFromFile&) = delete;

    bool IsOpen() const override { return file_ != nullptr; }
    // Closed, or a read has found no more data.
    bool AtEnd() const override;
    // One byte; the text is empty when none was left.
    void ReadChar(std::string& text) override;
    // Up to the next line feed, without carriage returns and the line feed.
    void ReadLine(std::string& text) override;
    // Every byte from the current position to the end.
    void ReadAll(std::string& text) override;

private:
    std::FILE* file_;
};

} // namespace Common
