#include "devicemodel/schema/NominalCapacity.h"

#include "common/TextConversion.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace Schema {

namespace {

constexpr std::uint16_t kDefaultBlockSize = 512;
constexpr std::uint64_t kLargestMultipleOfTen = std::numeric_limits<std::uint64_t>::max() / 10 * 10;

std::uint16_t BlockSize(const Core::AttributeSource& drive)
{
    if (!drive.HasAttribute("ATTR_NAME_BLOCK_SIZE"))
        return kDefaultBlockSize;
    short parsed = 0;
    Common::ParseInt16(drive.GetValueFor("ATTR_NAME_BLOCK_SIZE"), parsed);
    const auto size = static_cast<std::uint16_t>(parsed);
    // A size of 0 would divide by zero below; such a drive has 512-byte blocks.
    return size != 0 ? size : kDefaultBlockSize;
}

// "146.815738" gives "146.8": the text up to the first digit after the point.
std::string CutAfterFirstDecimal(const std::string& text)
{
    const auto point = text.find('.');
    if (point == std::string::npos || point + 1 >= text.size())
        return text;
    return text.substr(0, point + 2);
}

} // namespace

std::string GetNominalBlocks(const Core::AttributeSource& drive)
{
    if (!drive.HasAttribute("ATTR_NAME_TOTAL_BLOCKS"))
        return {};
    const std::string total = drive.GetValueFor("ATTR_NAME_TOTAL_BLOCKS");
    std::string row = FindNominalBlocksRow(total);
    if (!row.empty())
        return row;

    const std::uint16_t size = BlockSize(drive);
    double bytes = std::strtod(total.c_str(), nullptr) * size;
    // A text beyond every double (or none at all) would never leave the loop.
    if (!std::isfinite(bytes))
        return Common::UInt64ToString(kLargestMultipleOfTen);
    int thousands = 0;
    while (bytes >= 1000.0) {
        bytes /= 1000.0;
        ++thousands;
    }
    double value = std::strtod(CutAfterFirstDecimal(Common::DoubleToString(bytes)).c_str(), nullptr);
    for (int i = 0; i < thousands; ++i)
        value *= 1024.0;
    value /= size;

    if (!(value >= 0.0))
        value = 0.0;
    // 2^64 and above do not fit the block count.
    if (value >= 18446744073709551616.0)
        return Common::UInt64ToString(kLargestMultipleOfTen);
    const auto blocks = static_cast<std::uint64_t>(value);
    if (blocks / 10 >= kLargestMultipleOfTen / 10)
        return Common::UInt64ToString(kLargestMultipleOfTen);
    return Common::UInt64ToString((blocks / 10 + 1) * 10);
}

} // namespace Schema
