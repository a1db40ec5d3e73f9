/*
 * Turns raw attribute values into display texts, choosing the format by the attribute's name; a
 * name without a rule keeps its value. Sizes start as counts of 512-byte blocks and become a unit
 * key and a number joined by "|", such as "STR_KIB|128". Percentages, array letters and counts
 * come back as finished text.
 */
#include "common/AttributeDisplayText.h"

#include "common/TextConversion.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// 0 gives A, 25 Z, 26 a, 51 z: the six characters between the two cases are
// skipped.
std::string ArrayLetter(const std::string& value)
{
    int code = Common::DecimalTextToInt(value) + 65;
    if (code > 90)
        code += 6;
    const char letter = static_cast<char>(code);
    // A code whose low byte is 0 gives an empty text instead of a string holding a zero character:
    // 185 becomes 250, then 256.
    return letter == '\0' ? std::string() : std::string(1, letter);
}

// Numbers the controller counts from 0 are shown from 1.
std::string CountedFromOne(const std::string& value)
{
    // Adding in unsigned arithmetic lets the largest int wrap around, where a signed addition
    // would be undefined.
    const auto number = static_cast<unsigned>(Common::DecimalTextToInt(value));
    return Common::IntToString(static_cast<int>(number + 1u));
}

struct LabelledSize {
    long long blocks;
    const char* text;
};

// Drives sold under a size their block count does not give.
constexpr LabelledSize kLabelledSizes[] = {
    {636508, "STR_MB|330"},   {644700, "STR_MB|330"},   {1082808, "STR_MB|550"}, {1091000, "STR_MB|550"},
    {2042808, "STR_GB|1.05"}, {2051000, "STR_GB|1.05"}, {4110000, "STR_GB|2.1"}, {8371888, "STR_GB|4.3"},
    {8377808, "STR_GB|4.3"},  {8380080, "STR_GB|4.3"},  {8386000, "STR_GB|4.3"}, {17765308, "STR_GB|9.1"},
    {17765332, "STR_GB|9.1"},
};

} // namespace

std::string FormatAttributeValueForDisplay(const std::string& name, const std::string& value)
{
    if (IsOneOf(name, {"ATTR_NAME_BOX_NAME", "ATTR_NAME_SECTORS"}))
        return value;
    if (name == "ATTR_NAME_ARRAY_NUMBER")
        return ArrayLetter(value);
    if (IsOneOf(name, {"ATTR_NAME_DRIVE_NUMBER", "ATTR_NAME_SCSI_BUS", "ATTR_NAME_BUS"}))
        return CountedFromOne(value);
    if (name == "ATTR_NAME_TOTAL_BLOCKS")
        return FormatMarketingSizeKey(value);
    if (name == "ATTR_NAME_STRIPE_SIZE")
        return FormatBlocksAsUnitKey(value, "STR_KIB");
    if (IsOneOf(name, {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "ATTR_NAME_CONTROLLER_MEMORY_SIZE",
                       "ATTR_NAME_CACHE_SIZE_TOTAL", "ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC", "ATTR_NAME_USEABLE_BLOCKS",
                       "ATTR_NAME_FREE_BLOCKS"}))
        return FormatBlocksAsUnitKey(value, "STR_MIB");
    if (IsOneOf(name, {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "ATTR_NAME_REBUILD_PERCENT_COMPLETE"}))
        return FormatPercentText(value, 0);
    if (IsOneOf(name, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE"}))
        return FormatPercentText(value, 2);
    // This exact text, closing parenthesis included, is shown as nothing.
    if (name == "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED")
        return value == "undefined)" ? std::string() : FormatPercentText(value, 2);
    return value;
}

std::string FormatBlocksAsUnitKey(const std::string& blocks, const std::string& unitKey)
{
    long long parsed = 0;
    auto count = static_cast<std::uint64_t>(Common::ParseInt64(blocks, parsed));
    // Two blocks make a KiB and 2048 a MiB, rounded down: 256 blocks give "STR_KIB|128". With
    // another unit key the number stays in blocks.
    if (unitKey == "STR_KIB")
        count >>= 1;
    else if (unitKey == "STR_MIB")
        count >>= 11;
    return unitKey + "|" + Common::UInt64ToString(count);
}

std::string FormatPercentText(const std::string& number, int decimals)
{
    double value = 0;
    const double factor = std::pow(10.0, decimals);
    // Rounds down, so unfinished work does not show as complete: 99.999 with two decimals becomes
    // 9999, then 99.99, not 100.00.
    const std::string text =
        Common::DoubleToString(std::floor(Common::StringToDouble(number, value) * factor) / factor);
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text + "%";
    // Cuts the surplus zeros; with no decimals the point goes too, so "45.000000" becomes "45%".
    return text.substr(0, decimals > 0 ? point + 1 + static_cast<std::size_t>(decimals) : point) + "%";
}

std::string FormatMarketingSizeKey(const std::string& totalBlocks)
{
    long long blocks = 0;
    Common::ParseInt64(totalBlocks, blocks);
    // Matches exact counts only. 8371888 blocks would compute to 4.2 below, but the table gives
    // 4.3.
    for (const LabelledSize& size : kLabelledSizes)
        if (size.blocks == blocks)
            return size.text;
    // Decimal megabytes, cut to tenths of a gigabyte without rounding: 143374744 blocks are 73407
    // MB, shown as 73.4.
    const std::uint64_t megabytes = static_cast<std::uint64_t>(blocks) * 512 / 1000000;
    return "STR_GB|" + Common::UInt64ToString(megabytes / 1000) + "." + Common::UInt64ToString(megabytes % 1000 / 100);
}
