/*
 * Counts the live Turn objects in handling_ under one mutex; the Turn that brings the count back
 * to zero wakes every thread blocked in WaitForTokenRequests.
 */
#include "app/client/TokenPriority.h"

namespace VWDCLIENT_PRIVATE {

TokenPriority::Turn::Turn(TokenPriority& priority) : priority_(priority)
{
    std::lock_guard<std::mutex> lock(priority_.mutex_);
    ++priority_.handling_;
}

TokenPriority::Turn::~Turn()
{
    std::lock_guard<std::mutex> lock(priority_.mutex_);
    if (--priority_.handling_ == 0)
        priority_.changed_.notify_all();
}

void TokenPriority::WaitForTokenRequests()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return handling_ == 0; });
}

} // namespace VWDCLIENT_PRIVATE
