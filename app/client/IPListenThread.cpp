#include "app/client/IPListenThread.h"

#include "platform/DescriptorLimit.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace VWDCLIENT_PRIVATE {

namespace {

constexpr int kListenWaitMilliseconds = 1000;
constexpr auto kSlotPause = std::chrono::milliseconds(2);
// Connections accepted at one go: a queue of them empties in few polls.
constexpr int kAcceptBatch = 64;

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
        if (a.WasAnswered() != b.WasAnswered())
            return a.WasAnswered();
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

bool IPListenThread::FreeSlotNow()
{
    ReapFinishedConnections();
    if (active_ >= kCapacity)
        CloseOneConnection();
    return active_ < kCapacity && FindFreeSlot() >= 0;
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

std::size_t IPListenThread::ArrivingRoom() const
{
    const std::size_t limit = Platform::DescriptorLimit();
    const std::size_t connections =
        limit > kReservedDescriptors ? (limit - kReservedDescriptors) / win::kDescriptorsPerSocket : 0;
    std::size_t taken = 1; // the listening socket
    for (const Slot& slot : slots_)
        if (slot.thread)
            ++taken;
    return std::min(kArrivingCapacity, connections > taken ? connections - taken : 0);
}

std::size_t IPListenThread::WaitingCount() const
{
    return arriving_.size() + ready_.size();
}

bool IPListenThread::AcceptConnection()
{
    // Room is made before the accept: one that fails for want of a
    // descriptor has taken the connection off the queue and lost it.
    while (WaitingCount() != 0 && WaitingCount() >= ArrivingRoom())
        CloseOldestWaiting();
    win::sockaddr_in peer{};
    int peerLength = sizeof peer;
    win::SOCKET accepted = win::accept(listenSocket_, reinterpret_cast<win::sockaddr*>(&peer), &peerLength);
    if (accepted == win::INVALID_SOCKET) {
        if (win::WSAGetLastError() == win::WSAENOTSOCK)
            return false;
        // Out of descriptors, most likely: the connection that has waited
        // longest makes room, and the server goes on.
        if (WaitingCount() != 0)
            CloseOldestWaiting();
        else
            std::this_thread::sleep_for(kSlotPause);
        return true;
    }
    // Only this machine may talk to the server.
    if (!IsLoopback(peer)) {
        win::closesocket(accepted);
        return true;
    }
    arriving_.push_back({accepted, std::string(),
                         std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleWaitMilliseconds), false});
    return true;
}

bool IPListenThread::AcceptPending()
{
    for (int i = 0; i < kAcceptBatch; ++i) {
        if (!AcceptConnection())
            return false;
        win::WSAPOLLFD entry{listenSocket_, win::POLLIN, 0};
        if (win::WSAPoll(&entry, 1, 0) != 1)
            break;
    }
    return true;
}

void IPListenThread::CloseOldestWaiting()
{
    // One that has not even sent a whole head has the least to lose.
    std::deque<Arriving>& from = arriving_.empty() ? ready_ : arriving_;
    win::closesocket(from.front().socket);
    from.pop_front();
}

IPListenThread::Progress IPListenThread::ReadArriving(Arriving& connection)
{
    char buffer[kMaxRequestHeadBytes];
    const int got = win::recv(connection.socket, buffer, sizeof buffer, 0);
    if (got <= 0)
        return Progress::Ended;
    // The head's own deadline starts with its first byte, as on a
    // connection's thread.
    if (connection.received.empty())
        connection.deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestDeadlineMilliseconds);
    connection.received.append(buffer, static_cast<std::size_t>(got));
    // A head too long goes on as well: its thread answers it.
    if (connection.received.find("\r\n\r\n") != std::string::npos || connection.received.size() >= kMaxRequestHeadBytes)
        return Progress::HeadArrived;
    return Progress::Waiting;
}

bool IPListenThread::CarriesToken(const Arriving& connection) const
{
    std::string head;
    HttpRequest request;
    std::string requestLine;
    std::size_t bodyLength = 0;
    return FindRequestHead(connection.received, head) &&
           ParseRequestHead(head, requestLine, request.headers, bodyLength) == HeadResult::Complete &&
           handler_->IsTrusted(request);
}

