/*
 * Turns arbitrary bytes into text an XML parser accepts. AppendXmlEscaped makes one pass, copying
 * plain stretches whole and asking XmlUtf8SequenceLength about bytes from 0x80 up, while XmlEscape
 * runs it into a fresh string. XmlName works apart from them, byte by byte, and no state is kept
 * between calls.
 */
#include "devicemodel/core/XmlText.h"

#include <cstdio>

namespace Core {

namespace {

bool IsXmlNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// ASCII only, and without the colon: "a:b" becomes "a_b" in XmlName.
bool IsXmlNameChar(unsigned char c)
{
    return IsXmlNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::string CharacterReference(unsigned int code)
{
    char text[16];
    std::snprintf(text, sizeof text, "&#x%X;", code);
    return text;
}

// Length of the well-formed UTF-8 sequence at `at` that encodes a character
// XML allows; 0 when there is none.
std::size_t XmlUtf8SequenceLength(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    std::size_t length;
    unsigned int code;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only codes past
    // 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the following bytes unchecked.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Two-byte forms need no test here: the lowest lead, 0xC2, already gives 0x80.
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    bool notAllowed = (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
    return overlong || notAllowed ? 0 : length;
}

} // namespace

void AppendXmlEscaped(std::string& out, std::string_view text)
{
    // Plain characters are copied a run at a time: most values need no
    // reference at all.
    std::size_t run = 0;
    // Leaves `run` alone, so whoever flushes must then move it past the byte handled.
    const auto flush = [&](std::size_t end) {
        out.append(text.data() + run, end - run);
    };
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'') {
            ++i;
            continue;
        }
        flush(i);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // Written literally, these would reach the reader of an attribute as blanks.
        case '\t': case '\n': case '\r': out += CharacterReference(c); break;
        default:
            if (c < 0x20) {
                out += "&#xFFFD;";
            } else if (std::size_t length = XmlUtf8SequenceLength(text, i)) {
                out.append(text.data() + i, length);
                i += length;
                run = i;
                continue;
            } else {
                // Takes one byte only, so the next is judged afresh: a lone 0xE9 becomes "&#xE9;".
                out += CharacterReference(c);
            }
        }
        ++i;
        run = i;
    }
    flush(text.size());
}

std::string XmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    AppendXmlEscaped(out, text);
    return out;
}

std::string XmlName(const std::string& text)
{
    std::string name;
    // The first character is still added below: "7 a" becomes "_7_a".
    if (text.empty() || !IsXmlNameStart(static_cast<unsigned char>(text[0])))
        name += '_';
    for (char c : text)
        name += IsXmlNameChar(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace Core
