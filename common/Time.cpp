/*
 * Turns seconds since 1970, given or read from the installed clock, into local calendar fields
 * once at construction, and prints the text from those stored fields.
 */
#include "common/Time.h"

#include "common/Clock.h"

#include <cstdio>

namespace Common {

std::int64_t time::Now()
{
    // File time (100 ns since 1601) to seconds since 1970.
    return static_cast<std::int64_t>((GetClock().GetSystemTimeAsFileTime() - kUnixEpochAsFileTime) / 10000000ull);
}

time::time() : time(Now()) {}

time::time(std::int64_t secondsSince1970) : calendar_(secondsSince1970), local_{}
{
    std::time_t t = static_cast<std::time_t>(calendar_);
    localtime_r(&t, &local_);
}

std::string time::ToString() const
{
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0, so 121 and 2 print as 2021:03.
    std::snprintf(text, sizeof text, "%04d:%02d:%02d:%02d:%02d:%02d", local_.tm_year + 1900, local_.tm_mon + 1,
                  local_.tm_mday, local_.tm_hour, local_.tm_min, local_.tm_sec);
    return text;
}

} // namespace Common
