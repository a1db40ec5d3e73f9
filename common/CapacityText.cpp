#include "common/CapacityText.h"

#include "common/TextConversion.h"

#include <cmath>

namespace {

constexpr std::uint64_t kGiB = 1ULL << 30;
constexpr std::uint64_t kTiB = 1ULL << 40;

// Hundredths of the value rounded half up, with the point put in: 1.0749
// gives "1.07". The value is at least 1, so there are three digits or more.
std::string TwoDecimals(double value)
{
    const auto hundredths = static_cast<std::uint32_t>(std::trunc((value + 0.005) * 100));
    const std::string digits = Common::UInt64ToString(hundredths);
    return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

} // namespace

std::string BytesToCapacityText(std::uint64_t bytes)
{
    if (bytes < kGiB)
        return Common::UInt64ToString(bytes >> 20) + " MiB (" + Common::UInt64ToString(bytes / 1000000) + " MB)";
    const auto b = static_cast<double>(bytes);
    if (bytes < kTiB)
        return TwoDecimals(std::ldexp(b, -30)) + " GiB (" + TwoDecimals(b / 1e9) + " GB)";
    return TwoDecimals(std::ldexp(b, -40)) + " TiB (" + TwoDecimals(b / 1e12) + " TB)";
}
