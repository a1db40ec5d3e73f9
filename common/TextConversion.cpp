#include "common/TextConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

namespace Common {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal rules, accumulated in the unsigned type of the result's width
// so that overflow wraps instead of being undefined.
template <class U>
U ParseDecimal(const std::string& text)
{
    const char* p = text.c_str();
    while (IsCSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    U value = 0;
    for (; IsDigit(*p); ++p)
        value = static_cast<U>(value * 10u + static_cast<U>(*p - '0'));
    if (negative)
        value = static_cast<U>(0u - value);
    return value;
}

// Plain decimal digits, as "%d" and "%u" write them: numbers are turned into
// texts by the hundred thousand (every attribute of every device), and the
// formatted print is the slow way to it.
template <class Integer>
std::string DecimalDigits(Integer value)
{
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

bool IsTrimmed(char c)
{
    return IsCSpace(c) || c == '\0';
}

} // namespace

int ParseInt32(const std::string& text, int& value)
{
    value = static_cast<int>(ParseDecimal<std::uint32_t>(text));
    return value;
}

int DecimalTextToInt(const std::string& text)
{
    int value;
    return ParseInt32(text, value);
}

long long ParseInt64(const std::string& text, long long& value)
{
    value = static_cast<long long>(ParseDecimal<std::uint64_t>(text));
    return value;
}

short ParseInt16(const std::string& text, short& value)
{
    value = static_cast<short>(ParseDecimal<std::uint16_t>(text));
    return value;
}

signed char ParseInt8(const std::string& text, signed char& value)
{
    value = static_cast<signed char>(ParseDecimal<std::uint8_t>(text));
    return value;
}

short StringToInt16(const std::string& text)
{
    short value;
    return ParseInt16(text, value);
}

signed char StringToInt8(const std::string& text)
{
    signed char value;
    return ParseInt8(text, value);
}

unsigned char StringToUInt8(const std::string& text)
{
    return ParseDecimal<std::uint8_t>(text);
}

unsigned short StringToUInt16(const std::string& text)
{
    return ParseDecimal<std::uint16_t>(text);
}

unsigned long long StringToUInt64(const std::string& text)
{
    return ParseDecimal<std::uint64_t>(text);
}

std::string UInt64ToString(unsigned long long value)
{
    return DecimalDigits(value);
}

std::string UIntToString(const std::uint32_t* value)
{
    if (value == nullptr)
        return {};
    return DecimalDigits(*value);
}

std::string IntToString(int value)
{
    return DecimalDigits(value);
}

std::string IntToText(int value)
{
    return IntToString(value);
}

std::string UInt16ToString(unsigned short value)
{
    return DecimalDigits(value);
}

std::string UInt8ToString(unsigned char value)
{
    return DecimalDigits(value);
}

std::string ToOneBasedText(const std::string& text)
{
    const std::uint32_t shown = static_cast<std::uint32_t>(DecimalTextToInt(text)) + 1u;
    return UIntToString(&shown);
}

std::string FormatPercentText(const std::string& text, int decimals)
{
    double number = 0;
    StringToDouble(text, number);
    const float narrowed = static_cast<float>(number);
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%.*f", decimals, static_cast<double>(narrowed));
    return std::string(formatted) + "%";
}

std::string DoubleToString(double value)
{
    // Large enough for any double in fixed notation.
    char text[1078];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

double StringToDouble(const std::string& text, double& value)
{
    // Made once and never freed: a locale object shared by every thread.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    value = cLocale != static_cast<locale_t>(nullptr) ? ::strtod_l(text.c_str(), nullptr, cLocale)
                                                      : std::strtod(text.c_str(), nullptr);
    return value;
}

std::string FloatToString(float value)
{
    return DoubleToString(static_cast<double>(value));
}

std::string ByteToHex(unsigned char value)
{
    // A table, not snprintf: every device address carries bytes in hex.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0xF]};
}

std::string UInt16ToHex(unsigned short value)
{
    return ByteToHex(static_cast<unsigned char>(value >> 8)) + ByteToHex(static_cast<unsigned char>(value & 0xFF));
}

std::string UInt32ToHex(unsigned int value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string FormatDateRecord(const unsigned char record[4])
{
    unsigned year = (static_cast<unsigned>(record[0]) << 8) | record[1];
    char text[16];
    std::snprintf(text, sizeof text, "%u-%02u-%02u", year, static_cast<unsigned>(record[2]),
                  static_cast<unsigned>(record[3]));
    return text;
}

std::string FormatPackedDate(std::uint32_t packed)
{
    const unsigned char record[4] = {static_cast<unsigned char>(packed >> 24), static_cast<unsigned char>(packed >> 16),
                                     static_cast<unsigned char>(packed >> 8), static_cast<unsigned char>(packed)};
    return FormatDateRecord(record);
}

int ParseHex32(const std::string& text, std::uint32_t& value)
{
    std::size_t length = std::strlen(text.c_str());
    if (length == 0)
        return HexParseEmpty;
    if (length > 8)
        return HexParseTooLong;
    value = 0;
    std::uint32_t weight = 1;
    for (std::size_t i = length; i-- > 0; weight *= 16) {
        int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return HexParseBadDigit;
        value += static_cast<std::uint32_t>(digit) * weight;
    }
    return HexParseOk;
}

unsigned char HexTextToByte(const std::string& text)
{
    return ::ParseHexByte(text);
}

std::string HexTextToByteString(const std::string& text)
{
    std::string bytes;
    std::size_t length = std::strlen(text.c_str());
    for (std::size_t i = 0; i < length; i += 2)
        bytes += static_cast<char>(HexTextToByte(text.substr(i, 2)));
    return bytes;
}

std::string BytesToDigitText(const unsigned char* bytes, unsigned short count)
{
    std::string text;
    if (bytes == nullptr)
        return text;
    for (unsigned short i = 0; i < count; ++i) {
        char c = static_cast<char>(bytes[i]);
        if (IsDigit(c) || c == '.')
            text += c;
    }
    return text;
}

// The C library's case mapping in the "C" locale: only A-Z and a-z change.
std::string ToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string ToUpper(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string TrimLeft(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && IsTrimmed(text[start]))
        ++start;
    return text.substr(start);
}

std::string TrimRight(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && IsTrimmed(text[end - 1]))
        --end;
    return text.substr(0, end);
}

std::string Trim(const std::string& text)
{
    return std::string(TrimView(text));
}

bool HoldsText(std::string_view text, std::string_view pattern)
{
    // A short text is searched at once; the searcher's table of skips
    // would cost more than the text.
    constexpr std::size_t kShortText = 256;
    if (text.size() <= kShortText)
        return text.find(pattern) != std::string_view::npos;
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    return std::search(text.begin(), text.end(), searcher) != text.end() || pattern.empty();
}

std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && IsTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty())
        return;
    std::size_t position = 0;
    while ((position = text.find(pattern, position)) != std::string::npos) {
        text.replace(position, pattern.size(), replacement);
        position += replacement.size();
    }
}

std::string GetModulePath()
{
    char path[260];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length < 0)
        return std::string();
    return std::string(path, static_cast<std::size_t>(length));
}

