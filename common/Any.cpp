#include "common/Any.h"

#include "common/TextConversion.h"

#include <cstdio>

namespace Common::Detail {

std::string AnyUnsignedText(unsigned long long value)
{
    return UInt64ToString(value);
}

std::string AnySignedText(long long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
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
