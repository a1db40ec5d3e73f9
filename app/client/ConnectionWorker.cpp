#include "app/client/ConnectionWorker.h"

#include <utility>

namespace VWDCLIENT_PRIVATE {

ConnectionWorker::~ConnectionWorker()
{
    Stop();
}

bool ConnectionWorker::Serve(std::unique_ptr<IPMessageThread> connection)
{
    if (!Common::Synchronization::IsThreadStarted(thread_)) {
        Common::Synchronization::StartThread(thread_, this);
        if (!Common::Synchronization::IsThreadStarted(thread_)) {
            thread_.reset();
            return false;
        }
    }
    connection_ = std::move(connection);
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = connection_.get();
    finished_ = false;
    changed_.notify_all();
    return true;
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
    Common::Synchronization::JoinThread(thread_);
    connection_.reset();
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
