#include "platform/GuidText.h"

#include "common/TextConversion.h"

#include <cstdio>

namespace win {

namespace {

// The value of `count` hexadecimal digits at `at`; false when one is not.
bool GuidHexField(const std::string& text, std::size_t at, std::size_t count, std::uint32_t& value)
{
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const int digit = Common::HexDigitValue(text[i]);
        if (digit < 0) {
            return false;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

} // namespace

std::string GuidToText(const GUID& g)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::optional<GUID> GuidFromText(const std::string& text)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-') {
        return std::nullopt;
    }
    GUID guid{};
    std::uint32_t value = 0;
    if (!GuidHexField(text, 1, 8, guid.Data1) || !GuidHexField(text, 10, 4, value)) {
        return std::nullopt;
    }
    guid.Data2 = static_cast<std::uint16_t>(value);
    if (!GuidHexField(text, 15, 4, value)) {
        return std::nullopt;
    }
    guid.Data3 = static_cast<std::uint16_t>(value);
    static constexpr std::size_t kBytes[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        if (!GuidHexField(text, kBytes[i], 2, value)) {
            return std::nullopt;
        }
        guid.Data4[i] = static_cast<std::uint8_t>(value);
    }
    return guid;
}

} // namespace win
