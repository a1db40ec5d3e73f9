#include "common/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Common {

namespace {

SystemClock& TheSystemClock()
{
    static SystemClock clock;
    return clock;
}

std::atomic<Clock*>& CurrentClock()
{
    static std::atomic<Clock*> current{&TheSystemClock()};
    return current;
}
} // namespace

std::uint64_t SystemClock::GetSystemTimeAsFileTime()
{
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochAsFileTime + static_cast<std::uint64_t>(sinceEpoch) / 100u;
}

void SystemClock::Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint64_t FakeClock::GetSystemTimeAsFileTime()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

void FakeClock::Sleep(std::uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += std::uint64_t(milliseconds) * 10000u;
    slept_ += milliseconds;
    ++sleepCalls_;
}

void FakeClock::Advance(std::uint64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += milliseconds * 10000u;
}

std::uint64_t FakeClock::TotalSleptMilliseconds() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return slept_;
}

unsigned FakeClock::SleepCalls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return sleepCalls_;
}

Clock& GetClock()
{
    return *CurrentClock().load();
}

ScopedClock::ScopedClock(Clock& clock) : previous_(CurrentClock().exchange(&clock)) {}

ScopedClock::~ScopedClock()
{
    CurrentClock().store(previous_);
}

} // namespace Common
