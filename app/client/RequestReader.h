#pragma once
// Reads requests from one connection: the head until its empty line however
// it arrives, then the body its "Content-Length" gives. Bytes received past
// a request are kept for the next one (pipelining).
#include "app/client/HttpMessages.h"
#include "platform/Sockets.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

namespace VWDCLIENT_PRIVATE {

// Longest request head, empty line included.
constexpr std::size_t kMaxRequestHeadBytes = 8192;
// Longest request body accepted.
constexpr std::size_t kMaxRequestBodyBytes = 8u << 20;
// A kept-open connection waits this long for its next request to begin.
constexpr int kIdleWaitMilliseconds = 30000;
// A request, head and body together, must have arrived this long after its
// first byte: a client that trickles bytes cannot hold a slot for longer.
constexpr int kRequestDeadlineMilliseconds = 10000;
// Tests: a request's own time in place of kRequestDeadlineMilliseconds; 0
// puts it back.
void SetRequestDeadlineForTests(int milliseconds);

enum class HeadResult {
    Complete,
    Closed,           // peer closed, error or timeout: close without an answer
    BadRequest,       // 400
    BodyTooLarge,     // 413
    HeadTooLarge,     // 431
    NotImplemented,   // 501
    VersionNotSpoken, // 505
};

// True when the socket became readable within the time; false on timeout
// or error (a socket closed meanwhile included).
bool WaitReadable(win::SOCKET socket, int milliseconds);

// The head at the start of the bytes received (empty lines before it
// skipped), every line with its CR LF but without the empty line that ends
// it; false when no whole head is there.
bool FindRequestHead(const std::string& received, std::string& head);
// Splits a head as FindRequestHead gives it into its request line and
// headers, and reads the body's length; Complete or the refusal it earns.
HeadResult ParseRequestHead(const std::string& head, std::string& requestLine, HeaderMap& headers,
                            std::size_t& bodyLength);

// Told where a connection stands between requests, for whoever may close
// it from another thread to make room.
class HeadWatch {
public:
    virtual ~HeadWatch() = default;
    // Nothing of a next request has come yet.
    virtual void AwaitsRequest() = 0;
    // A head's first bytes are there: read already, or waiting in the
    // socket, of which none is read before this returns. False when the
    // connection was closed meanwhile: the head is then dropped, as if the
    // peer had closed.
    virtual bool HeadBegins() = 0;
};

class RequestReader {
public:
    // `received` holds the bytes already read from the socket (by the
    // listener, while the head arrived); `watch`, when given, is told where
    // the connection stands before each head.
    explicit RequestReader(win::SOCKET socket, std::string received = {}, HeadWatch* watch = nullptr)
        : socket_(socket), pending_(std::move(received)), watch_(watch)
    {}
    ~RequestReader();

    // Reads the head. The request's deadline starts with its first byte.
    HeadResult ReadHead(std::string& requestLine, HeaderMap& headers, std::size_t& bodyLength);
    // Reads a body of that length in what was left of the request's time
    // when its head was whole, counted from this call; false when it cannot
    // be had (the peer closed, an error or the deadline).
    bool ReadBody(std::size_t length, std::string& body);
    // True while waiting for the first byte of a request: a connection that
    // may be closed without losing anything.
    bool IsIdle() const { return idle_; }
    // True while a head that began at least `grace` ago is still not whole:
    // a connection that holds its thread without using it.
    bool HeadStalled(std::chrono::steady_clock::duration grace) const;

private:
    // Receives once, within the time, and appends to pending_.
    bool ReceiveMore(int milliseconds);
    // Receives what the socket holds, once, and appends it to pending_.
    bool Receive();
    // Drops the first bytes of pending_ and zeroes the room they leave: a
    // password typed into a form travels in a body.
    void Consume(std::size_t length);

    win::SOCKET socket_;
    std::string pending_;
    HeadWatch* watch_;
    std::chrono::steady_clock::time_point deadline_;
    // What was left of the request's time when its head was whole.
    std::chrono::steady_clock::duration bodyTime_{};
    std::atomic<bool> idle_{false};
    // When the head being read began, in the steady clock's ticks; 0 while
    // none is.
    std::atomic<std::chrono::steady_clock::rep> headBegan_{0};
};

} // namespace VWDCLIENT_PRIVATE
