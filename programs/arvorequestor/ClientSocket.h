#pragma once
// A small blocking TCP client and one HTTP/1.0 exchange over it: connect,
// send one request, read one answer (status line, headers, a body of the
// announced length), close. The requestor relays a browser request with it;
// the responder sends the exit request to its session servers.
#include "platform/Sockets.h"

#include <cstdint>
#include <map>
#include <string>

namespace Common {
class OutputStream;
}

namespace VWDCOMMON {

// Header name to value; names compare exactly (case matters).
using HeaderMap = std::map<std::string, std::string>;

// The answer's head (status line and headers) may take at most this many
// bytes, over as many receives as it needs.
inline constexpr std::size_t kMaxAnswerHeadBytes = 8192;
// The largest body taken: "Content-Length" above this refuses the answer.
inline constexpr std::uint64_t kMaxAnswerBodyBytes = 1ull << 30;
// Bodies are sent in pieces of at most this many bytes.
inline constexpr std::size_t kBodyPieceBytes = 8192;
// How long a peer may stay silent before the answer is given up.
inline constexpr unsigned kDefaultAnswerWaitSeconds = 1800;

class ClientSocket {
public:
    ClientSocket() = default;
    virtual ~ClientSocket();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    // Closes the socket when open and marks it closed.
    virtual void Close();
    bool IsOpen() const { return socket_ != win::INVALID_SOCKET; }
    // Open, and its listener belongs to root or this user (a port freed by
    // our server may since be another user's).
    bool PeerIsTrusted() const;

    // Sends method, path and (for a method of exactly "POST") a
    // "Content-Length" header and the body; any other method sends the head
    // only. The answer's body goes to `body` only when the whole answer
    // arrived. True when the request was sent, whatever became of the answer.
    bool SendHttpRequest(const std::string& method, const std::string& path, const std::string& requestBody,
                         std::string& statusLine, HeaderMap& headers, Common::OutputStream& body);
    // The same, with the body received straight into the text: a large
    // answer is held once, not once more in a stream.
    bool SendHttpRequest(const std::string& method, const std::string& path, const std::string& requestBody,
                         std::string& statusLine, HeaderMap& headers, std::string& body);

    // Each wait for the answer (default 1800 s).
    void SetAnswerWaitSeconds(unsigned seconds) { answerWaitSeconds_ = seconds; }

protected:
    win::SOCKET socket_ = win::INVALID_SOCKET;
    unsigned answerWaitSeconds_ = kDefaultAnswerWaitSeconds;
};

class IPClientSocket : public ClientSocket {
public:
    // A host that begins with a letter is looked up by name; any other text
    // is read as a dotted IPv4 address.
    IPClientSocket(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}
    ~IPClientSocket() override = default;

    // Open afterwards when the connection succeeded, closed otherwise.
    void Connect();

private:
    std::string host_;
    std::uint16_t port_;
};

// Reads one answer. On success `body` holds the announced bytes (none
// without "Content-Length"). False, body empty, when no answer came within
// the wait, the connection closed early, the head is longer than
// kMaxAnswerHeadBytes or malformed, or the length is not a plain decimal
// number of at most kMaxAnswerBodyBytes. Headers read before a failure stay.
bool ReceiveHttpResponse(win::SOCKET socket, unsigned waitSeconds, std::string& statusLine, HeaderMap& headers,
                         std::string& body);

// Whether the socket became readable within the time; `succeeded` becomes
// false when the wait itself failed.
bool WaitSocketReadable(win::SOCKET socket, unsigned seconds, bool& succeeded);

} // namespace VWDCOMMON
