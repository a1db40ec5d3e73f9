#include "app/cli/show/SizeFormatting.h"

#include "app/cli/show/MarketingSizeTable.h"
#include "common/TextConversion.h"

#include <cinttypes>
#include <cmath>

namespace VWDCML_PRIVATE {

namespace {

constexpr std::uint64_t kBlocksPerTB = 2147483648ull; // 2^31
constexpr std::uint64_t kBlocksPerGB = 2097152ull; // 2^21
constexpr std::uint64_t kBlocksPerMB = 2048ull;
constexpr std::uint64_t kBlocksPerKB = 2ull;

void SetSize(SizeText& size, const char* number, int unit)
{
    size.text = std::string(number) + " " + SizeUnitText(unit);
    size.value = Common::StringToDouble(number, size.value);
    size.unit = unit;
}

} // namespace

const char* SizeUnitText(int unit)
{
    static constexpr const char* kTexts[] = {"", "TB", "GB", "MB", "KB"};
    return unit >= kUnitBlocks && unit <= kUnitKB ? kTexts[unit] : "";
}

void FormatBinarySize(std::uint64_t blocks, SizeText& size)
{
    char number[50];
    int unit = kUnitMB;
    if (blocks > kBlocksPerTB) {
        FormatInto50(number, "%-3.1f", static_cast<double>(blocks) / static_cast<double>(kBlocksPerTB));
        unit = kUnitTB;
    } else if (blocks > kBlocksPerGB) {
        FormatInto50(number, "%-3.1f", static_cast<double>(blocks) / static_cast<double>(kBlocksPerGB));
        unit = kUnitGB;
    } else if (blocks > kBlocksPerMB) {
        FormatInto50(number, "%" PRId64, static_cast<std::int64_t>(blocks / kBlocksPerMB));
    } else if (blocks > kBlocksPerKB) {
        FormatInto50(number, "%0.0f", static_cast<double>(blocks / kBlocksPerKB));
        unit = kUnitKB;
    } else {
        FormatInto50(number, "0");
    }
    SetSize(size, number, unit);
}

void FormatDecimalSize(std::uint64_t blocks, SizeText& size)
{
    const auto megabytes = static_cast<std::uint64_t>(static_cast<double>(blocks) * 512.0 / 1000000.0);
    char number[50];
    if (megabytes < 1000) {
        FormatInto50(number, "%" PRId64, static_cast<std::int64_t>(megabytes));
        SetSize(size, number, kUnitMB);
    } else {
        FormatInto50(number, "%" PRId64 ".%1" PRId64, static_cast<std::int64_t>(megabytes / 1000),
                     static_cast<std::int64_t>(megabytes % 1000 / 100));
        SetSize(size, number, kUnitGB);
    }
}

void LookupMarketingSize(std::uint64_t blocks, SizeText& size, bool& found)
{
    found = false;
    for (const auto& row : MarketingSizeRows()) {
        if (row.blocks == blocks) {
            SetSize(size, row.number, row.unit);
            found = true;
            return;
        }
    }
}

std::string FormatBlockCountSize(std::uint64_t blocks, int mode)
{
    SizeText size;
    if (mode == kMarketingSizeMode) {
        bool found = false;
        LookupMarketingSize(blocks, size, found);
        if (!found)
            FormatDecimalSize(blocks, size);
    } else {
        FormatBinarySize(blocks, size);
    }
    return size.text;
}

std::string FormatBlockTextSize(const std::string& text, int mode)
{
    // A negative count is read as unsigned.
    return FormatBlockCountSize(static_cast<std::uint64_t>(ParseInt64(text)), mode);
}

std::string FormatRealBlockCountSize(double blocks)
{
    std::uint64_t count = 0;
    if (blocks >= 18446744073709551616.0)
        count = UINT64_MAX;
    else if (blocks >= 0)
        count = static_cast<std::uint64_t>(blocks);
    else if (blocks > -9223372036854775808.0)
        count = static_cast<std::uint64_t>(static_cast<std::int64_t>(blocks));
    return FormatBlockCountSize(count, 0);
}

std::string FormatRealBlockTextSize(const std::string& text)
{
    return FormatRealBlockCountSize(TextToDouble(text));
}

double ConvertBlocksToUnit(std::uint64_t blocks, int& unit)
{
    const double count = static_cast<double>(blocks);
    switch (unit) {
    case kUnitBlocks:
        return count;
    case kUnitTB:
        return count / static_cast<double>(kBlocksPerTB);
    case kUnitGB:
        return count / static_cast<double>(kBlocksPerGB);
    case kUnitMB:
        return count / static_cast<double>(kBlocksPerMB);
    case kUnitKB:
        return static_cast<double>(blocks / kBlocksPerKB);
    case kUnitAutomatic: {
        SizeText size;
        FormatBinarySize(blocks, size);
        unit = size.unit;
        return size.value;
    }
    default:
        return 0.0;
    }
}

double ConvertBlockTextToUnit(const std::string& text, int& unit)
{
    return ConvertBlocksToUnit(static_cast<std::uint64_t>(ParseInt64(text)), unit);
}

std::int64_t ParseInt64(const std::string& text)
{
    long long value = 0;
    return Common::ParseInt64(text, value);
}

double TextToDouble(const std::string& text)
{
    double value = 0;
    return Common::StringToDouble(text, value);
}

std::string WordAtPosition(const std::string& text, std::size_t position)
{
    if (text.empty())
        return {};
    std::size_t p = position < text.size() ? position : text.size() - 1;
    while (text[p] != ' ' && p > 0)
        --p;
    const std::size_t start = text[p] == ' ' ? p + 1 : 0;
    const std::size_t end = text.find(' ', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace VWDCML_PRIVATE
