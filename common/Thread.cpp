/*
 * Runs a Threadable on its own std::thread and ties that thread to a record in the caller's
 * holder. JoinThread waits before it drops the record; dropping the record of a running thread in
 * another way detaches it.
 */
#include "common/Thread.h"

#include <system_error>

namespace Common::Synchronization {

ThreadRecord::~ThreadRecord()
{
    // Destroying a std::thread that is still joinable ends the process through std::terminate.
    if (thread.joinable())
        thread.detach();
}

void StartThread(ThreadHolder& holder, Threadable* body)
{
    // An earlier record in the holder is dropped here, and its thread runs on detached.
    holder = std::make_unique<ThreadRecord>();
    if (body == nullptr)
        return;
    try {
        holder->thread = std::thread([body] {
            (*body)();
            body->OnThreadExit();
        });
    } catch (const std::system_error&) {
        // Left without a thread, as documented.
    }
}

void JoinThread(ThreadHolder& holder)
{
    if (!holder)
        return;
    std::thread& thread = holder->thread;
    if (thread.joinable()) {
        // A thread cannot wait for itself; it is let go instead.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
    holder.reset();
}

void ReleaseThreadHandle(ThreadHolder& holder)
{
    holder.reset();
}

bool IsThreadStarted(const ThreadHolder& holder)
{
    return holder && holder->thread.joinable();
}

} // namespace Common::Synchronization
