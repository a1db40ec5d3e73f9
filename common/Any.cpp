/*
 * Makes the texts for numbers and characters held in an Any.
 */
#include "common/Any.h"

#include "common/TextConversion.h"

#include <charconv>

namespace Common::Detail {

std::string AnyUnsignedText(unsigned long long value)
{
    return UInt64ToString(value);
}

std::string AnySignedText(long long value)
{
    // The longest value, -9223372036854775808, takes 20 characters; to_chars writes no terminating
    // zero, so end.ptr marks the end.
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

std::string AnyDoubleText(double value)
{
    return DoubleToString(value);
}

std::string AnyCharsText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace Common::Detail
