#include "common/FileTimeDate.h"

#include "common/Clock.h"

#include <ctime>

namespace Common {

std::uint64_t FileTimeOfDate(int year, unsigned month, unsigned day)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = static_cast<int>(month) - 1;
    parts.tm_mday = static_cast<int>(day);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(timegm(&parts)) *
                                      static_cast<std::int64_t>(kFileTimePerSecond)) +
           kUnixEpochAsFileTime;
}

} // namespace Common
