#pragma once
// The responder's threads (the configuration monitor and the pipe broker),
// owned so that whoever started them can wait for both to end once the stop
// event is set.
#include "common/Thread.h"

#include <memory>
#include <thread>
#include <vector>

namespace ARVORESPONDER {

struct ThreadEntry {
    Common::Synchronization::ThreadHolder record;
    std::thread::id threadId;
};

class ThreadList {
public:
    ThreadList() = default;
    ThreadList(const ThreadList&) = delete;
    ThreadList& operator=(const ThreadList&) = delete;
    // A thread still in the list is let go without a wait.
    ~ThreadList();

    // Replaces any entry of the same thread.
    void Add(Common::Synchronization::ThreadHolder record);
    // Waits for each thread in turn, without a limit, and empties its entry.
    void JoinAll();
    void RemoveThread(std::thread::id threadId);
    void Clear();

    std::size_t Size() const { return entries_.size(); }

private:
    std::vector<std::unique_ptr<ThreadEntry>> entries_;
};

} // namespace ARVORESPONDER
