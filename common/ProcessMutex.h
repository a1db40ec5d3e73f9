#pragma once
// In-process locks. "Process" means private to this process; nothing here is
// shared with other processes. Both kinds let the holding thread lock again
// (it then unlocks as often as it locked), so a sink or callback that logs
// while the log lock is held does not deadlock.
#include "common/NonCopyable.h"

#include <cstdint>
#include <mutex>

namespace Common::Synchronization {

class ProcessMutex : public NonCopyable {
public:
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// The per-device and registry locks: the owner re-enters freely; the lock is
// free for other threads once every Lock has had its Unlock.
class RecursiveProcessMutex : public NonCopyable {
public:
    void Lock()
    {
        mutex_.lock();
        ++nesting_;
    }
    void Unlock()
    {
        --nesting_;
        mutex_.unlock();
    }

private:
    std::recursive_mutex mutex_;
    std::int64_t nesting_ = 0;
};

// Holds a mutex for the lifetime of the object, so the section is left on
// every path out of it, exceptions included.
template <class M>
class ScopedMutexLock : public NonCopyable {
public:
    explicit ScopedMutexLock(M& mutex) : mutex_(&mutex) { mutex_->Lock(); }
    explicit ScopedMutexLock(M* mutex) : mutex_(mutex) { mutex_->Lock(); }
    ~ScopedMutexLock() override { mutex_->Unlock(); }

private:
    M* mutex_;
};

} // namespace Common::Synchronization
