/*
 * A one-time gate: once opened it stays open, so a command that arrives after Release passes
 * without blocking.
 */
#include "platform/sim/CommandHold.h"

namespace Sim {

void CommandHold::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    reached_ = true;
    // Both sides share one condition variable, so all waiters are woken and each checks its own
    // flag.
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
}

bool CommandHold::WaitUntilReached(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return reached_; });
}

void CommandHold::Release()
{
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

bool CommandHold::Reached() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return reached_;
}

} // namespace Sim