void IPListenThread::StartConnection(Arriving& connection)
{
    Slot& slot = slots_[FindFreeSlot()];
    slot.connection = std::make_unique<IPMessageThread>(handler_, connection.socket, serverLock_,
                                                        std::move(connection.received), connection.trusted);
    Common::Synchronization::StartThread(slot.thread, slot.connection.get());
    ++active_;
}

void IPListenThread::StartReady(std::chrono::steady_clock::time_point now)
{
    std::erase_if(ready_, [&](const Arriving& connection) {
        if (now < connection.deadline)
            return false;
        win::closesocket(connection.socket);
        return true;
    });
    while (!ready_.empty() && FreeSlotNow()) {
        StartConnection(ready_.front());
        ready_.pop_front();
    }
}

bool IPListenThread::ServeArriving(const std::vector<win::WSAPOLLFD>& polled)
{
    const auto now = std::chrono::steady_clock::now();
    std::deque<Arriving> waiting;
    std::vector<Arriving> trusted;
    // The poll saw the first polled.size() - 1 of them; the others came later.
    for (std::size_t i = 0; i < arriving_.size(); ++i) {
        Arriving& connection = arriving_[i];
        Progress progress = Progress::Waiting;
        if (i + 1 < polled.size() && polled[i + 1].revents != 0)
            progress = ReadArriving(connection);
        if (progress == Progress::Waiting && now >= connection.deadline)
            progress = Progress::Ended;
        if (progress == Progress::Ended) {
            win::closesocket(connection.socket);
        } else if (progress == Progress::Waiting) {
            waiting.push_back(std::move(connection));
        } else {
            connection.trusted = CarriesToken(connection);
            if (connection.trusted)
                trusted.push_back(std::move(connection));
            else
                ready_.push_back(std::move(connection));
        }
    }
    arriving_.swap(waiting);
    // One with the token is marked as one that never gives way before its
    // thread has read its head, and waits for a slot however long it takes;
    // the others queue for slots as they free, so that the listener goes on
    // reading heads, and finds the next with the token, meanwhile.
    for (std::size_t i = 0; i < trusted.size(); ++i) {
        if (!WaitForFreeSlot()) {
            for (std::size_t j = i; j < trusted.size(); ++j)
                win::closesocket(trusted[j].socket);
            return false;
        }
        StartConnection(trusted[i]);
    }
    StartReady(now);
    return true;
}

int IPListenThread::PollMilliseconds() const
{
    // Heads waiting for a slot are started as slots free.
    auto wait = ready_.empty() ? std::chrono::milliseconds(kListenWaitMilliseconds)
                               : std::chrono::duration_cast<std::chrono::milliseconds>(kSlotPause);
    const auto now = std::chrono::steady_clock::now();
    for (const Arriving& connection : arriving_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(connection.deadline - now) +
                          std::chrono::milliseconds(1);
        wait = std::max(std::chrono::milliseconds(0), std::min(wait, left));
    }
    return static_cast<int>(wait.count());
}

void IPListenThread::Run()
{
    running_ = true;
    std::vector<win::WSAPOLLFD> polled;
    for (;;) {
        polled.clear();
        polled.push_back({listenSocket_, win::POLLIN, 0});
        for (const Arriving& connection : arriving_)
            polled.push_back({connection.socket, win::POLLIN, 0});
        // Only the listening socket can be closed by another thread: an
        // error is its end.
        if (win::WSAPoll(polled.data(), static_cast<win::ULONG>(polled.size()), PollMilliseconds()) ==
            win::SOCKET_ERROR)
            break;
        ReapFinishedConnections();
        // Before any accept: the poll's entries follow arriving_ as it was.
        if (!ServeArriving(polled))
            break;
        if ((polled[0].revents & win::POLLIN) != 0 && !AcceptPending())
            break;
    }
    for (const std::deque<Arriving>* waiting : {&arriving_, &ready_})
        for (const Arriving& connection : *waiting)
            win::closesocket(connection.socket);
    arriving_.clear();
    ready_.clear();
    // No connection may outlive the server.
    CloseAllConnections();
    running_ = false;
}

} // namespace VWDCLIENT_PRIVATE
