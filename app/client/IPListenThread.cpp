#include "app/client/IPListenThread.h"

#include "common/SecureZero.h"
#include "platform/DescriptorLimit.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace VWDCLIENT_PRIVATE {

namespace {

constexpr int kListenWaitMilliseconds = 1000;
constexpr auto kSlotPause = std::chrono::milliseconds(2);
// Connections accepted at one go, at most: the system's queue empties in
// one pass, however many clients wait in it, and the listener still gets
// back to the heads that arrive in pieces.
constexpr std::size_t kAcceptBatch = 1024;
// A connection without the token that has been idle this long, or whose
// next head began this long ago and is not whole, holds its slot without
// using it: a client writes a head at once, and loopback delivers it in far
// less. Idle, it may be a page's, about to ask for its next file.
constexpr auto kUnusedSlotGrace = std::chrono::milliseconds(5);
// A new connection that has sent nothing for less than this is a client
// still about to write: a browser writes only once its connect completes,
// and a socket it opened ahead of need (its preconnect) later still, when
// the page asks for a file, which on a loaded machine is hundreds of
// milliseconds on. At the descriptor limit it gives way only when nothing
// else can.
constexpr auto kFirstWriteGrace = std::chrono::seconds(1);
// At the cap on waiting connections, when only whole requests and
// connections younger than kFirstWriteGrace wait, new connections stay in
// the system's queue while slots keep coming free; only when none has for
// this long does one of them give way.
constexpr auto kRoomPatience = std::chrono::milliseconds(100);
// The first byte of a connection that has sent none: before any other.
constexpr std::chrono::steady_clock::time_point kNothingSent{};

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
    // A thread that runs already cannot fail to start.
    int found = -1;
    for (int i = 0; i < kThreadCapacity; ++i) {
        if (slots_[i].worker.IsBusy())
            continue;
        if (slots_[i].worker.HasThread())
            return i;
        if (found < 0)
            found = i;
    }
    return found;
}

bool IPListenThread::ThreadComingFree() const
{
    for (const Slot& slot : slots_)
        if (slot.evicted && slot.worker.IsBusy())
            return true;
    return false;
}

void IPListenThread::FreeSlot(Slot& slot)
{
    slot.worker.Reclaim();
    if (!slot.evicted)
        --active_;
    slot.evicted = false;
}

void IPListenThread::ReapFinishedConnections()
{
    for (Slot& slot : slots_)
        if (slot.worker.IsBusy() && slot.worker.HasFinished())
            FreeSlot(slot);
}

void IPListenThread::CloseAllConnections()
{
    for (Slot& slot : slots_)
        if (slot.worker.IsBusy())
            slot.worker.Connection()->CloseSocket();
    for (Slot& slot : slots_) {
        const bool busy = slot.worker.IsBusy();
        slot.worker.Stop();
        if (busy && !slot.evicted)
            --active_;
        slot.evicted = false;
    }
}

