/*
 * Gives callers plain functions for turning integers and character bytes into text, without a
 * registry lookup. The integer functions go through FormatValues, which borrows a temporary number
 * proxy, so these texts match those of the registered proxies.
 */
#include "devicemodel/structures/ValueText.h"

#include "common/TextConversion.h"
#include "devicemodel/structures/TypeProxy.h"

namespace {

template <class T>
std::string FormatValues(const void* values, std::uint64_t byteCount)
{
    std::string text;
    if (values != nullptr) {
        // The type name is empty because formatting does not use it; T alone sets the element
        // width.
        NumberTypeProxy<T, 1>("").FormatValue(static_cast<const unsigned char*>(values), byteCount, text);
    }
    return text;
}

}  // namespace

std::string FormatByteValues(const unsigned char* bytes, std::uint64_t byteCount)
{
    return FormatValues<unsigned char>(bytes, byteCount);
}

std::string FormatWordValues(const std::uint16_t* words, std::uint64_t byteCount)
{
    return FormatValues<unsigned short int>(words, byteCount);
}

std::string FormatInt32Values(const std::int32_t* values, std::uint64_t byteCount)
{
    return FormatValues<int>(values, byteCount);
}

std::string FormatDWordValues(const std::uint32_t* values, std::uint64_t byteCount)
{
    return FormatValues<unsigned int>(values, byteCount);
}

std::string FormatQWordValues(const std::uint64_t* values, std::uint64_t byteCount)
{
    return FormatValues<unsigned long long>(values, byteCount);
}

std::string FormatCharValues(const unsigned char* bytes, std::uint64_t byteCount)
{
    std::string text;
    if (bytes != nullptr) {
        StringTypeProxy("").FormatValue(bytes, byteCount, text);
    }
    return text;
}

std::string FormatByteValue(std::uint8_t value)
{
    // Passes the parameter's own storage as a one-element array, so the text holds one element and
    // no blank.
    return FormatByteValues(&value, sizeof value);
}

std::string FormatWordValue(std::uint16_t value)
{
    return FormatWordValues(&value, sizeof value);
}

std::string FormatInt32Value(std::int32_t value)
{
    return FormatInt32Values(&value, sizeof value);
}

std::string& UInt64ToHex16(std::string& text, const unsigned char* bytes)
{
    text.clear();
    if (bytes == nullptr) {
        return text;
    }
    // Reads eight bytes from the last to the first, so the most significant byte leads: 01
    // followed by seven zero bytes gives 0000000000000001.
    for (int i = 7; i >= 0; --i)
        text += Common::ByteToHex(bytes[i]);
    return text;
}

std::string ToStdString(const char* text)
{
    // Constructing a std::string from a null pointer is undefined, hence the test.
    return text == nullptr ? std::string() : std::string(text);
}
