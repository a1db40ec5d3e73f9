#pragma once
// The listener of one server: accepts connections into a table of slots,
// one thread each, and reaps the finished ones. When every slot is taken,
// connections that wait idle for a request are closed first. It ends when
// the listening socket is closed, closing and joining every connection
// first.
#include "app/client/IPMessageThread.h"

#include <array>
#include <memory>

namespace VWDCLIENT_PRIVATE {

class IPListenThread : public VWDCOMMON::Threadable {
public:
    using ServerLock = Common::Synchronization::RecursiveProcessMutex;
    // Room for a browser's own connections next to many a stalled one.
    static constexpr int kCapacity = 64;

    IPListenThread(std::shared_ptr<MethodHandler> handler, win::SOCKET listenSocket, ServerLock& serverLock);
    ~IPListenThread() override;

    void Run() override;
    bool IsRunning() const { return running_; }
    int ActiveConnections() const { return active_; }

private:
    struct Slot {
        std::unique_ptr<IPMessageThread> connection;
        Common::Synchronization::ThreadHolder thread;
    };

    // A slot without a thread, or -1.
    int FindFreeSlot() const;
    void ReapFinishedConnections();
    void CloseAllConnections();
    void FreeSlot(Slot& slot);
    // Closes the connections waiting for a request to begin.
    void CloseIdleConnections();
    // Waits for a free slot; false when the listening socket was closed
    // meanwhile.
    bool WaitForFreeSlot();
    void AcceptConnection();

    std::shared_ptr<MethodHandler> handler_;
    win::SOCKET listenSocket_;
    ServerLock& serverLock_;
    std::atomic<bool> running_{false};
    std::atomic<int> active_{0};
    std::array<Slot, kCapacity> slots_;
    bool acceptFailed_ = false;
};

} // namespace VWDCLIENT_PRIVATE
