/*
 * Builds each event from a mutex, a condition variable and a flag, and the job handshake from two
 * such events. The starting side calls StartCliExecutorThread and then WaitForCliExecutorReady
 * before it hands over a job, while the worker blocks in WaitForNextJob. For each job the handing
 * side sets keepRunning first if it is to change, then next, and waits for ready again before the
 * following job.
 */
#include "app/client/ThreadHelpers.h"

#include "common/Clock.h"

#include <algorithm>
#include <chrono>

namespace VWDCOMMON {

namespace {

// A timed wait looks at the clock at least this often, so a fake clock moved
// by a test ends it promptly.
constexpr std::uint64_t kClockCheckMilliseconds = 50;

std::uint64_t NowMilliseconds()
{
    // The clock counts in units of 100 nanoseconds, 10000 to the millisecond.
    return Common::GetClock().GetSystemTimeAsFileTime() / 10000;
}

} // namespace

void Event::Set()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool Event::IsSet() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return signalled_;
}

void Event::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return signalled_; });
}

bool Event::WaitFor(std::uint64_t milliseconds)
{
    const std::uint64_t deadline = NowMilliseconds() + milliseconds;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (signalled_)
            return true;
        const std::uint64_t now = NowMilliseconds();
        if (now >= deadline)
            return false;
        // Here now is below deadline, so the difference cannot wrap; a 120 ms wait takes slices of
        // about 50, 50 and 20.
        const std::uint64_t slice = std::min(deadline - now, kClockCheckMilliseconds);
        changed_.wait_for(lock, std::chrono::milliseconds(slice));
    }
}

bool SynchronousProcess::WaitForNextJob()
{
    events_.ready.Set();
    events_.next.Wait();
    bool keepRunning = events_.keepRunning;
    events_.next.Reset();
    return keepRunning;
}

void StartCliExecutorThread(SynchronousProcess& executor)
{
    Common::Synchronization::StartThread(executor.Events().thread, &executor);
}

bool WaitForCliExecutorReady(SynchronousProcess& executor)
{
    executor.Events().ready.Wait();
    executor.Events().ready.Reset();
    return true;
}

} // namespace VWDCOMMON

void SleepMilliseconds(std::uint32_t milliseconds)
{
    Common::GetClock().Sleep(milliseconds);
}
