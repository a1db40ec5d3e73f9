#include "app/client/IPListenThread.h"

#include <chrono>
#include <thread>

namespace VWDCLIENT_PRIVATE {

namespace {

constexpr int kListenWaitMilliseconds = 1000;
constexpr auto kSlotPause = std::chrono::milliseconds(2);

bool IsLoopback(const win::sockaddr_in& address)
{
    return (win::ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

} // namespace

IPListenThread::IPListenThread(std::shared_ptr<MethodHandler> handler, win::SOCKET listenSocket,
                               ServerLock& serverLock)
    : handler_(std::move(handler)), listenSocket_(listenSocket), serverLock_(serverLock)
{
}

IPListenThread::~IPListenThread()
{
    CloseAllConnections();
}

int IPListenThread::FindFreeSlot() const
{
    for (int i = 0; i < kThreadCapacity; ++i)
        if (!slots_[i].thread)
            return i;
    return -1;
}

void IPListenThread::FreeSlot(Slot& slot)
{
    Common::Synchronization::JoinThread(slot.thread);
    slot.connection.reset();
    if (!slot.evicted)
        --active_;
    slot.evicted = false;
}

void IPListenThread::ReapFinishedConnections()
{
    for (Slot& slot : slots_)
        if (slot.thread && !slot.connection->IsOpen())
            FreeSlot(slot);
}

void IPListenThread::CloseAllConnections()
{
    for (Slot& slot : slots_) {
        if (!slot.thread)
            continue;
        slot.connection->CloseSocket();
        FreeSlot(slot);
    }
}

bool IPListenThread::CloseOneConnection()
{
    Slot* chosen = nullptr;
    auto before = [](const IPMessageThread& a, const IPMessageThread& b) {
        if (a.WasTrusted() != b.WasTrusted())
            return !a.WasTrusted();
        return a.Since() < b.Since();
    };
    for (Slot& slot : slots_) {
        if (!slot.thread || slot.evicted || !slot.connection->IsOpen())
            continue;
        IPMessageThread& connection = *slot.connection;
        if (connection.ServesTrustedRequest() || (connection.IsIdle() && connection.HasQueuedBytes()))
            continue;
        if (chosen == nullptr || before(connection, *chosen->connection))
            chosen = &slot;
    }
    if (chosen == nullptr)
        return false;
    // Its thread ends by itself; the slot is reaped once it has.
    chosen->connection->CloseSocket();
    chosen->evicted = true;
    --active_;
    return true;
}

bool IPListenThread::WaitForFreeSlot()
{
    for (;;) {
        ReapFinishedConnections();
        if (active_ < kCapacity && FindFreeSlot() >= 0)
            return true;
        if (active_ >= kCapacity && CloseOneConnection())
            continue;
        // A closed listening socket ends the wait as it ends the listener.
        win::WSAPOLLFD entry{listenSocket_, 0, 0};
        if (win::WSAPoll(&entry, 1, 0) == win::SOCKET_ERROR)
            return false;
        std::this_thread::sleep_for(kSlotPause);
    }
}

void IPListenThread::AcceptConnection()
{
    win::sockaddr_in peer{};
    int peerLength = sizeof peer;
    win::SOCKET accepted = win::accept(listenSocket_, reinterpret_cast<win::sockaddr*>(&peer), &peerLength);
    if (accepted == win::INVALID_SOCKET) {
        acceptFailed_ = true;
        return;
    }
    // Only this machine may talk to the server.
    if (!IsLoopback(peer)) {
        win::closesocket(accepted);
        return;
    }
    const int index = FindFreeSlot();
    Slot& slot = slots_[index];
    slot.connection = std::make_unique<IPMessageThread>(handler_, accepted, serverLock_);
    Common::Synchronization::StartThread(slot.thread, slot.connection.get());
    ++active_;
}

void IPListenThread::Run()
{
    running_ = true;
    while (!acceptFailed_) {
        win::WSAPOLLFD entry{listenSocket_, win::POLLIN, 0};
        const int ready = win::WSAPoll(&entry, 1, kListenWaitMilliseconds);
        if (ready == win::SOCKET_ERROR)
            break;
        if (ready == 0) {
            ReapFinishedConnections();
            continue;
        }
        if (!WaitForFreeSlot())
            break;
        AcceptConnection();
    }
    // Also after a failed accept: no connection may outlive the server.
    CloseAllConnections();
    running_ = false;
}

} // namespace VWDCLIENT_PRIVATE
