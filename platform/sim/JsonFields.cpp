#include "platform/sim/JsonFields.h"

#include "devicemodel/structures/HexText.h"
#include "platform/sim/DescriptionLoader.h"

namespace Sim::Json {

void Fail(const std::string& path, const std::string& what)
{
    throw DescriptionError(path + ": " + what);
}

std::string Join(const std::string& path, const std::string& key)
{
    return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, std::size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

void ExpectObject(const json& value, const std::string& path, std::initializer_list<const char*> known)
{
    ExpectObject(value, path, std::vector<const char*>(known));
}

void ExpectObject(const json& value, const std::string& path, const std::vector<const char*>& known)
{
    if (!value.is_object()) {
        Fail(path.empty() ? std::string("(top level)") : path, "expected an object");
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool found = false;
        for (const char* name : known) {
            if (it.key() == name) {
                found = true;
                break;
            }
        }
        if (!found) {
            Fail(Join(path, it.key()), "unknown field");
        }
    }
}

bool Has(const json& object, const char* key)
{
    return object.contains(key);
}

std::string GetString(const json& object, const std::string& path, const char* key, const std::string& fallback)
{
    if (!object.contains(key)) {
        return fallback;
    }
    const json& value = object.at(key);
    if (!value.is_string()) {
        Fail(Join(path, key), "expected a text");
    }
    return value.get<std::string>();
}

std::string RequireString(const json& object, const std::string& path, const char* key)
{
    if (!object.contains(key)) {
        Fail(Join(path, key), "missing");
    }
    return GetString(object, path, key, std::string());
}

bool GetBool(const json& object, const std::string& path, const char* key, bool fallback)
{
    if (!object.contains(key)) {
        return fallback;
    }
    const json& value = object.at(key);
    if (!value.is_boolean()) {
        Fail(Join(path, key), "expected true or false");
    }
    return value.get<bool>();
}

std::optional<std::uint64_t> FindUInt(const json& object, const std::string& path, const char* key,
                                      std::uint64_t min, std::uint64_t max)
{
    if (!object.contains(key)) {
        return std::nullopt;
    }
    const json& value = object.at(key);
    if (!value.is_number_integer() || (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() < 0)) {
        Fail(Join(path, key), "expected a whole number of at least 0");
    }
    const std::uint64_t number = value.get<std::uint64_t>();
    if (number < min || number > max) {
        Fail(Join(path, key), "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    }
    return number;
}

std::uint64_t GetUInt(const json& object, const std::string& path, const char* key, std::uint64_t min,
                      std::uint64_t max, std::uint64_t fallback)
{
    return FindUInt(object, path, key, min, max).value_or(fallback);
}

std::uint64_t RequireUInt(const json& object, const std::string& path, const char* key, std::uint64_t min,
                          std::uint64_t max)
{
    if (!object.contains(key)) {
        Fail(Join(path, key), "missing");
    }
    return *FindUInt(object, path, key, min, max);
}

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

std::optional<std::uint64_t> FindHex(const json& object, const std::string& path, const char* key, int digits)
{
    if (!object.contains(key)) {
        return std::nullopt;
    }
    const json& value = object.at(key);
    const std::uint64_t max = digits >= 16 ? ~0ull : ((1ull << (4 * digits)) - 1);
    if (value.is_number_integer()) {
        return FindUInt(object, path, key, 0, max);
    }
    if (!value.is_string()) {
        Fail(Join(path, key), "expected hexadecimal digits");
    }
    std::string text = value.get<std::string>();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text = text.substr(2);
    }
    if (text.empty() || text.size() > static_cast<std::size_t>(digits)) {
        Fail(Join(path, key), "expected 1 to " + std::to_string(digits) + " hexadecimal digits");
    }
    std::uint64_t number = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            Fail(Join(path, key), "expected hexadecimal digits");
        }
        number = (number << 4) | static_cast<std::uint64_t>(digit);
    }
    return number;
}

std::optional<std::vector<std::uint8_t>> FindHexBytes(const json& object, const std::string& path, const char* key)
{
    if (!object.contains(key)) {
        return std::nullopt;
    }
    const json& value = object.at(key);
    if (!value.is_string() || value.get<std::string>().size() % 2 != 0) {
        Fail(Join(path, key), "expected pairs of hexadecimal digits");
    }
    const std::string text = value.get<std::string>();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            Fail(Join(path, key), "expected pairs of hexadecimal digits");
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

const json& GetArray(const json& object, const std::string& path, const char* key)
{
    static const json empty = json::array();
    if (!object.contains(key)) {
        return empty;
    }
    const json& value = object.at(key);
    if (!value.is_array()) {
        Fail(Join(path, key), "expected a list");
    }
    return value;
}

std::string ToHex(const std::vector<std::uint8_t>& bytes)
{
    return BytesToHexText(bytes.data(), bytes.size(), "");
}

std::size_t GetChoice(const json& object, const std::string& path, const char* key,
                      std::initializer_list<const char*> choices, const char* fallback)
{
    const std::string text = GetString(object, path, key, fallback);
    std::size_t index = 0;
    std::string expected;
    for (const char* choice : choices) {
        if (text == choice) {
            return index;
        }
        expected += (index == 0 ? "" : index + 1 == choices.size() ? " or " : ", ") + std::string("\"") + choice + "\"";
        ++index;
    }
    Fail(Join(path, key), "expected " + expected);
}

std::string HexDigits(std::uint64_t value, int digits)
{
    static const char table[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = table[value & 0xF];
        value >>= 4;
    }
    return text;
}

std::uint32_t Fnv1a(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

} // namespace Sim::Json
