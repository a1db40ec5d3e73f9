#pragma once
// Worker threads: a Threadable is the body; StartThread runs it on a new
// thread and the starter keeps the thread in a ThreadHolder until it joins
// or releases it.
#include <memory>
#include <thread>

namespace Common::Synchronization {

class Threadable {
public:
    virtual ~Threadable() = default;
    virtual void operator()() = 0;
    // Runs on the thread after the body has returned.
    virtual void OnThreadExit() {}
};

struct ThreadRecord {
    ThreadRecord() = default;
    ThreadRecord(const ThreadRecord&) = delete;
    ThreadRecord& operator=(const ThreadRecord&) = delete;
    // A record dropped without a join lets its thread run on.
    ~ThreadRecord();

    std::thread thread;
};

using ThreadHolder = std::unique_ptr<ThreadRecord>;

// Starts a thread that calls body(), then body.OnThreadExit(). The body must
// stay alive until the thread is joined. A thread that cannot be started
// leaves a record without a thread; nothing is reported.
void StartThread(ThreadHolder& holder, Threadable* body);

// Waits for the thread without a time limit, then frees the record and
// clears the holder. Nothing for an empty holder.
void JoinThread(ThreadHolder& holder);

// Frees the record without waiting (the thread runs on) and clears the holder.
void ReleaseThreadHandle(ThreadHolder& holder);

// True when the holder has a thread that was started.
bool IsThreadStarted(const ThreadHolder& holder);

} // namespace Common::Synchronization
