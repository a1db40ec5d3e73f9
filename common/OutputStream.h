#pragma once
#include <cstddef>
#include <string>

namespace Common {

// Where the library writes text and binary data: a file, the console or a
// memory buffer. Write errors are not reported.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual void Write(const void* data, std::size_t length) = 0;
};

// Text insertion: a string whole, a C string up to its zero, numbers in decimal.
OutputStream& operator<<(OutputStream& stream, const std::string& text);
OutputStream& operator<<(OutputStream& stream, const char* text);
OutputStream& operator<<(OutputStream& stream, int value);
OutputStream& operator<<(OutputStream& stream, unsigned long long value);

} // namespace Common
