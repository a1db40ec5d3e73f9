#pragma once
// Library-wide rules for text and numbers. The parsers are lenient and
// report nothing: leading white space, one sign and any trailing characters
// are accepted ("12 GB" gives 12), a text without digits gives 0, and the
// value wraps in the width of the result. Only ParseHex32 returns a code.
// Texts are read up to their first zero character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Common {

// Decimal parsers; each stores the value in `value` and also returns it.
int ParseInt32(const std::string& text, int& value);
long long ParseInt64(const std::string& text, long long& value);
short ParseInt16(const std::string& text, short& value);
signed char ParseInt8(const std::string& text, signed char& value);
// The same rules for a signed 32-bit value ("  -12ab" gives -12).
int DecimalTextToInt(const std::string& text);
short StringToInt16(const std::string& text);
signed char StringToInt8(const std::string& text);
unsigned char StringToUInt8(const std::string& text); // 300 gives 44, -1 gives 255
unsigned short StringToUInt16(const std::string& text); // modulo 65536
unsigned long long StringToUInt64(const std::string& text); // a minus negates modulo 2^64

std::string UInt64ToString(unsigned long long value);
// "%u" of the value pointed to; a null pointer gives the empty text.
std::string UIntToString(const std::uint32_t* value);
// "%d" of the value; the two names are one function.
std::string IntToString(int value);
std::string IntToText(int value);
std::string UInt16ToString(unsigned short value);
std::string UInt8ToString(unsigned char value);
std::string DoubleToString(double value); // fixed, six decimals: 3.5 gives 3.500000
std::string FloatToString(float value); // the same for a float
// A zero-based number text shown one-based: read as a signed 32-bit decimal
// (no digits: 0), plus one, printed unsigned ("0" gives "1", "-1" gives "0",
// "-2" gives "4294967295").
std::string ToOneBasedText(const std::string& text);
// The number (atof, C locale), narrowed to single precision, with `decimals`
// decimals (rounded by the C library) and "%": "45.6" with 0 gives "46%".
std::string FormatPercentText(const std::string& text, int decimals);
// atof read in the "C" locale, whatever locale the process runs in: leading
// white space, then the longest number ("37.5%" gives 37.5); 0.0 without
// one. Stores the value in `value` and also returns it.
double StringToDouble(const std::string& text, double& value);
std::string ByteToHex(unsigned char value); // "0A"
std::string UInt16ToHex(unsigned short value); // "1A2B", high byte first
std::string UInt32ToHex(unsigned int value); // "001A2B3C", eight digits

// Year in the upper 16 bits, month in bits 8-15, day in bits 0-7: "2021-03-07".
std::string FormatPackedDate(std::uint32_t packed);
// Four bytes: big-endian year, month, day; the same text.
std::string FormatDateRecord(const unsigned char record[4]);

// Result codes of ParseHex32.
constexpr int HexParseOk = 0;
constexpr int HexParseEmpty = 1;
constexpr int HexParseTooLong = 2;
constexpr int HexParseBadDigit = 4;
// Up to 8 hexadecimal digits of either case. Empty and too long texts leave
// the value untouched; at a bad digit the value holds the digits to its right.
int ParseHex32(const std::string& text, std::uint32_t& value);

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);
unsigned char HexTextToByte(const std::string& text);
// One byte per pair of hexadecimal digits, in text order, as a byte string;
// a trailing single digit makes a byte of its own.
std::string HexTextToByteString(const std::string& text);

// The digits and "." of the bytes, in order (a version field "1.23  " gives "1.23").
std::string BytesToDigitText(const unsigned char* bytes, unsigned short count);

// The C locale's white space: blank, tab, line feed, vertical tab, form
// feed, carriage return (not NUL).
bool IsCSpace(char c);

std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);
// Remove white space and zero characters at the start, the end, or both.
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
std::string Trim(const std::string& text);
// What Trim keeps, as a view of the text: nothing is copied.
std::string_view TrimView(std::string_view text);
// Whether the pattern occurs in the text (an empty one always does). Linear
// with a small constant whatever the text holds: std::string::find calls
// memchr at every occurrence of the pattern's first letter, which for a
// megabyte of that letter is a call per byte.
bool HoldsText(std::string_view text, std::string_view pattern);
// Replaces every occurrence of the pattern, searching on after each inserted
// replacement, so a replacement that holds the pattern is not replaced
// again. An empty pattern changes nothing.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);

// Full path of the running program, at most 259 characters.
std::string GetModulePath();

double Floor(double value);

} // namespace Common

// The nearest multiple of 5 (remainders 1 and 2 round down, 3 and 4 up).
unsigned char RoundToMultipleOf5(unsigned char value);

// An optional "0x"/"x" prefix, then the last two characters read from the
// end as hexadecimal digits, stopping at the first that is not one.
unsigned char ParseHexByte(const std::string& text);

// printf into a caller's buffer of 50 bytes; longer output is cut.
int FormatInto50(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same into a buffer of 64 bytes.
int FormatInto64(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
