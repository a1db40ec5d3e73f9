#pragma once
// Block counts (512-byte blocks) as size texts, in binary units (TB, GB, MB
// and KB are 2^31, 2^21, 2048 and 2 blocks), in decimal units, or as the
// capacity label a known drive model is sold under; and block counts as
// numbers of a chosen unit.
#include <cstdint>
#include <string>

namespace VWDCML_PRIVATE {

enum SizeUnit : int {
    kUnitBlocks = 0,
    kUnitTB = 1,
    kUnitGB = 2,
    kUnitMB = 3,
    kUnitKB = 4,
    kUnitAutomatic = 5, // ConvertBlocksToUnit picks the unit FormatBinarySize would
};

// The unit's text ("TB" ... "KB"); empty for blocks and unknown codes.
const char* SizeUnitText(int unit);

struct SizeText {
    std::string text; // the number, one blank, the unit text
    double value = 0; // the number as printed
    int unit = kUnitMB;
};

inline constexpr int kMarketingSizeMode = 1;

// Mode kMarketingSizeMode: the marketing label of a known count, else the
// decimal text; any other mode: the binary text.
std::string FormatBlockCountSize(std::uint64_t blocks, int mode);
std::string FormatBlockTextSize(const std::string& text, int mode);
// The value truncated to a count (from 2^63 up read as unsigned), binary.
std::string FormatRealBlockCountSize(double blocks);
std::string FormatRealBlockTextSize(const std::string& text);

// Thresholds are strict: 2^31 blocks give "1024.0 GB", 2048 give "1024 KB".
// TB and GB show one decimal (rounded), MB and KB are truncated; up to two
// blocks give "0 MB".
void FormatBinarySize(std::uint64_t blocks, SizeText& size);
// Decimal megabytes, truncated; from 1000 MB gigabytes with one truncated
// decimal, and no terabyte step ("4000.7 GB").
void FormatDecimalSize(std::uint64_t blocks, SizeText& size);
// Only exact counts of known drive models; `size` is left alone otherwise.
void LookupMarketingSize(std::uint64_t blocks, SizeText& size, bool& found);

// The count in the unit; kUnitAutomatic gives the number FormatBinarySize
// prints and sets the unit it chose. Unknown units give 0.0.
double ConvertBlocksToUnit(std::uint64_t blocks, int& unit);
double ConvertBlockTextToUnit(const std::string& text, int& unit);

std::int64_t ParseInt64(const std::string& text);
double TextToDouble(const std::string& text);

// The blank-separated word of the text around `position` (the word after it
// when `position` is on a blank).
std::string WordAtPosition(const std::string& text, std::size_t position);

} // namespace VWDCML_PRIVATE
