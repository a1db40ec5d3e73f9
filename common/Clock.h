#pragma once
// The process's one source of time. Everything that reads the time or waits
// (the millisecond clock, Common::Sleep, the platform layer's Sleep and tick
// counts, retry pauses) goes through GetClock(), so a test can install a
// FakeClock and run retry loops without waiting.
#include <cstdint>
#include <mutex>

namespace Common {

// 1970-01-01 00:00:00 UTC as a file time (100-ns units since 1601).
inline constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
// File-time units (100 ns) in one second.
inline constexpr std::uint64_t kFileTimePerSecond = 10000000;

class Clock {
public:
    virtual ~Clock() = default;
    // System time as 100-nanosecond units since 1 January 1601 (UTC).
    virtual std::uint64_t GetSystemTimeAsFileTime() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// The real clock of the machine.
class SystemClock : public Clock {
public:
    std::uint64_t GetSystemTimeAsFileTime() override;
    void Sleep(std::uint32_t milliseconds) override;
};

// A clock that only moves when told to; Sleep advances it and returns at once.
class FakeClock : public Clock {
public:
    // 2024-01-01 00:00:00 UTC as a file time.
    static constexpr std::uint64_t kDefaultStart = 133485408000000000ull;
    explicit FakeClock(std::uint64_t fileTime = kDefaultStart) : now_(fileTime) {}
    std::uint64_t GetSystemTimeAsFileTime() override;
    void Sleep(std::uint32_t milliseconds) override;
    void Advance(std::uint64_t milliseconds);
    std::uint64_t TotalSleptMilliseconds() const;
    unsigned SleepCalls() const;

private:
    mutable std::mutex mutex_;
    std::uint64_t now_;
    std::uint64_t slept_ = 0;
    unsigned sleepCalls_ = 0;
};

Clock& GetClock();

// Installs a clock for the lifetime of the object (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

} // namespace Common