double Floor(double value)
{
    return std::floor(value);
}

} // namespace Common

unsigned char RoundToMultipleOf5(unsigned char value)
{
    unsigned remainder = value % 5u;
    // 253 and 254 round up to 255, which is itself a multiple of 5.
    if (remainder <= 2)
        return static_cast<unsigned char>(value - remainder);
    return static_cast<unsigned char>(value + (5 - remainder));
}

unsigned char ParseHexByte(const std::string& text)
{
    const char* p = text.c_str();
    std::size_t length = std::strlen(p);
    if (length > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        length -= 2;
    } else if (length > 1 && (p[0] == 'x' || p[0] == 'X')) {
        p += 1;
        length -= 1;
    }
    unsigned value = 0;
    unsigned weight = 1;
    for (std::size_t read = 0; read < 2 && read < length; ++read, weight *= 16) {
        int d = Common::HexDigitValue(p[length - 1 - read]);
        if (d < 0)
            break;
        value += static_cast<unsigned>(d) * weight;
    }
    return static_cast<unsigned char>(value);
}

int FormatInto50(char* buffer, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(buffer, 50, format, arguments);
    va_end(arguments);
    return written;
}

int FormatInto64(char* buffer, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(buffer, 64, format, arguments);
    va_end(arguments);
    return written;
}
