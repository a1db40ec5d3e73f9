#include "common/CapacityUnits.h"

#include "common/TextConversion.h"

#include <cmath>

namespace {

constexpr double kBlocksPerMiB = 2048.0;          // 2^11
constexpr double kBlocksPerGiB = 2097152.0;       // 2^21
constexpr double kBlocksPerTiB = 2147483648.0;    // 2^31

bool IsOneOf(const std::string& key, const char* a, const char* b, const char* c)
{
    return key == a || key == b || key == c;
}

// The fixed six-decimal text cut after `decimals` digits, or before the
// point for none. Cutting rather than rounding keeps a floored value as is.
std::string CutDecimals(double value, int decimals)
{
    std::string text = Common::DoubleToString(value);
    const std::string::size_type point = text.find('.');
    if (point == std::string::npos)
        return text;
    return text.substr(0, decimals == 0 ? point : point + 1 + decimals);
}

} // namespace

std::string CapacityUnitKey(double blocks, bool percent)
{
    std::string key = "STR_MIB";
    if (blocks > kBlocksPerTiB)
        key = "STR_TIB";
    else if (blocks > kBlocksPerGiB)
        key = "STR_GIB";
    if (percent)
        key += "_PERCENT";
    return key;
}

std::string FormatCapacityForUnit(double blocks, const std::string& unitKey)
{
    if (IsOneOf(unitKey, "STR_TB", "STR_TIB", "STR_TIB_PERCENT"))
        return CutDecimals(std::floor(blocks / kBlocksPerTiB * 10.0) / 10.0, 1);
    if (IsOneOf(unitKey, "STR_GB", "STR_GIB", "STR_GIB_PERCENT"))
        return CutDecimals(std::floor(blocks / kBlocksPerGiB * 10.0) / 10.0, 1);
    if (IsOneOf(unitKey, "STR_MB", "STR_MIB", "STR_MIB_PERCENT"))
        return CutDecimals(std::floor(blocks / kBlocksPerMiB), 0);
    return "";
}
