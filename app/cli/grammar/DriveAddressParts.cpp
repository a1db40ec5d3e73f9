#include "app/cli/grammar/DriveAddressParts.h"

#include "common/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace VWDCML_PRIVATE {

namespace {

constexpr const char* kPortNames[] = {"1I", "2I", "3I", "4I", "5I", "6I", "7I", "8I", "1E", "2E", "3E", "4E"};
constexpr std::int32_t kPortNameCount = 12;

std::int32_t DecimalValue(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

bool AllDigits(const std::string& text)
{
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Digits before the letter ("12E"), or the letter last ("X1I").
bool PortPartIsWellFormed(const std::string& port)
{
    char letter = 0;
    if (port.find('E') != std::string::npos)
        letter = 'E';
    else if (port.find('I') != std::string::npos)
        letter = 'I';
    if (letter == 0)
        return true;
    const std::size_t at = port.find(letter);
    return AllDigits(port.substr(0, at)) || at + 1 == port.size();
}

} // namespace

std::int32_t DrivePartOrdinal(const std::string& part)
{
    for (std::int32_t i = 0; i < kPortNameCount; ++i) {
        if (part == kPortNames[i])
            return i + 1;
    }
    return DecimalValue(part);
}

bool ValidateDriveAddress(std::vector<std::string>& address, const std::vector<std::string>& limits)
{
    if (address.size() < 2 || address.size() > 3 || limits.size() < address.size())
        return false;
    const std::size_t box = address.size() == 3 ? 1 : 0;
    const std::size_t bay = box + 1;
    for (std::size_t i = box; i <= bay; ++i) {
        if (!AllDigits(address[i]))
            return false;
        if (DrivePartOrdinal(address[i]) > DrivePartOrdinal(limits[i])) {
            address[i] = limits[i];
            if (i == box)
                address[bay] = limits[bay];
        } else if (DrivePartOrdinal(address[i]) < 1) {
            address[i] = "0";
        }
    }
    return address.size() != 3 || PortPartIsWellFormed(address[0]);
}

bool NextDriveAddress(std::vector<std::string>& current, const std::vector<std::string>& end,
                      const std::vector<std::string>& limits, std::size_t index)
{
    if (current.empty() || end.size() < current.size() || limits.size() < current.size())
        return false;
    std::size_t k = index == kLastDrivePart || index >= current.size() ? current.size() - 1 : index;
    for (;;) {
        bool belowEnd = false;
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (DrivePartOrdinal(current[i]) < DrivePartOrdinal(end[i]))
                belowEnd = true;
        }
        if (!belowEnd)
            return false;
        if (DrivePartOrdinal(current[k]) < DrivePartOrdinal(limits[k]))
            break;
        if (k == 0)
            return false;
        // Not `= "0"`: GCC 12 reports a false -Wrestrict on that assignment here.
        current[k].assign(1, '0');
        --k;
    }
    for (std::int32_t i = 0; i + 1 < kPortNameCount; ++i) {
        if (current[k] == kPortNames[i]) {
            current[k] = kPortNames[i + 1];
            return true;
        }
    }
    const std::int32_t value = DecimalValue(current[k]);
    current[k] = Common::IntToString(value < INT32_MAX ? value + 1 : value);
    return true;
}

std::string JoinDriveIdParts(const std::vector<std::string>& parts)
{
    // Stripping an address of asterisks only would leave nothing to match.
    const bool onlyAsterisks = !parts.empty() && std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        return !part.empty() && part.find_first_not_of('*') == std::string::npos;
    });
    if (onlyAsterisks)
        return "*";
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i)
        joined += (i == 0 ? "" : ":") + parts[i];
    const std::size_t kept = joined.find_last_not_of('*');
    return joined.substr(0, kept == std::string::npos ? 0 : kept + 1);
}

} // namespace VWDCML_PRIVATE
