#pragma once
// The JSON texts sent to the browser and REST clients. The classes only
// write: each value keeps its serialised text, and adding a value to an
// array or object copies that text at once, so a container is a growing
// string. The form is one line: {"Name" : "x","Count" : 3}, ["a","b"].
#include <cstdint>
#include <string>
#include <string_view>

namespace VWDCOMMON {

class JSONValue {
public:
    JSONValue() = default;
    virtual ~JSONValue() = default;
    virtual std::string ToString() const { return text_; }
    // The same text, appended.
    virtual void AppendTo(std::string& out) const { out += text_; }

protected:
    explicit JSONValue(const char* text) : text_(text) {}

    std::string text_ = "null";
};

// A finished scalar: a quoted text, a number or a bare word.
class JSONConstant : public JSONValue {
public:
    JSONConstant(const std::string& text, bool quote, bool escapeEveryByte);
    // Quoted, every byte escaped.
    explicit JSONConstant(const char* text);
    // The decimal of the low 32 bits (4294967297 gives 1).
    explicit JSONConstant(std::uint64_t number);
    explicit JSONConstant(std::uint32_t number);

    // Unquoted: stored as given. Quoted: backslash, double quote, CR and LF
    // escaped and every other byte below 0x20 as \u00XX, or with
    // escapeEveryByte every byte as \u00XX.
    void SetText(const std::string& text, bool quote, bool escapeEveryByte);
};

class JSONArray : public JSONValue {
public:
    JSONArray() { text_.clear(); }
    void Add(const JSONValue& value);
    std::string ToString() const override { return "[" + text_ + "]"; }
    void AppendTo(std::string& out) const override
    {
        out += "[";
        out += text_;
        out += "]";
    }
};

// A key and the text of the value it was made from.
class JSONMember {
public:
    JSONMember(const std::string& key, const JSONValue& value);
    // The key quoted and escaped like a quoted constant, " : ", the value.
    std::string ToString() const;
    void AppendTo(std::string& out) const;

private:
    std::string key_;
    std::string value_;
};

// Kept with its opening brace, so that the finished text leaves without a
// copy.
class JSONObject : public JSONValue {
public:
    JSONObject() : JSONValue("{") {}
    void Add(const JSONMember& member);
    // A member whose value is the text quoted and escaped as a quoted
    // constant's, written straight into the object: a console answer runs
    // to megabytes.
    void AddQuoted(const std::string& key, std::string_view text, bool escapeEveryByte);
    std::string ToString() const override { return text_ + "}"; }
    void AppendTo(std::string& out) const override
    {
        out += text_;
        out += "}";
    }
    // The finished text, moved out; the object is left empty.
    std::string TakeText();
};

// The quoted JSON text of a text (the escapes of a quoted constant).
std::string QuoteJsonText(const std::string& text);
// The same, or with every byte as \u00xx, appended.
void AppendQuotedJsonText(std::string& out, std::string_view text, bool escapeEveryByte);

} // namespace VWDCOMMON
