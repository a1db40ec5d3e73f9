#pragma once
#include "common/OutputStream.h"

#include <cstdio>
#include <string>

namespace Common {

// Writes to a regular file; one it creates has mode 0600, and a symbolic
// link at the path is not followed. A file that cannot be opened leaves the
// stream closed and its writes are ignored.
class OutputStreamToFile : public OutputStream {
public:
    // Appends ("ab") when asked, else creates or truncates ("wb").
    OutputStreamToFile(const std::string& path, bool append);
    ~OutputStreamToFile() override;
    OutputStreamToFile(const OutputStreamToFile&) = delete;
    OutputStreamToFile& operator=(const OutputStreamToFile&) = delete;

    // Writes the bytes as one block and flushes, so a crash loses nothing
    // already logged.
    void Write(const void* data, std::size_t length) override;
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

private:
    std::FILE* file_;
};

} // namespace Common
