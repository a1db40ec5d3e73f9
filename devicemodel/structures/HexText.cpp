#include "devicemodel/structures/HexText.h"

#include "common/TextConversion.h"

std::string BytesToHexText(const void* bytes, std::uint64_t count, const std::string& separator)
{
    std::string text;
    if (bytes == nullptr || count == 0) {
        return text;
    }
    const auto* data = static_cast<const unsigned char*>(bytes);
    text.reserve(count * (2 + separator.size()));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i != 0) {
            text += separator;
        }
        text += Common::ByteToHex(data[i]);
    }
    return text;
}

void CopyHexPairsToBuffer(const std::string& text, unsigned char* buffer, std::uint64_t capacity)
{
    if (buffer == nullptr) {
        return;
    }
    for (std::uint64_t i = 0; i < capacity && i < text.size() / 2; ++i) {
        buffer[i] = ParseHexByte(text.substr(2 * i, 2));
    }
}
