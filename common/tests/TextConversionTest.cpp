/*
 * Pins down how texts become numbers and numbers become texts, along with the trimming, case,
 * search and formatting helpers beside them. Most tests walk a table of inputs and expected
 * results. Output variables are preset to a value such as 99 or 77, which tells a parser that
 * wrote zero from one that wrote nothing. Many rows record lenient behaviour, such as wrapping on
 * overflow or ignoring trailing text, that callers may come to depend on.
 */
#include "common/TextConversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

TEST(TextConversion, DecimalParsersFollowTheLenientRules)
{
    // The parsers skip leading white space, take one sign and stop at the first non-digit. Too
    // large a number keeps its low bits: 70000 is 65536 + 4464, hence 4464 in 16 bits, and 4464 is
    // 17 * 256 + 112, hence 112 in 8. 200 reads as 200 - 256 = -56 when signed, and -42 as 256 -
    // 42 = 214 when unsigned.
    struct Case {
        const char* text;
        long long int64;
        int int32;
        short int16;
        signed char int8;
        unsigned char uint8;
    } cases[] = {
        {"  -42abc", -42, -42, -42, -42, 214},
        {"+-5", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"12 GB", 12, 12, 12, 12, 12},
        {"\t\v\f\r\n7", 7, 7, 7, 7, 7},
        {"2147483648", 2147483648LL, INT_MIN, 0, 0, 0},
        {"70000", 70000, 70000, 4464, 112, 112},
        {"200", 200, 200, 200, -56, 200},
        {"300", 300, 300, 300, 44, 44},
        {"-1", -1, -1, -1, -1, 255},
        {"9223372036854775808", LLONG_MIN, 0, 0, 0, 0},
        {"x1", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        long long v64 = 99;
        int v32 = 99;
        short v16 = 99;
        signed char v8 = 99;
        EXPECT_EQ(Common::ParseInt64(c.text, v64), c.int64);
        EXPECT_EQ(v64, c.int64);
        EXPECT_EQ(Common::ParseInt32(c.text, v32), c.int32);
        EXPECT_EQ(v32, c.int32);
        EXPECT_EQ(Common::DecimalTextToInt(c.text), c.int32);
        Common::ParseInt16(c.text, v16);
        EXPECT_EQ(v16, c.int16);
        EXPECT_EQ(Common::StringToInt16(c.text), c.int16);
        Common::ParseInt8(c.text, v8);
        EXPECT_EQ(v8, c.int8);
        EXPECT_EQ(Common::StringToInt8(c.text), c.int8);
        EXPECT_EQ(Common::StringToUInt8(c.text), c.uint8);
    }
    EXPECT_EQ(Common::StringToUInt16("65537"), 1);
    // A minus sign is accepted for unsigned types too and wraps round: -1 becomes 2^64 - 1.
    EXPECT_EQ(Common::StringToUInt64("-1"), 18446744073709551615ull);
    EXPECT_EQ(Common::StringToUInt64("18446744073709551615"), 18446744073709551615ull);
}

TEST(TextConversion, NumbersToText)
{
    EXPECT_EQ(Common::UInt64ToString(0), "0");
    EXPECT_EQ(Common::UInt64ToString(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(Common::UInt16ToString(65535), "65535");
    EXPECT_EQ(Common::IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(Common::IntToText(-7), "-7");
    EXPECT_EQ(Common::UInt8ToString(7), "7");
    EXPECT_EQ(Common::DoubleToString(3.5), "3.500000");
    // Rounds to zero at six decimals but keeps its sign.
    EXPECT_EQ(Common::DoubleToString(-0.0000004), "-0.000000");
    // 301 digits before the point, then the point and six decimals: a fixed buffer sized for
    // everyday numbers would not hold it.
    EXPECT_EQ(Common::DoubleToString(1e300).size(), 301u + 7u);
    EXPECT_EQ(Common::FloatToString(1.5f), "1.500000");
    EXPECT_EQ(Common::ByteToHex(10), "0A");
    EXPECT_EQ(Common::ByteToHex(255), "FF");
    EXPECT_EQ(Common::UInt16ToHex(0x1A2B), "1A2B");
    EXPECT_EQ(Common::UInt16ToHex(0x000F), "000F");
    // The year sits above bit 16, the month in bits 8 to 15 and the day in the low 8 bits.
    EXPECT_EQ(Common::FormatPackedDate((2021u << 16) | (3u << 8) | 10u), "2021-03-10");
    // The year comes high byte first: 0x07E5 is 2021.
    const unsigned char record[4] = {0x07, 0xE5, 12, 1};
    EXPECT_EQ(Common::FormatDateRecord(record), "2021-12-01");
}

TEST(TextConversion, ParseHex32Codes)
{
    // Up to eight digits are accepted. Empty and overlong texts leave the output at its preset 77,
    // but a bad digit does not: the output then holds the digits to its right, so "12G4" gives 4.
    // Callers must go by the code, not the value.
    struct Case {
        const char* text;
        int code;
        std::uint32_t value;
    } cases[] = {
        {"FFFFFFFF", Common::HexParseOk, 4294967295u},
        {"00abCD", Common::HexParseOk, 0xABCD},
        {"", Common::HexParseEmpty, 77},
        {"123456789", Common::HexParseTooLong, 77},
        {"12G4", Common::HexParseBadDigit, 4},
        {"-1", Common::HexParseBadDigit, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint32_t value = 77;
        EXPECT_EQ(Common::ParseHex32(c.text, value), c.code);
        EXPECT_EQ(value, c.value);
    }
}

TEST(TextConversion, HexBytes)
{
    // The prefix may be "0x" or just "x", in either case. The last two digits count, so "ABC"
    // gives 0xBC = 188, and a bad last digit gives 0, while "G1" still gives 1.
    struct Case {
        const char* text;
        unsigned char value;
    } cases[] = {
        {"0x1F", 31}, {"x1f", 31}, {"X1F", 31}, {"ABC", 188}, {"1G", 0}, {"G1", 1},
        {"0x", 0},    {"x", 0},    {"0x5", 5},  {"7", 7},     {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Common::HexTextToByte(c.text), c.value);
        EXPECT_EQ(ParseHexByte(c.text), c.value);
    }
    // Digits pair up from the left; the odd one at the end makes a byte of its own, 0x01.
    EXPECT_EQ(Common::HexTextToByteString("00ff7A1"), std::string("\x00\xff\x7a\x01", 4));
}

TEST(TextConversion, StringHelpers)
{
    // Digits and the point are kept; the spaces, the zero byte and the letter drop out without
    // ending the text.
    const unsigned char version[] = {'1', '.', '2', '3', ' ', ' ', 0, 'v', '4'};
    EXPECT_EQ(Common::BytesToDigitText(version, sizeof version), "1.234");
    EXPECT_EQ(Common::BytesToDigitText(version, 0), "");

    // Bytes above 127 pass through unchanged, so UTF-8 sequences are not damaged.
    EXPECT_EQ(Common::ToLower("AbC-\xC4"), "abc-\xC4");
    EXPECT_EQ(Common::ToUpper("aBc-\xE4"), "ABC-\xE4");

    // Zero bytes at either end are trimmed like white space, while the space between x and y
    // stays.
    std::string padded = std::string(" \t\0x y\0 \n", 9);
    EXPECT_EQ(Common::Trim(padded), "x y");
    EXPECT_EQ(Common::TrimLeft(padded), std::string("x y\0 \n", 6));
    EXPECT_EQ(Common::TrimRight(padded), std::string(" \t\0x y", 6));
    EXPECT_EQ(Common::Trim(" \n "), "");

    // Rounds towards minus infinity; plain truncation would give -1.
    EXPECT_EQ(Common::Floor(-1.5), -2.0);
    EXPECT_EQ(Common::Floor(2.999), 2.0);

    // The nearest multiple wins: 12 goes down to 10 and 13 up to 15. As 255 is itself a multiple
    // of 5, rounding up cannot overflow the byte.
    struct Round {
        unsigned char in, out;
    } rounds[] = {{12, 10}, {13, 15}, {0, 0}, {253, 255}, {254, 255}, {255, 255}, {251, 250}, {4, 5}};
    for (const Round& r : rounds)
        EXPECT_EQ(RoundToMultipleOf5(r.in), r.out) << int(r.in);

    char buffer[50];
    // Filled with a non-zero letter so that a missing terminator would show.
    std::memset(buffer, 'z', sizeof buffer);
    FormatInto50(buffer, "DeviceNumber %d controller creation ID", 12);
    EXPECT_STREQ(buffer, "DeviceNumber 12 controller creation ID");
    FormatInto50(buffer, "%s", std::string(80, 'a').c_str());
    // 49 characters and the terminator fill the 50 bytes; the rest is cut off.
    EXPECT_EQ(std::strlen(buffer), 49u);

    char wide[64];
    EXPECT_EQ(FormatInto64(wide, "%01.2f", 100.0f - 3.5f), 5);
    EXPECT_STREQ(wide, "96.50");
    // Returns the length the whole text would need, as snprintf does, not the 63 characters kept.
    // A result of 64 or more therefore means the text was cut.
    EXPECT_EQ(FormatInto64(wide, "%s", std::string(80, 'a').c_str()), 80);
    EXPECT_EQ(std::strlen(wide), 63u);
}

// Short texts and long ones (searched with a table of skips) alike; a long
// run of the pattern's first letter, and a pattern that ends the text.
TEST(TextConversion, HoldsTextFindsAPatternAnywhere)
{
    // Long enough to take the table search; rows built on it include near misses, such as a single
    // l between two runs or a pattern that differs only in its last letter.
    const std::string run(5000, 'a');
    const struct {
        std::string text;
        std::string pattern;
        bool held;
    } cases[] = {
        {"", "", true},
        {"abc", "", true},
        {"", "a", false},
        {"small ball", "all", true},
        {"al al", "all", false},
        {run, "all", false},
        {run + "ll", "all", true},
        {"all" + run, "all", true},
        {run + "l" + run, "all", false},
        {run, std::string(4999, 'a') + "b", false},
        {run, run, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Common::HoldsText(c.text, c.pattern), c.held) << c.text.size() << " " << c.pattern;
}

TEST(TextConversion, ModulePathIsTheRunningProgram)
{
    std::string path = Common::GetModulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    EXPECT_LE(path.size(), 259u);
    EXPECT_EQ(access(path.c_str(), X_OK), 0);
}

} // namespace

namespace {

TEST(TextConversion, StringToDoubleTakesTheLeadingNumber)
{
    const std::vector<std::pair<const char*, double>> cases = {
        {"37.5", 37.5}, {"  -0.125xyz", -0.125}, {"+2e2", 200.0}, {"45%", 45.0}, {"", 0.0}, {"no", 0.0}, {".5", 0.5},
    };
    for (const auto& [text, expected] : cases) {
        // Preset to -1 so that the 0.0 expected for "" and "no" must really have been written.
        double value = -1;
        EXPECT_EQ(Common::StringToDouble(text, value), expected) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(TextConversion, UnsignedTextsOfAPointedValue)
{
    const std::uint32_t largest = 4294967295u;
    const std::uint32_t zero = 0;
    EXPECT_EQ(Common::UIntToString(&largest), "4294967295");
    EXPECT_EQ(Common::UIntToString(&zero), "0");
    // A null pointer means no value and gives empty text, distinct from the "0" of a real zero.
    EXPECT_EQ(Common::UIntToString(nullptr), "");
    EXPECT_EQ(Common::DoubleToString(2.5), "2.500000");
    EXPECT_EQ(Common::DoubleToString(-0.125), "-0.125000");
}

} // namespace
