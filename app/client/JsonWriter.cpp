#include "app/client/JsonWriter.h"

#include <cstdio>

namespace VWDCOMMON {

namespace {

void AppendByteEscape(std::string& out, unsigned char byte)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
    out += escape;
}

} // namespace

std::string QuoteJsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default:
            // A raw control character is not valid inside a JSON string.
            if (static_cast<unsigned char>(c) < 0x20)
                AppendByteEscape(out, static_cast<unsigned char>(c));
            else
                out += c;
        }
    }
    return out + "\"";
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
    if (!escapeEveryByte) {
        text_ = QuoteJsonText(text);
        return;
    }
    text_ = "\"";
    for (char c : text)
        AppendByteEscape(text_, static_cast<unsigned char>(c));
    text_ += "\"";
}

void JSONArray::Add(const JSONValue& value)
{
    if (!text_.empty())
        text_ += ",";
    text_ += value.ToString();
}

JSONMember::JSONMember(const std::string& key, const JSONValue& value) : key_(key), value_(value.ToString()) {}

std::string JSONMember::ToString() const
{
    return QuoteJsonText(key_) + " : " + value_;
}

void JSONObject::Add(const JSONMember& member)
{
    if (!text_.empty())
        text_ += ",";
    text_ += member.ToString();
}

} // namespace VWDCOMMON
