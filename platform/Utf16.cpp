/*
 * Converts between UTF-8 and UTF-16 one code point at a time, putting U+FFFD in place of sequences
 * it cannot decode instead of failing. The validity check is built from the two converters: text
 * is well formed when a round trip gives back the same bytes. A change in how either converter
 * treats bad input therefore changes what the check accepts.
 */
#include "platform/Utf16.h"

#include <cstdint>

namespace win {

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        // These defaults stand for a byte that cannot start a sequence, such as a stray 0x80: one
        // U+FFFD, one byte consumed.
        std::uint32_t cp = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        }
        if (length > 1) {
            // A sequence cut off by the end of the text consumes the rest as a single U+FFFD.
            if (i + length > text.size()) {
                cp = 0xFFFD;
                length = text.size() - i;
            } else {
                for (std::size_t k = 1; k < length; ++k) {
                    const auto trail = static_cast<std::uint8_t>(text[i + k]);
                    if ((trail & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Stops before the offending byte so that it is read again as a lead: C3
                        // 41 gives U+FFFD and then "A".
                        length = k;
                        break;
                    }
                    cp = (cp << 6) | (trail & 0x3F);
                }
            }
        }
        i += length;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                // The reverse step: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
                // increment skips the low half.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool IsWellFormedUtf8(std::string_view text)
{
    // C0 80 comes back as the single byte 00, so it is rejected, while a genuine U+FFFD (EF BF BD)
    // survives the trip and is accepted.
    return Utf16ToUtf8(Utf8ToUtf16(text)) == text;
}

} // namespace win
