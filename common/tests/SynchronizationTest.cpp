/*
 * Checks the mutexes, the scoped lock and the thread helpers by what a second thread can observe.
 * A Contender tries for a mutex on its own thread: while the test holds the mutex it must still be
 * waiting after a short pause, and once the test lets go it must get through within a bounded
 * time. The last test follows a Threadable through start, join and release.
 */
#include "common/LibraryMutexes.h"
#include "common/ProcessMutex.h"
#include "common/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using Common::Synchronization::ProcessMutex;
using Common::Synchronization::RecursiveProcessMutex;
using Common::Synchronization::ScopedMutexLock;

// Another thread that locks and unlocks the mutex once.
template <class M>
class Contender {
public:
    // The thread starts during construction and keeps pointers to this object and the mutex, so
    // both must outlive it.
    explicit Contender(M& mutex)
        : thread_([this, &mutex] {
              mutex.Lock();
              locked_ = true;
              mutex.Unlock();
          })
    {
    }
    // Waits until the thread has had its turn, so destroying a Contender while the mutex is still
    // held elsewhere would hang.
    ~Contender() { thread_.join(); }
    bool GotThroughAlready() const { return locked_; }
    // Whether it got the lock within a short while.
    bool GotThrough()
    {
        // Up to 2000 sleeps of 1 ms, at least two seconds in all before giving up; it returns as
        // soon as the flag is set.
        for (int i = 0; i < 2000 && !locked_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return locked_;
    }

private:
    // Declared before thread_ because members are initialised in this order: the flag must exist
    // before the thread can set it.
    std::atomic<bool> locked_{false};
    std::thread thread_;
};

TEST(Synchronization, RecursiveMutexIsFreeOnlyAfterTheLastUnlock)
{
    RecursiveProcessMutex mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    mutex.Unlock();
    {
        Contender<RecursiveProcessMutex> other(mutex);
        // Three locks less two unlocks leave one held. The pause gives the other thread time to
        // slip through if the count were wrong.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(other.GotThroughAlready());
        mutex.Unlock();
        EXPECT_TRUE(other.GotThrough());
    }

    // The plain process mutex also lets its holder re-enter.
    ProcessMutex plain;
    {
        // A pointer, because the contender is made inside the locked scope but must be checked and
        // joined after that scope ends.
        Contender<ProcessMutex>* other = nullptr;
        {
            ScopedMutexLock<ProcessMutex> outer(plain);
            {
                ScopedMutexLock<ProcessMutex> inner(plain);
            }
            other = new Contender<ProcessMutex>(plain);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(other->GotThroughAlready());
        }
        EXPECT_TRUE(other->GotThrough());
        delete other;
    }
}

TEST(Synchronization, ScopedLockIsReleasedByAnException)
{
    RecursiveProcessMutex mutex;
    try {
        ScopedMutexLock<RecursiveProcessMutex> lock(mutex);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    // Tried from another thread, since this one could re-enter a recursive mutex even if the lock
    // had leaked.
    Contender<RecursiveProcessMutex> other(mutex);
    EXPECT_TRUE(other.GotThrough());
}

// The library's own locks keep another thread out while held.
template <class M>
void ExpectExcludes(M& mutex)
{
    Contender<M>* other = nullptr;
    {
        ScopedMutexLock<M> held(mutex);
        other = new Contender<M>(mutex);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(other->GotThroughAlready());
    }
    EXPECT_TRUE(other->GotThrough());
    delete other;
}

TEST(Synchronization, LibraryLocksKeepOtherThreadsOut)
{
    ExpectExcludes(SESDownloadMutex);
    ExpectExcludes(Common::Synchronization::LibraryLogMutex());
}

class Body : public Common::Synchronization::Threadable {
public:
    void operator()() override { ++runs; }
    // True only if the body had already run exactly once when the exit hook was called, which
    // proves the order of the two.
    void OnThreadExit() override { exitedAfterRun = runs == 1; }
    std::atomic<int> runs{0};
    std::atomic<bool> exitedAfterRun{false};
};

TEST(Synchronization, ThreadRunsBodyThenExitAndJoins)
{
    Body body;
    Common::Synchronization::ThreadHolder holder;
    Common::Synchronization::StartThread(holder, &body);
    EXPECT_TRUE(Common::Synchronization::IsThreadStarted(holder));
    Common::Synchronization::JoinThread(holder);
    EXPECT_FALSE(holder);
    EXPECT_EQ(body.runs, 1);
    EXPECT_TRUE(body.exitedAfterRun);
    Common::Synchronization::JoinThread(holder); // empty holder: nothing

    // Released without waiting: the thread runs on and finishes by itself.
    std::promise<void> done;
    // Holds the promise by reference, so both objects have to stay alive until the hook has fired.
    class Signal : public Common::Synchronization::Threadable {
    public:
        explicit Signal(std::promise<void>& p) : p_(p) {}
        void operator()() override {}
        void OnThreadExit() override { p_.set_value(); }
        std::promise<void>& p_;
    } signal(done);
    Common::Synchronization::StartThread(holder, &signal);
    Common::Synchronization::ReleaseThreadHandle(holder);
    EXPECT_FALSE(holder);
    // With the handle released there is nothing left to join, so the promise is how the test
    // learns that the thread finished.
    EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

} // namespace
