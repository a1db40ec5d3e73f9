#include "app/client/ConnectionWorker.h"

#include <atomic>
#include <utility>

namespace VWDCLIENT_PRIVATE {

namespace {

std::atomic<std::size_t> runningThreads{0};
std::atomic<std::size_t> threadLimitForTests{0};

} // namespace

ConnectionWorker::~ConnectionWorker()
{
    Stop();
}

bool ConnectionWorker::StartThread()
{
    if (HasThread())
        return true;
    const std::size_t limit = threadLimitForTests;
    if (limit != 0 && runningThreads >= limit)
        return false;
    Common::Synchronization::StartThread(thread_, this);
    if (!HasThread()) {
        thread_.reset();
        return false;
    }
    ++runningThreads;
    return true;
}

bool ConnectionWorker::HasThread() const
{
    return Common::Synchronization::IsThreadStarted(thread_);
}

void ConnectionWorker::Serve(std::unique_ptr<IPMessageThread> connection)
{
    connection_ = std::move(connection);
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = connection_.get();
    finished_ = false;
    changed_.notify_all();
}

bool ConnectionWorker::HasFinished() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

void ConnectionWorker::Reclaim()
{
    connection_.reset();
}

void ConnectionWorker::Stop()
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (connection_ != nullptr)
            changed_.wait(lock, [this] { return finished_; });
        stopping_ = true;
        changed_.notify_all();
    }
    if (HasThread())
        --runningThreads;
    Common::Synchronization::JoinThread(thread_);
    connection_.reset();
}

void ConnectionWorker::SetThreadLimitForTests(std::size_t limit)
{
    threadLimitForTests = limit;
}

void ConnectionWorker::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return next_ != nullptr || stopping_; });
        if (next_ == nullptr)
            return;
        IPMessageThread* connection = std::exchange(next_, nullptr);
        lock.unlock();
        connection->Run();
        lock.lock();
        // The listener may drop the connection from here on.
        finished_ = true;
        changed_.notify_all();
    }
}

} // namespace VWDCLIENT_PRIVATE
