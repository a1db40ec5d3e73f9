#pragma once
// The listener of one server. It accepts every connection and reads its
// first request head itself, in one poll over all of them, so a client that
// trickles a head holds no thread; a connection whose head is whole moves
// to a table of slots, one thread each, and the finished ones are reaped.
// When every slot is taken, the connection that has waited longest without a
// request carrying the token is closed to make room: clients without the
// token cannot lock out the one that has it, however many they are. It ends
// when the listening socket is closed, closing and joining every connection
// first.
#include "app/client/IPMessageThread.h"

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace VWDCLIENT_PRIVATE {

class IPListenThread : public VWDCOMMON::Threadable {
public:
    using ServerLock = Common::Synchronization::RecursiveProcessMutex;
    // Room for a browser's own connections next to many a stalled one.
    static constexpr int kCapacity = 64;
    // Threads, counting those of closed connections that have not ended
    // yet (one may wait for the server lock behind a long call).
    static constexpr int kThreadCapacity = 2 * kCapacity;
    // Connections whose first head is still arriving; beyond this many the
    // one that arrived first is closed.
    static constexpr std::size_t kArrivingCapacity = 4096;

    IPListenThread(std::shared_ptr<MethodHandler> handler, win::SOCKET listenSocket, ServerLock& serverLock);
    ~IPListenThread() override;

    void Run() override;
    bool IsRunning() const { return running_; }
    int ActiveConnections() const { return active_; }

private:
    struct Slot {
        std::unique_ptr<IPMessageThread> connection;
        Common::Synchronization::ThreadHolder thread;
        // Closed by the listener to make room; no longer counted as active.
        bool evicted = false;
    };

    // A slot without a thread, or -1.
    int FindFreeSlot() const;
    void ReapFinishedConnections();
    void CloseAllConnections();
    void FreeSlot(Slot& slot);
    // Closes the connection that may best give way: one without a request
    // that carries the token in hand, and without a request already waiting
    // unread; among those, one that never showed the token before one that
    // did, then the one waiting longest. False when none may be closed.
    bool CloseOneConnection();
    // Waits for a free slot; false when the listening socket was closed
    // meanwhile.
    bool WaitForFreeSlot();

    // A connection whose first request head is still arriving.
    struct Arriving {
        win::SOCKET socket;
        std::string received;
        // It is closed when its head is not whole by then.
        std::chrono::steady_clock::time_point deadline;
    };
    enum class Progress {
        Waiting,
        HeadArrived,
        Ended
    };
    // False when the listening socket was closed.
    bool AcceptConnection();
    // Accepts what waits in the queue, a batch at most.
    bool AcceptPending();
    Progress ReadArriving(Arriving& connection);
    // Reads what the poll found, closes the connections past their deadline
    // and hands those with a whole head to a slot; false when the listening
    // socket was closed meanwhile.
    bool ServeArriving(const std::vector<win::WSAPOLLFD>& polled);
    // False when the listening socket was closed before a slot was free.
    bool StartConnection(Arriving& connection);
    void CloseOldestArriving();
    // Until the nearest deadline of an arriving connection, at most the
    // listener's usual wait.
    int PollMilliseconds() const;

    std::shared_ptr<MethodHandler> handler_;
    win::SOCKET listenSocket_;
    ServerLock& serverLock_;
    std::atomic<bool> running_{false};
    std::atomic<int> active_{0};
    std::array<Slot, kThreadCapacity> slots_;
    std::vector<Arriving> arriving_; // in the order they were accepted
};

} // namespace VWDCLIENT_PRIVATE
