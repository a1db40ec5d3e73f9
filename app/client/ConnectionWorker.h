#pragma once
// A thread of the listener's that serves the connections handed to it, one
// after the other. A new connection costs no thread's start and a finished
// one no join, so the listener never waits on a thread: a connection that
// has ended is only taken back.
#include "app/client/IPMessageThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace VWDCLIENT_PRIVATE {

class ConnectionWorker : public VWDCOMMON::Threadable {
public:
    ConnectionWorker() = default;
    ConnectionWorker(const ConnectionWorker&) = delete;
    ConnectionWorker& operator=(const ConnectionWorker&) = delete;
    // Stops the thread, as Stop does.
    ~ConnectionWorker() override;

    // Starts the worker's thread unless it runs already; false when no
    // thread can be had.
    bool StartThread();
    bool HasThread() const;
    // Hands a connection to a worker whose thread runs and that holds none.
    void Serve(std::unique_ptr<IPMessageThread> connection);
    // True from Serve until Reclaim.
    bool IsBusy() const { return connection_ != nullptr; }
    // The connection handed over, until Reclaim; nullptr when none.
    IPMessageThread* Connection() const { return connection_.get(); }
    // True once the connection handed over has been served to its end.
    bool HasFinished() const;
    // Drops a connection that has finished: the worker holds none again.
    void Reclaim();
    // Waits until the connection in hand, if any, has finished (its socket
    // closed by the caller ends it), drops it and ends the thread.
    void Stop();

    void Run() override;

    // Tests: at most this many workers' threads at once, a stand-in for the
    // system's own limit (0 lifts it).
    static void SetThreadLimitForTests(std::size_t limit);

private:
    // Set by Serve and Reclaim on the listener's thread only.
    std::unique_ptr<IPMessageThread> connection_;
    Common::Synchronization::ThreadHolder thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Under mutex_: the connection to run next, and whether the last one
    // handed over has ended.
    IPMessageThread* next_ = nullptr;
    bool finished_ = false;
    bool stopping_ = false;
};

} // namespace VWDCLIENT_PRIVATE