bool IPListenThread::CloseOneConnection(Giving giving)
{
    // A refusal being drained has nothing more to give or take, nor has one
    // still waiting to be refused but its refusal; a stalled head is no
    // client's that is still at work; an idle connection may be the page's,
    // about to ask for its next file.
    enum Rank {
        kDraining,
        kAwaitingRefusal,
        kStalled,
        kOther
    };
    // A connection that showed the token is the owner's: it goes only when
    // none that never did can.
    auto before = [](const IPMessageThread& a, Rank aRank, const IPMessageThread& b, Rank bRank) {
        if (a.WasTrusted() != b.WasTrusted())
            return !a.WasTrusted();
        if (aRank != bRank)
            return aRank < bRank;
        if (a.WasAnswered() != b.WasAnswered())
            return a.WasAnswered();
        return a.Since() < b.Since();
    };
    // Those that turned out to have come into use since they were looked
    // at: the next in line goes instead.
    std::array<bool, kThreadCapacity> keptOpen{};
    for (;;) {
        int chosen = -1;
        Rank chosenRank = kOther;
        bool chosenUnused = false;
        const auto now = std::chrono::steady_clock::now();
        for (int i = 0; i < kThreadCapacity; ++i) {
            Slot& slot = slots_[i];
            if (keptOpen[i] || !slot.worker.IsBusy() || slot.evicted || !slot.worker.Connection()->IsOpen())
                continue;
            IPMessageThread& connection = *slot.worker.Connection();
            if (connection.IsProtected())
                continue;
            const bool draining = connection.IsDraining();
            const bool awaitingRefusal = !draining && connection.AwaitsRefusal();
            const bool idle = connection.IsIdle();
            const bool stalled = !idle && !draining && connection.HeadStalled(kUnusedSlotGrace);
            const bool idleAWhile = idle && now - connection.Since() >= kUnusedSlotGrace;
            if (giving == Giving::Finished &&
                !(draining || (idleAWhile && connection.WasAnswered() && !connection.WasTrusted())))
                continue;
            if (giving == Giving::Refused && !awaitingRefusal)
                continue;
            const bool unused =
                draining || stalled || idleAWhile || (awaitingRefusal && giving == Giving::IdleTokenless);
            if ((giving == Giving::IdleTokenless || giving == Giving::UnusedTokenless) &&
                (!unused || connection.WasTrusted()))
                continue;
            const Rank rank = draining ? kDraining : awaitingRefusal ? kAwaitingRefusal : stalled ? kStalled : kOther;
            if (chosen < 0 || before(connection, rank, *slots_[chosen].worker.Connection(), chosenRank)) {
                chosen = i;
                chosenRank = rank;
                chosenUnused = idle || stalled;
            }
        }
        if (chosen < 0)
            return false;
        // Its thread ends it by itself; the slot is reaped once it has.
        if (slots_[chosen].worker.Connection()->CloseToMakeRoom(chosenUnused)) {
            slots_[chosen].evicted = true;
            --active_;
            return true;
        }
        keptOpen[chosen] = true;
    }
}

bool IPListenThread::FreeSlotNow(Giving giving)
{
    ReapFinishedConnections();
    if (active_ >= kCapacity)
        CloseOneConnection(giving);
    return active_ < kCapacity && FindFreeSlot() >= 0;
}

std::size_t IPListenThread::ArrivingRoom() const
{
    const std::size_t limit = Platform::DescriptorLimit();
    const std::size_t connections =
        limit > kReservedDescriptors ? (limit - kReservedDescriptors) / win::kDescriptorsPerSocket : 0;
    // The listening socket, and heads with the token, which never give way;
    // a connection closed to make room has given its descriptor back.
    std::size_t taken = 1 + trustedReady_.size();
    for (const Slot& slot : slots_)
        if (slot.worker.IsBusy() && !slot.evicted)
            ++taken;
    return std::min(kArrivingCapacity, connections > taken ? connections - taken : 0);
}

std::size_t IPListenThread::WaitingCount() const
{
    // Heads with the token are not counted: none of them gives way.
    return arriving_.size() + ready_.size();
}

bool IPListenThread::MakeRoom()
{
    bool forced = false;
    while (WaitingCount() != 0 && WaitingCount() >= ArrivingRoom()) {
        if (CloseLeastToLose())
            continue;
        const auto now = std::chrono::steady_clock::now();
        if (!roomShortSince_)
            roomShortSince_ = now;
        if (now - *roomShortSince_ < kRoomPatience)
            return false;
        CloseWhenNothingElseCan();
        forced = true;
    }
    if (!forced)
        roomShortSince_.reset();
    return true;
}

