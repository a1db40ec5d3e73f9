#pragma once
// The thread and handshake helpers of the server and the command-line
// executor: a thread object, manual-reset events and the two-event handshake
// of a worker that takes one job at a time.
#include "common/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace VWDCOMMON {

// A thread's work. Started with Common::Synchronization::StartThread, which
// calls Run and then OnExit on the new thread.
class Threadable : public Common::Synchronization::Threadable {
public:
    virtual void Run() = 0;
    // Called on the thread after Run has returned; does nothing by default.
    virtual void OnExit() {}

private:
    void operator()() final { Run(); }
    void OnThreadExit() final { OnExit(); }
};

// A manual-reset event, created non-signalled.
class Event {
public:
    void Set();
    void Reset();
    bool IsSet() const;
    void Wait();
    // Waits at most that long by the process clock (Common::GetClock), so a
    // test's fake clock decides when the time is up; answers whether the
    // event was signalled.
    bool WaitFor(std::uint64_t milliseconds);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

// Two events and a flag between a worker and the side that hands it work:
// `ready` tells that the worker is ready or has finished a job, `next` that
// the next job waits.
struct EventPair {
    Event ready;
    Event next;
    std::atomic<bool> keepRunning{true};
    Common::Synchronization::ThreadHolder thread;
};

// A worker that runs the jobs handed to it one at a time.
class SynchronousProcess : public Threadable {
public:
    // On the worker's thread: tells that it is ready, waits for the next job
    // and answers whether to go on (false when it is asked to stop).
    virtual bool WaitForNextJob();

    EventPair& Events() { return events_; }

private:
    EventPair events_;
};

// Starts the worker's thread and keeps it in the worker's event pair.
void StartCliExecutorThread(SynchronousProcess& executor);
// Waits for the worker's first ready signal and clears it.
bool WaitForCliExecutorReady(SynchronousProcess& executor);

} // namespace VWDCOMMON

// Pauses the calling thread on the process clock.
void SleepMilliseconds(std::uint32_t milliseconds);
