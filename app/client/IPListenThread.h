#pragma once
// The listener of one server: accepts connections into a table of slots,
// one thread each, and reaps the finished ones. When every slot is taken,
// the connection that has waited longest without a request carrying the
// token is closed to make room: clients without the token cannot lock out
// the one that has it, however many they are. It ends when the listening
// socket is closed, closing and joining every connection first.
#include "app/client/IPMessageThread.h"

#include <array>
#include <memory>

namespace VWDCLIENT_PRIVATE {

class IPListenThread : public VWDCOMMON::Threadable {
public:
    using ServerLock = Common::Synchronization::RecursiveProcessMutex;
    // Room for a browser's own connections next to many a stalled one.
    static constexpr int kCapacity = 64;
    // Threads, counting those of closed connections that have not ended
    // yet (one may wait for the server lock behind a long call).
    static constexpr int kThreadCapacity = 2 * kCapacity;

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
    void AcceptConnection();

    std::shared_ptr<MethodHandler> handler_;
    win::SOCKET listenSocket_;
    ServerLock& serverLock_;
    std::atomic<bool> running_{false};
    std::atomic<int> active_{0};
    std::array<Slot, kThreadCapacity> slots_;
    bool acceptFailed_ = false;
};

} // namespace VWDCLIENT_PRIVATE
