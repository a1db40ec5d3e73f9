#pragma once
// Which process may change a simulated machine's saved state: the one that
// holds an exclusive flock on "<state file>.lock", which holds its process
// id. The lock frees itself when its holder dies. Machines of one process
// share the lock of a state file, so a process never locks itself out.
#include <string>
#include <sys/types.h>

namespace Sim {

class StateLock {
public:
    explicit StateLock(std::string stateFile);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    // Takes the lock unless this machine holds it already; never waits.
    // False when another process holds it (`holder` is its process id, 0
    // when it cannot be read) or the lock file cannot be made (`error`).
    bool Acquire(pid_t& holder, std::string& error);
    bool Held() const { return held_; }

private:
    std::string path_;
    bool held_ = false;
};

} // namespace Sim
