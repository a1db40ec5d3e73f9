#pragma once
// Reads requests from one connection: the head until its empty line however
// it arrives, then the body its "Content-Length" gives. Bytes received past
// a request are kept for the next one (pipelining).
#include "app/client/HttpMessages.h"
#include "common/ProcessMutex.h"
#include "platform/Sockets.h"

#include <cstddef>
#include <string>

namespace VWDCLIENT_PRIVATE {

// Longest request head, empty line included.
constexpr std::size_t kMaxRequestHeadBytes = 8192;
// Longest request body accepted.
constexpr std::size_t kMaxRequestBodyBytes = 8u << 20;
// A connection waits this long for a request to begin, and a head must be
// complete this long after its first byte; each piece of a body gets the
// same time.
constexpr int kReceiveTimeoutMilliseconds = 30000;

enum class HeadResult {
    Complete,
    Closed,         // peer closed, error or timeout: close without an answer
    BadRequest,     // 400
    BodyTooLarge,   // 413
    HeadTooLarge,   // 431
    NotImplemented, // 501
};

// True when the socket became readable within the time; false on timeout
// or error (a socket closed meanwhile included).
bool WaitReadable(win::SOCKET socket, int milliseconds);

class RequestReader {
public:
    using ServerLock = Common::Synchronization::RecursiveProcessMutex;
    RequestReader(win::SOCKET socket, ServerLock& serverLock) : socket_(socket), serverLock_(serverLock) {}

    // Reads the head; the header map is filled under the server lock.
    HeadResult ReadHead(std::string& requestLine, HeaderMap& headers, std::size_t& bodyLength);
    // Reads a body of that length; false when it cannot be had (the peer
    // closed, an error or a timeout).
    bool ReadBody(std::size_t length, std::string& body);

private:
    // Receives once, within the time, and appends to pending_.
    bool ReceiveMore(int milliseconds);
    HeadResult ParseHead(const std::string& head, std::string& requestLine, HeaderMap& headers,
                         std::size_t& bodyLength);

    win::SOCKET socket_;
    ServerLock& serverLock_;
    std::string pending_;
};

} // namespace VWDCLIENT_PRIVATE
