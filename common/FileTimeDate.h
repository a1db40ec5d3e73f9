#pragma once
// Calendar dates as file times (100-nanosecond units since 1601, UTC), for
// the dates that driver descriptions and INF files give.
#include <cstdint>

namespace Common {

// Midnight (UTC) of the date; the caller checks the date (a year from 1601,
// a month of 1 to 12, a day of 1 to 31).
std::uint64_t FileTimeOfDate(int year, unsigned month, unsigned day);

} // namespace Common
