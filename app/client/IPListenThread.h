#pragma once
// The listener of one server. It accepts every connection and reads its
// first request head itself, in one poll over all of them, so a client that
// trickles a head holds no thread; a connection whose head is whole moves
// to a table of slots, each served by a thread of its own that stays for
// the next connection, and the finished ones are reaped. The listener never
// waits for a slot: heads wait in its own queues, those with the token
// first, and it goes on accepting meanwhile, so that a new connection spends
// no time in the system's queue behind others. A head with the token takes
// a slot from a connection without it when every slot is taken, one already
// answered before one still waiting for its first answer: clients without
// the token cannot lock out the one that has it, however many they are; when
// no thread can be started for it, it takes the thread of one of them. A
// connection that showed the token gives way to it only when no other can,
// and never from the moment a head begins on it until that head is judged.
// A call with the token is carried out only on a connection not closed for
// room before the call was judged, and is not closed for room after. A
// head without the token only takes the slot of a connection that does not
// use its own: one idle, one whose next head began and stalled, or a
// refusal being drained or waiting its turn, which loses nothing a prompt
// client would miss (a head that will only be refused itself takes none
// still waiting for its turn); and while such heads wait, a connection
// without the token closes after its answer, so that under a crowd each
// takes its turn. A head is known to be refused when it announces a body
// without the token, or is a stranger's: a wrong token, another site.
// Each connection takes a descriptor, so those waiting are capped by the
// descriptors the process may open: at the cap, what has come on a
// connection is read before it is judged, and the one with least to lose
// gives way to a new one: a refusal being drained or a connection idle
// after its answer, then a head that will only be refused, then a head
// begun and stalled, then one that has sent nothing for longer than a
// browser takes to write; a request already waiting in its socket never
// does while another can go. When only whole requests and new connections
// that may still write wait, new connections stay in the system's queue
// while slots come free, and one of them gives way only when none has for a
// while: the oldest whole request, and a new connection that has sent
// nothing only when no whole request is left. It ends when the listening
// socket is closed, closing every connection and ending its threads first.
#include "app/client/ConnectionWorker.h"

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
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
    // Connections whose first head is still arriving; beyond this many (or
    // the descriptors there are) the one that arrived first is closed.
    static constexpr std::size_t kArrivingCapacity = 4096;
    // Descriptors kept free of connections: a file read for each slot, and
    // the logs, the state and the lock files beside them.
    static constexpr std::size_t kReservedDescriptors = kCapacity + 64;

    IPListenThread(std::shared_ptr<MethodHandler> handler, win::SOCKET listenSocket, ServerLock& serverLock);
    ~IPListenThread() override;

    void Run() override;
    bool IsRunning() const { return running_; }
    int ActiveConnections() const { return active_; }
    // Tests: the buffer each receive of an arriving head goes through.
    const std::array<char, kMaxRequestHeadBytes>& ReceiveBufferForTests() const { return receiveBuffer_; }

