#pragma once
// A gate that keeps a command from answering until the test opens it: the
// command is carried out, then its caller waits, while the machine serves
// other requests. A test uses it to watch work that is under way.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Sim {

class CommandHold {
public:
    // The held command's side: counts the arrival, then waits until released.
    void Wait();
    // True once a command has arrived, false when the time ran out first.
    bool WaitUntilReached(std::chrono::milliseconds timeout);
    // Lets every waiting command, and every later one, through.
    void Release();
    bool Reached() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool released_ = false;
};

} // namespace Sim