bool IPListenThread::AcceptConnection()
{
    win::sockaddr_in peer{};
    int peerLength = sizeof peer;
    win::SOCKET accepted = win::accept(listenSocket_, reinterpret_cast<win::sockaddr*>(&peer), &peerLength);
    if (accepted == win::INVALID_SOCKET) {
        if (win::WSAGetLastError() == win::WSAENOTSOCK)
            return false;
        // Out of descriptors, most likely: a connection makes room, and the
        // server goes on.
        if (!CloseLeastToLose() && !CloseWhenNothingElseCan())
            std::this_thread::sleep_for(kSlotPause);
        return true;
    }
    // Only this machine may talk to the server.
    if (!IsLoopback(peer)) {
        win::closesocket(accepted);
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    Arriving connection{accepted, std::string(), now + std::chrono::milliseconds(kIdleWaitMilliseconds), false,
                        kNothingSent, now};
    // Its head has mostly come with it: read at once, a call with the token
    // waits for no further accept.
    win::WSAPOLLFD entry{accepted, win::POLLIN, 0};
    const Progress progress = win::WSAPoll(&entry, 1, 0) == 1 ? ReadArriving(connection) : Progress::Waiting;
    if (progress == Progress::Ended)
        CloseWaiting(connection);
    else if (progress == Progress::HeadArrived)
        QueueReady(std::move(connection));
    else
        arriving_.push_back(std::move(connection));
    return true;
}

bool IPListenThread::AcceptPending()
{
    // Fewer than there is room for: even when only connections younger than
    // the grace can give way, one accepted here is not closed for another of
    // the same batch before a poll has read what came on it.
    const std::size_t batch = std::clamp<std::size_t>(ArrivingRoom() / 2, 1, kAcceptBatch);
    acceptPaused_ = false;
    for (std::size_t i = 0; i < batch; ++i) {
        win::WSAPOLLFD entry{listenSocket_, win::POLLIN, 0};
        if (win::WSAPoll(&entry, 1, 0) != 1)
            break;
        // Room is made before the accept, so that it finds a descriptor.
        if (!MakeRoom()) {
            acceptPaused_ = true;
            break;
        }
        if (!AcceptConnection())
            return false;
        // Whatever came whole goes on meanwhile, as far as free slots go.
        if (StartTrusted())
            StartTokenless(false);
    }
    return true;
}

bool IPListenThread::CloseOldestArriving(Stage stage)
{
    const auto now = std::chrono::steady_clock::now();
    auto mayGo = [&](const Arriving& connection) {
        switch (stage) {
        case Stage::StalledHead:
            return !connection.received.empty() && connection.firstByte < now - kUnusedSlotGrace;
        case Stage::SilentPastGrace:
            return connection.received.empty() && connection.accepted < now - kFirstWriteGrace;
        case Stage::Begun:
            return !connection.received.empty();
        case Stage::Any:
            break;
        }
        return true;
    };
    // In the order they were accepted. Bytes that came since the last poll
    // are read first: a request sent is never judged as nothing sent.
    for (std::size_t i = 0; i < arriving_.size();) {
        Arriving& connection = arriving_[i];
        if (!mayGo(connection)) {
            ++i;
            continue;
        }
        const Progress progress = WaitReadable(connection.socket, 0) ? ReadArriving(connection) : Progress::Waiting;
        if (progress == Progress::HeadArrived) {
            QueueReady(std::move(connection));
            arriving_.erase(arriving_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Still as it was: a head begun that long ago and stalled since, or
        // still nothing sent.
        if (progress == Progress::Ended || mayGo(connection)) {
            CloseWaiting(connection);
            arriving_.erase(arriving_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        ++i;
    }
    return false;
}

bool IPListenThread::CloseLeastToLose()
{
    // A whole request is what a client waits on, and a new connection may
    // be a browser's about to write it: neither is closed here. A head that
    // will only be refused loses nothing but its refusal, whether it waits
    // for a slot or in one for its turn (behind a call with the token, or
    // on a machine too busy to run its thread): beside a crowd of them, a
    // browser slow to write its first request is not the one closed.
    return CloseOneConnection(Giving::Finished) || CloseOldestReady(true) || CloseOneConnection(Giving::Refused) ||
           CloseOldestArriving(Stage::StalledHead) || CloseOneConnection(Giving::IdleTokenless) ||
           CloseOldestArriving(Stage::SilentPastGrace);
}

bool IPListenThread::CloseWhenNothingElseCan()
{
    // A connection younger than the grace may be a browser's that has not
    // written yet; a whole request is what a client waits on, and goes
    // last.
    return CloseOldestArriving(Stage::Begun) || CloseOldestArriving(Stage::Any) || CloseOldestReady(false);
}

bool IPListenThread::CloseOldestReady(bool refusedOnly)
{
    const auto chosen = std::find_if(ready_.begin(), ready_.end(), [&](const Arriving& connection) {
        return connection.refusedAnyway || !refusedOnly;
    });
    if (chosen == ready_.end())
        return false;
    CloseWaiting(*chosen);
    ready_.erase(chosen);
    return true;
}

void IPListenThread::CloseWaiting(Arriving& connection)
{
    Common::SecureClear(connection.received);
    win::closesocket(connection.socket);
}

IPListenThread::Progress IPListenThread::ReadArriving(Arriving& connection)
{
    const int got = win::recv(connection.socket, receiveBuffer_.data(), static_cast<int>(receiveBuffer_.size()), 0);
    if (got <= 0)
        return Progress::Ended;
    const std::size_t length = static_cast<std::size_t>(got);
    // The head's own deadline starts with its first byte, as on a
    // connection's thread.
    if (connection.received.empty()) {
        connection.firstByte = std::chrono::steady_clock::now();
        connection.deadline = connection.firstByte + std::chrono::milliseconds(kRequestDeadlineMilliseconds);
    }
    // A head may carry the token, and the body behind it a password: no copy
    // is left behind, neither here nor where the text outgrows its room.
    Common::SecureReserve(connection.received, connection.received.size() + length);
    connection.received.append(receiveBuffer_.data(), length);
    Common::SecureZero(receiveBuffer_.data(), length);
    // A head too long goes on as well: its thread answers it.
    if (connection.received.find("\r\n\r\n") != std::string::npos || connection.received.size() >= kMaxRequestHeadBytes)
        return Progress::HeadArrived;
    return Progress::Waiting;
}

bool IPListenThread::CarriesToken(const Arriving& connection, bool& announcesBody, bool& stranger) const
{
    std::string head;
    HttpRequest request;
    std::string requestLine;
    std::size_t bodyLength = 0;
    const bool complete = FindRequestHead(connection.received, head) &&
                          ParseRequestHead(head, requestLine, request.headers, bodyLength) == HeadResult::Complete;
    const bool trusted = complete && handler_->IsTrusted(request);
    announcesBody = complete && bodyLength > 0;
    stranger = complete && !trusted && handler_->IsStranger(request);
    Common::SecureClear(head);
    return trusted;
}

bool IPListenThread::StartConnection(Arriving& connection)
{
    Slot& slot = slots_[FindFreeSlot()];
    if (!slot.worker.StartThread())
        return false;
    slot.worker.Serve(std::make_unique<IPMessageThread>(handler_, connection.socket, serverLock_,
                                                        std::move(connection.received), connection.trusted,
                                                        connection.refusedAnyway, &priority_, &slotsWanted_));
    ++active_;
    return true;
}

void IPListenThread::QueueReady(Arriving connection)
{
    // Marked, its connection never gives way before its thread has read
    // the head.
    bool announcesBody = false;
    bool stranger = false;
    connection.trusted = CarriesToken(connection, announcesBody, stranger);
    connection.refusedAnyway = !connection.trusted && (announcesBody || stranger);
    (connection.trusted ? trustedReady_ : ready_).push_back(std::move(connection));
}

bool IPListenThread::StartTrusted()
{
    while (!trustedReady_.empty() && FreeSlotNow(Giving::AnyTokenless)) {
        if (!StartConnection(trustedReady_.front())) {
            // No thread can be started: the call waits for the thread of a
            // connection without the token, closed for it, and is refused
            // only when there is none.
            if (ThreadComingFree() || CloseOneConnection(Giving::IdleTokenless) ||
                CloseOneConnection(Giving::AnyTokenless))
                return false;
            CloseWaiting(trustedReady_.front());
        }
        trustedReady_.pop_front();
    }
    return trustedReady_.empty();
}

void IPListenThread::StartTokenless(bool makeRoom)
{
    while (!ready_.empty()) {
        // A request that will only be refused waits behind those that will
        // be answered: beside a crowd of them a page's files would otherwise
        // queue behind every refusal, and reach their deadline.
        auto next = std::find_if(ready_.begin(), ready_.end(),
                                 [](const Arriving& connection) { return !connection.refusedAnyway; });
        if (next == ready_.end())
            next = ready_.begin();
        const Giving giving = next->refusedAnyway ? Giving::UnusedTokenless : Giving::IdleTokenless;
        if (!(makeRoom ? FreeSlotNow(giving) : active_ < kCapacity && FindFreeSlot() >= 0))
            break;
        // Without a thread for it, the connection is closed, as if refused.
        if (!StartConnection(*next))
            CloseWaiting(*next);
        ready_.erase(next);
    }
}

void IPListenThread::StartReady(std::chrono::steady_clock::time_point now)
{
    // One with the token waits for a slot however long it takes.
    std::erase_if(ready_, [&](Arriving& connection) {
        if (now < connection.deadline)
            return false;
        CloseWaiting(connection);
        return true;
    });
    // A slot that frees goes to a head with the token first.
    if (StartTrusted())
        StartTokenless(true);
}

void IPListenThread::ServeArriving(const std::vector<win::WSAPOLLFD>& polled)
{
    const auto now = std::chrono::steady_clock::now();
    std::deque<Arriving> waiting;
    // The poll saw the first polled.size() - 1 of them; the others came later.
    for (std::size_t i = 0; i < arriving_.size(); ++i) {
        Arriving& connection = arriving_[i];
        Progress progress = Progress::Waiting;
        if (i + 1 < polled.size() && polled[i + 1].revents != 0)
            progress = ReadArriving(connection);
        if (progress == Progress::Waiting && now >= connection.deadline)
            progress = Progress::Ended;
        if (progress == Progress::Ended) {
            CloseWaiting(connection);
        } else if (progress == Progress::Waiting) {
            waiting.push_back(std::move(connection));
        } else {
            QueueReady(std::move(connection));
        }
    }
    arriving_.swap(waiting);
    StartReady(now);
}

int IPListenThread::PollMilliseconds() const
{
    // Heads waiting for a slot are started, and new connections accepted,
    // as slots free.
    auto wait = ready_.empty() && trustedReady_.empty() && !acceptPaused_
                    ? std::chrono::milliseconds(kListenWaitMilliseconds)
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
        // While accepts wait for room, new connections are not polled for:
        // the listener looks again after each wait.
        polled.push_back({listenSocket_, acceptPaused_ ? std::int16_t{0} : win::POLLIN, 0});
        for (const Arriving& connection : arriving_)
            polled.push_back({connection.socket, win::POLLIN, 0});
        // Only the listening socket can be closed by another thread: an
        // error is its end.
        if (win::WSAPoll(polled.data(), static_cast<win::ULONG>(polled.size()), PollMilliseconds()) ==
            win::SOCKET_ERROR)
            break;
        ReapFinishedConnections();
        // Before any accept: the poll's entries follow arriving_ as it was.
        ServeArriving(polled);
        if ((acceptPaused_ || (polled[0].revents & win::POLLIN) != 0) && !AcceptPending())
            break;
        slotsWanted_ = !ready_.empty();
    }
    for (std::deque<Arriving>* waiting : {&arriving_, &trustedReady_, &ready_}) {
        for (Arriving& connection : *waiting)
            CloseWaiting(connection);
        waiting->clear();
    }
    // No connection may outlive the server.
    CloseAllConnections();
    running_ = false;
}

} // namespace VWDCLIENT_PRIVATE