private:
    struct Slot {
        ConnectionWorker worker;
        // Closed by the listener to make room; no longer counted as active.
        bool evicted = false;
    };

    // A slot without a connection, one whose thread runs first, or -1.
    int FindFreeSlot() const;
    void ReapFinishedConnections();
    void CloseAllConnections();
    void FreeSlot(Slot& slot);
    // Who may be closed to make room.
    enum class Giving {
        // For any new connection: one with nothing left to lose, a refusal
        // being drained, or one without the token idle after its answer.
        Finished,
        // For any new connection: one whose head will only be refused and
        // that still waits for its turn to be.
        Refused,
        // For a head with the token: any connection but a protected one (a
        // request with the token in hand, or a head not judged yet where
        // the token was shown), nor one idle with a request waiting unread.
        AnyTokenless,
        // For a head without it: only a connection that never showed the
        // token and has not used its slot for a moment: draining a refusal
        // or waiting for one, idle with nothing unread, or with a head begun
        // and stalled.
        IdleTokenless,
        // For a head that will only be refused: as for IdleTokenless, but
        // not one still waiting for its own refusal, which would only trade
        // one refusal for another.
        UnusedTokenless
    };
    // Closes the connection that may best give way: among those allowed,
    // one that never showed the token before one that did, then a refusal
    // being drained, one waiting to be refused, one whose next head
    // stalled, one already answered before one that was not, then the one
    // waiting longest. False when none may be closed.
    bool CloseOneConnection(Giving giving);
    // Frees a slot if one can be had without waiting.
    bool FreeSlotNow(Giving giving);

    // A connection whose first request head is still arriving.
    struct Arriving {
        win::SOCKET socket;
        std::string received;
        // It is closed when its head is not whole by then.
        std::chrono::steady_clock::time_point deadline;
        // Its whole head carries the token.
        bool trusted;
        // When its first byte was read; the clock's start while none was.
        std::chrono::steady_clock::time_point firstByte;
        std::chrono::steady_clock::time_point accepted;
        // Its whole head, without the token, announces a body, which the
        // server refuses before reading any, or is a stranger's (a wrong
        // token, another site): it has least to lose.
        bool refusedAnyway = false;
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
    // and queues those with a whole head for a slot.
    void ServeArriving(const std::vector<win::WSAPOLLFD>& polled);
    // Whether the whole head it holds carries the token; `announcesBody`
    // tells whether it announces a body, `stranger` whether the handler
    // knows it for a stranger's (MethodHandler::IsStranger).
    bool CarriesToken(const Arriving& connection, bool& announcesBody, bool& stranger) const;
    // Hands the connection to a free slot; false when no thread can be
    // started for it (the connection is left as it was).
    bool StartConnection(Arriving& connection);
    // Closes a connection that never had a slot, its bytes wiped.
    static void CloseWaiting(Arriving& connection);
    // Whether a closed connection's thread is still ending: its slot comes
    // free, thread and all.
    bool ThreadComingFree() const;
    // Queues a connection whose head is whole for a slot.
    void QueueReady(Arriving connection);
    // Starts the heads with the token that slots can be had for; false when
    // some still wait.
    bool StartTrusted();
    // Starts the ready connections that slots can be had for, those with
    // the token first, each queue in order, and closes those whose request
    // deadline passed while they waited.
    void StartReady(std::chrono::steady_clock::time_point now);
    // Starts ready connections without the token, in order, while slots
    // can be had: free ones, and with `makeRoom` those of connections that
    // may give way to them.
    void StartTokenless(bool makeRoom);
    // Connections that have no slot: arriving and ready ones.
    std::size_t WaitingCount() const;
    // Which arriving connections may give way.
    enum class Stage {
        // A head begun a moment ago and not whole since.
        StalledHead,
        // Nothing sent for longer than a browser takes to write.
        SilentPastGrace,
        // A head begun, however lately.
        Begun,
        Any
    };
    // Closes the arriving connection accepted first among those the stage
    // lets go, after reading what has come on each since the last poll; one
    // whose head is whole now is queued for a slot instead, one that sent
    // its first bytes is judged by them. False when none was closed.
    bool CloseOldestArriving(Stage stage);
    // Closes a connection to make room for another, the one with least to
    // lose: a refusal being drained or a connection without the token idle
    // after its answer, then a whole head that will only be refused (waiting
    // for a slot, then in one), then a head begun and stalled (arriving,
    // then in a slot), then one that has sent nothing for longer than the
    // grace a browser has to write. False when none of them is left.
    bool CloseLeastToLose();
    // When nothing else can go: the head still arriving that was accepted
    // first, else the connection that has sent nothing, accepted first,
    // else the oldest whole head without the token. False when none was
    // closed.
    bool CloseWhenNothingElseCan();
    // Closes the whole head without the token that waited longest for a
    // slot, with `refusedOnly` only one that will be refused. False when
    // there is none.
    bool CloseOldestReady(bool refusedOnly);
    // Makes room for one more waiting connection; false when only whole
    // requests and connections still within their grace wait, and the room
    // has been short only a moment, so that the next one waits in the
    // system's queue instead.
    bool MakeRoom();
    // How many connections may wait (arriving or ready): the descriptors the
    // process may open, less a reserve and those of the listener and the
    // slots.
    std::size_t ArrivingRoom() const;
    // Until the nearest deadline of an arriving connection, at most the
    // listener's usual wait.
    int PollMilliseconds() const;

    std::shared_ptr<MethodHandler> handler_;
    win::SOCKET listenSocket_;
    ServerLock& serverLock_;
    TokenPriority priority_;
    std::atomic<bool> running_{false};
    std::atomic<int> active_{0};
    std::array<Slot, kThreadCapacity> slots_;
    std::deque<Arriving> arriving_; // in the order they were accepted
    // Their head whole, waiting for a slot, with the token and without it.
    std::deque<Arriving> trustedReady_;
    std::deque<Arriving> ready_;
    // Set while heads without the token wait for a slot: a connection
    // without it then closes after its answer.
    std::atomic<bool> slotsWanted_{false};
    // Accepts wait for room: only whole requests and connections still
    // within their grace wait, and the room has been short only a moment.
    bool acceptPaused_ = false;
    // Since when nothing but those could have made room.
    std::optional<std::chrono::steady_clock::time_point> roomShortSince_;
    // Wiped after each receive: it held a request's text.
    std::array<char, kMaxRequestHeadBytes> receiveBuffer_{};
};

} // namespace VWDCLIENT_PRIVATE
