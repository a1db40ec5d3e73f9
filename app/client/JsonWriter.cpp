#include "app/client/JsonWriter.h"

#include <array>
#include <cstring>

namespace VWDCOMMON {

namespace {

// Every byte's escapes, worked out once: a console answer of megabytes
// escapes each of its bytes.
struct EscapeTables {
    // "\u00xx" of every byte.
    std::array<std::array<char, 6>, 256> everyByte{};
    // A quoted text's form of every byte, and its length: the byte itself,
    // a two-letter escape, or "\u00xx" where JSON allows no raw byte.
    std::array<std::array<char, 6>, 256> quoted{};
    std::array<unsigned char, 256> quotedLength{};

    constexpr EscapeTables()
    {
        constexpr char kHex[] = "0123456789abcdef";
        for (unsigned byte = 0; byte < 256; ++byte) {
            everyByte[byte] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            if (byte < 0x20) {
                quoted[byte] = everyByte[byte];
                quotedLength[byte] = 6;
            } else {
                quoted[byte][0] = static_cast<char>(byte);
                quotedLength[byte] = 1;
            }
        }
        for (const auto& [byte, letter] : {std::pair{'\\', '\\'}, {'"', '"'}, {'\r', 'r'}, {'\n', 'n'}}) {
            const auto index = static_cast<unsigned char>(byte);
            quoted[index] = {'\\', letter};
            quotedLength[index] = 2;
        }
    }
};

constexpr EscapeTables kEscapes;

// With the quotes.
std::size_t QuotedLength(std::string_view text, bool escapeEveryByte)
{
    std::size_t length = 2;
    if (escapeEveryByte) {
        length += 6 * text.size();
    } else {
        for (char c : text)
            length += kEscapes.quotedLength[static_cast<unsigned char>(c)];
    }
    return length;
}

} // namespace

void AppendQuotedJsonText(std::string& out, std::string_view text, bool escapeEveryByte)
{
    // Sized first and written in place: grown as it is written, the answer
    // would be copied at each doubling.
    const std::size_t length = QuotedLength(text, escapeEveryByte);
    const std::size_t start = out.size();
    out.resize(start + length);
    char* at = out.data() + start;
    *at++ = '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (escapeEveryByte) {
            std::memcpy(at, kEscapes.everyByte[byte].data(), 6);
            at += 6;
        } else {
            const unsigned size = kEscapes.quotedLength[byte];
            std::memcpy(at, kEscapes.quoted[byte].data(), size);
            at += size;
        }
    }
    *at = '"';
}

std::string QuoteJsonText(const std::string& text)
{
    std::string out;
    AppendQuotedJsonText(out, text, false);
    return out;
}

JSONConstant::JSONConstant(const std::string& text, bool quote, bool escapeEveryByte)
{
    SetText(text, quote, escapeEveryByte);
}

JSONConstant::JSONConstant(const char* text) : JSONConstant(std::string(text ? text : ""), true, true) {}

JSONConstant::JSONConstant(std::uint64_t number) : JSONConstant(static_cast<std::uint32_t>(number)) {}

JSONConstant::JSONConstant(std::uint32_t number)
{
    text_ = std::to_string(number);
}

void JSONConstant::SetText(const std::string& text, bool quote, bool escapeEveryByte)
{
    if (!quote) {
        text_ = text;
        return;
    }
    text_.clear();
    AppendQuotedJsonText(text_, text, escapeEveryByte);
}

void JSONArray::Add(const JSONValue& value)
{
    if (!text_.empty())
        text_ += ",";
    value.AppendTo(text_);
}

JSONMember::JSONMember(const std::string& key, const JSONValue& value) : key_(key)
{
    value.AppendTo(value_);
}

std::string JSONMember::ToString() const
{
    std::string out;
    AppendTo(out);
    return out;
}

void JSONMember::AppendTo(std::string& out) const
{
    AppendQuotedJsonText(out, key_, false);
    out += " : ";
    out += value_;
}

void JSONObject::Add(const JSONMember& member)
{
    if (text_.size() > 1)
        text_ += ",";
    member.AppendTo(text_);
}

void JSONObject::AddQuoted(const std::string& key, std::string_view text, bool escapeEveryByte)
{
    // Room for the short members that usually follow, so that a long text
    // is not moved again for them. Asked for only when the member does not
    // fit: a reserve past the capacity doubles it, and a short member after
    // a long one would copy the whole answer into a block twice its size.
    constexpr std::size_t kRoomAfter = 512;
    const std::size_t needed = text_.size() + 1 + QuotedLength(key, false) + 3 + QuotedLength(text, escapeEveryByte);
    if (needed > text_.capacity())
        text_.reserve(needed + kRoomAfter);
    if (text_.size() > 1)
        text_ += ",";
    AppendQuotedJsonText(text_, key, false);
    text_ += " : ";
    AppendQuotedJsonText(text_, text, escapeEveryByte);
}

std::string JSONObject::TakeText()
{
    text_ += "}";
    std::string text = std::move(text_);
    text_ = "{";
    return text;
}

} // namespace VWDCOMMON
