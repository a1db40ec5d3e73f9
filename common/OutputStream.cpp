/*
 * Builds the text insertions on the single virtual Write, each returning the stream so that calls
 * can be chained.
 */
#include "common/OutputStream.h"

#include "common/TextConversion.h"

#include <cstdio>
#include <cstring>

namespace Common {

OutputStream& operator<<(OutputStream& stream, const std::string& text)
{
    stream.Write(text.data(), text.size());
    return stream;
}

OutputStream& operator<<(OutputStream& stream, const char* text)
{
    // A null pointer inserts nothing; strlen must not see it.
    if (text != nullptr)
        stream.Write(text, std::strlen(text));
    return stream;
}

OutputStream& operator<<(OutputStream& stream, int value)
{
    // The longest int, -2147483648, needs 11 characters and the zero.
    char text[16];
    int length = std::snprintf(text, sizeof text, "%d", value);
    stream.Write(text, static_cast<std::size_t>(length));
    return stream;
}

OutputStream& operator<<(OutputStream& stream, unsigned long long value)
{
    return stream << UInt64ToString(value);
}

} // namespace Common
