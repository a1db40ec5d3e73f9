#pragma once
// The library's millisecond clock, counted from library load, and a
// stopwatch over it. Time comes from Common::GetClock().
#include <cstdint>

// Milliseconds since the library was loaded; wraps after 2^32 ms (49.7 days).
std::uint32_t GetMillisecondsSinceStart();

namespace Common {

void StopwatchStart(std::uint32_t& tick);
// Seconds since the tick with millisecond resolution; right across a wrap of
// the millisecond clock while below 2^31 ms.
float StopwatchElapsedSeconds(std::uint32_t tick);

void Sleep(std::uint32_t milliseconds);

// Tests: count from the current time of the installed clock.
void ResetStartTimeForTests();

} // namespace Common
