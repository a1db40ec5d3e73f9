#include "common/Stopwatch.h"

#include "common/Clock.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t>& StartTime()
{
    static std::atomic<std::uint64_t> start{Common::GetClock().GetSystemTimeAsFileTime()};
    return start;
}

// Read at load, so the count starts near 0 for every process.
[[maybe_unused]] const bool g_startTimeRead = (StartTime(), true);

} // namespace

std::uint32_t GetMillisecondsSinceStart()
{
    std::uint64_t now = Common::GetClock().GetSystemTimeAsFileTime();
    return static_cast<std::uint32_t>((now - StartTime().load()) / 10000u);
}

namespace Common {

void StopwatchStart(std::uint32_t& tick)
{
    tick = GetMillisecondsSinceStart();
}

float StopwatchElapsedSeconds(std::uint32_t tick)
{
    auto elapsed = static_cast<std::int32_t>(GetMillisecondsSinceStart() - tick);
    return static_cast<float>(elapsed) / 1000.0f;
}

void Sleep(std::uint32_t milliseconds)
{
    GetClock().Sleep(milliseconds);
}

void ResetStartTimeForTests()
{
    StartTime().store(GetClock().GetSystemTimeAsFileTime());
}

} // namespace Common
