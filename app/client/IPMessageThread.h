#pragma once
// One accepted connection: reads its requests one after the other, has the
// handler answer each and frames the answers, keeping the connection open
// between requests when the client asks for it.
#include "app/client/MethodHandler.h"
#include "app/client/RequestReader.h"
#include "app/client/ThreadHelpers.h"
#include "app/client/TokenPriority.h"
#include "platform/Sockets.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace VWDCLIENT_PRIVATE {

// Tests: how long a refused request's unread bytes are drained, in place of
// the usual second; 0 puts it back.
void SetDrainTimeForTests(int milliseconds);

class IPMessageThread : public VWDCOMMON::Threadable, private HeadWatch {
public:
    using ServerLock = Common::Synchronization::RecursiveProcessMutex;
    // `received` holds the bytes the listener read before handing the
    // connection on; `trustedHead` says whether the head among them carries
    // the token, so that the connection is known not to give way before its
    // thread has even run, and `refusedHead` whether it will only be refused
    // (no token, and a body announced, or a stranger's head). With
    // `priority`, its requests without the token give way to those with it
    // on every connection sharing it; while `slotsWanted` is set (others
    // wait for a slot), a request without the token is the connection's
    // last.
    IPMessageThread(std::shared_ptr<MethodHandler> handler, win::SOCKET socket, ServerLock& serverLock,
                    std::string received = {}, bool trustedHead = false, bool refusedHead = false,
                    TokenPriority* priority = nullptr, const std::atomic<bool>* slotsWanted = nullptr);
    ~IPMessageThread() override;

    void Run() override;
    // Shuts the socket down both ways and closes it; only the first call
    // does anything, whichever thread makes it.
    void CloseSocket();
    // Closes it as CloseSocket does, to make room for another, unless it
    // is protected (IsProtected) or, when it was taken for one not using
    // its slot (`unused`: idle, or its head stalled), request bytes wait in
    // its socket: a request sent is not lost to a close that took it for
    // idle. Checked and done in one step with the thread's own: a request
    // is never carried out on a connection closed for room, and never
    // closed for room once it is. False when it was left open.
    bool CloseToMakeRoom(bool unused);
    // True from creation until the connection's socket is closed at the end
    // of Run.
    bool IsOpen() const { return open_; }
    // True while the connection waits for a request to begin: closing it
    // then loses nothing.
    bool IsIdle() const { return reader_.IsIdle(); }
    // True while its next head began at least `grace` ago and is still not
    // whole: it holds its thread as an idle connection does.
    bool HeadStalled(std::chrono::steady_clock::duration grace) const { return reader_.HeadStalled(grace); }
    // True while the request in hand carries the token, and while a head
    // that has not been judged yet arrives on a connection that showed it:
    // such a connection is never closed to make room. Known as soon as the
    // head is whole, before any wait for the server lock.
    bool IsProtected() const { return protected_; }
    // Whether an answer has left on this connection: one still waiting for
    // its first has lost more by a close than one that was served.
    bool WasAnswered() const { return answered_; }
    // Whether a request of this connection ever carried the token.
    bool WasTrusted() const { return wasTrusted_; }
    // When the request in hand (or the wait for the next) began.
    std::chrono::steady_clock::time_point Since() const { return since_.load(); }
    // True while a refused request's unread bytes are drained before the
    // close: the answer has left and nothing more is received.
    bool IsDraining() const { return draining_; }
    // True while a head the listener found will only be refused waits for
    // its turn (behind a call with the token, or the server lock): closing
    // the connection loses nothing but that refusal.
    bool AwaitsRefusal() const { return awaitsRefusal_; }

private:
    // CloseSocket with closeMutex_ held.
    void CloseSocketLocked();
    // HeadWatch: idle, a connection that showed the token may give way to
    // a call with it; once a head has begun on it, not until that head has
    // been judged.
    void AwaitsRequest() override;
    bool HeadBegins() override;
    // The head is judged: protected when it carries the token. False when
    // the connection was closed for room before: the request is dropped.
    bool Judge(bool trusted);
    // Whether the request may be carried out: false when the connection
    // was closed before, and its answer could not leave.
    bool StillOpen();
    // False when the connection must close after this request.
    bool ServeRequest();
    // Sends the head, then the body, by the answer's deadline
    // (sendDeadline_); false when they did not all leave.
    bool SendAll(std::string_view head, std::string_view body, const char* errorFormat);
    bool SendAll(std::string_view bytes, const char* errorFormat) { return SendAll(bytes, {}, errorFormat); }
    // Answers a request that cannot be read, or is refused by its head,
    // then closes gracefully so that the answer is not lost to a reset.
    void RefuseAndClose(HeadResult result);
    void RefuseAndClose(HttpResponse& response);
    void DrainBeforeClose();

    std::shared_ptr<MethodHandler> handler_;
    win::SOCKET socket_;
    ServerLock& serverLock_;
    TokenPriority* priority_;
    const std::atomic<bool>* slotsWanted_;
    RequestReader reader_;
    std::chrono::steady_clock::time_point sendDeadline_;
    std::atomic<bool> open_{true};
    // Changed under closeMutex_ wherever a close for room must not come
    // between; read without it to choose whom to close.
    std::atomic<bool> protected_;
    std::atomic<bool> wasTrusted_;
    std::atomic<bool> answered_{false};
    std::atomic<bool> draining_{false};
    std::atomic<bool> awaitsRefusal_;
    std::atomic<std::chrono::steady_clock::time_point> since_;
    // Requests without the token answered on this connection.
    int tokenlessRequests_ = 0;
    // Orders closes against the thread's steps from idle to a request
    // carried out.
    std::mutex closeMutex_;
    bool socketClosed_ = false;
};

} // namespace VWDCLIENT_PRIVATE
