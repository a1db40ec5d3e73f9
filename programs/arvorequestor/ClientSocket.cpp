/*
 * Sends HTTP/1.0 requests over a socket and reads the answers. Connect replaces any earlier
 * socket, and a request needs an open one. SendHttpRequest sends the head, then a POST body in
 * pieces, and hands over to ReceiveHttpResponse, which collects bytes up to the empty line, parses
 * the head and reads as many body bytes as Content-Length announces. The wait limit applies to
 * each receive, not to the whole answer.
 */
#include "programs/arvorequestor/ClientSocket.h"

#include "app/client/ClientConnection.h"
#include "app/client/LibLog.h"
#include "common/OutputStream.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace VWDCOMMON {

namespace {

constexpr const char* kHeadEnd = "\r\n\r\n";

// Receives more bytes after a wait; false on silence, close or error.
bool ReceiveMore(win::SOCKET socket, unsigned waitSeconds, std::string& pending, std::size_t most)
{
    // Not looked at afterwards: a timeout and a failed poll both end the receive.
    bool waited = true;
    if (!WaitSocketReadable(socket, waitSeconds, waited))
        return false;
    char chunk[8192];
    // Never takes more than the caller still has room for, which is how the callers keep their
    // size limits.
    const int received = win::recv(socket, chunk, static_cast<int>(std::min(most, sizeof chunk)), 0);
    if (received < 0)
        VWDCLIENT_PRIVATE::LibLogAtLevel(0, "Error Receiving from Server. Code: %d", win::WSAGetLastError());
    // Zero means the peer closed the connection; that ends the receive too, but is not logged as
    // an error.
    if (received <= 0)
        return false;
    pending.append(chunk, static_cast<std::size_t>(received));
    return true;
}

// A plain decimal number of at most the body limit.
bool ParseContentLength(const std::string& text, std::uint64_t& length)
{
    // stoull alone would accept "-1", "+5" or leading blanks, and throw on a number too large. Ten
    // digits at most always fit into 64 bits.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return false;
    length = std::stoull(text);
    return length <= kMaxAnswerBodyBytes;
}

// Status line and headers of a head that ends with its empty line. Every CR
// must be followed by LF.
bool ParseHead(const std::string& head, std::string& statusLine, HeaderMap& headers)
{
    std::size_t at = 0;
    bool first = true;
    for (;;) {
        // For "HTTP/1.0 200 OK" the CR is at 15, so the next line starts at 17. A head that runs
        // out before its empty line is refused here.
        const std::size_t end = head.find('\r', at);
        if (end == std::string::npos || end + 1 >= head.size() || head[end + 1] != '\n')
            return false;
        const std::string line = head.substr(at, end - at);
        at = end + 2;
        if (first) {
            if (line.empty())
                return false;
            statusLine = line;
            first = false;
            continue;
        }
        if (line.empty())
            return true;
        // A line without a colon is skipped and does not spoil the answer.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Only spaces before the value are dropped. A header without a value is not stored, and a
        // repeated name keeps its last value.
        const std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
        if (valueStart != std::string::npos)
            headers[line.substr(0, colon)] = line.substr(valueStart);
    }
}

} // namespace

ClientSocket::~ClientSocket()
{
    if (socket_ != win::INVALID_SOCKET)
        win::closesocket(socket_);
}

void ClientSocket::Close()
{
    if (socket_ != win::INVALID_SOCKET)
        win::closesocket(socket_);
    // Marks the socket as gone, so that a second Close or the destructor does not close a number
    // the system may have given out again.
    socket_ = win::INVALID_SOCKET;
}

// A false result has two meanings, which succeeded tells apart: true for a timeout, false for a
// failed poll.
bool WaitSocketReadable(win::SOCKET socket, unsigned seconds, bool& succeeded)
{
    win::WSAPOLLFD entry{socket, win::POLLIN, 0};
    // The cap keeps the milliseconds within a signed 32-bit number: 2000000 s become 2000000000
    // ms, below 2147483647.
    const int ready = win::WSAPoll(&entry, 1, static_cast<win::INT>(std::min(seconds, 2000000u) * 1000));
    succeeded = ready != win::SOCKET_ERROR;
    return ready > 0;
}

// The body is filled only when the whole answer has arrived; after a failure it is empty, though
// statusLine and headers may already be set.
bool ReceiveHttpResponse(win::SOCKET socket, unsigned waitSeconds, std::string& statusLine, HeaderMap& headers,
                         std::string& body)
{
    headers.clear();
    body.clear();
    std::string pending;
    std::size_t headEnd;
    // Searches all bytes so far each time, because the end mark may be split between two receives.
    while ((headEnd = pending.find(kHeadEnd)) == std::string::npos) {
        if (pending.size() >= kMaxAnswerHeadBytes ||
            !ReceiveMore(socket, waitSeconds, pending, kMaxAnswerHeadBytes - pending.size()))
            return false;
    }
    // Moves past the end mark: ParseHead needs the empty line to finish, and the body starts right
    // behind it.
    headEnd += std::strlen(kHeadEnd);
    if (!ParseHead(pending.substr(0, headEnd), statusLine, headers))
        return false;
    auto lengthHeader = headers.find("Content-Length");
    // Without this header the answer ends with its head and the body stays empty.
    if (lengthHeader == headers.end())
        return true;
    std::uint64_t length = 0;
    if (!ParseContentLength(lengthHeader->second, length))
        return false;
    // One allocation of the announced size (bounded above), filled in place.
    std::string received;
    received.reserve(static_cast<std::size_t>(length));
    // The last receive of the head may have brought the first body bytes along.
    received.append(pending, headEnd);
    pending.clear();
    pending.shrink_to_fit();
    // Asks only for the rest: with 10 bytes announced and 4 here, at most 6 more are taken.
    while (received.size() < length) {
        if (!ReceiveMore(socket, waitSeconds, received, length - received.size()))
            return false;
    }
    // Bytes beyond the announced length are not the body.
    received.resize(length);
    body = std::move(received);
    return true;
}

bool ClientSocket::PeerIsTrusted() const
{
    // The open check comes first, so the owner is not looked up for a closed socket.
    return IsOpen() && PeerIsOwnedByUserOrRoot(socket_);
}

void IPClientSocket::Connect()
{
    // Without this the old socket would be overwritten and never closed.
    Close();
    socket_ = ConnectToHost(host_, port_);
}

// Collects the whole body in a string first, so the stream never receives part of an answer that
// broke off.
bool ClientSocket::SendHttpRequest(const std::string& method, const std::string& path, const std::string& requestBody,
                                   std::string& statusLine, HeaderMap& headers, Common::OutputStream& body)
{
    std::string answer;
    const bool sent = SendHttpRequest(method, path, requestBody, statusLine, headers, answer);
    if (!answer.empty())
        body.Write(answer.data(), answer.size());
    return sent;
}

// The result tells whether the request was sent, not whether an answer came. Callers see a missing
// answer by the empty status line.
bool ClientSocket::SendHttpRequest(const std::string& method, const std::string& path, const std::string& requestBody,
                                   std::string& statusLine, HeaderMap& headers, std::string& body)
{
    // Cleared before any return, so that results of an earlier call cannot pass for this one's.
    body.clear();
    statusLine.clear();
    headers.clear();
    if (!IsOpen())
        return false;
    const bool post = method == "POST";
    std::string head = method + " " + path + " HTTP/1.0\r\n";
    if (post)
        head += "Content-Length: " + Common::UInt64ToString(requestBody.size()) + "\r\n";
    head += "\r\n";
    if (!SendAll(socket_, head.data(), head.size())) {
        // Part of the request may be out already, so the connection cannot carry another one.
        Close();
        return false;
    }
    if (post) {
        // The last piece takes what remains, and an empty body sends nothing.
        for (std::size_t at = 0; at < requestBody.size(); at += kBodyPieceBytes) {
            const std::size_t piece = std::min(kBodyPieceBytes, requestBody.size() - at);
            if (!SendAll(socket_, requestBody.data() + at, piece)) {
                VWDCLIENT_PRIVATE::LibLogAtLevel(0, "Error Sending to Server. Code: %d", win::WSAGetLastError());
                Close();
                return false;
            }
        }
    }
    if (!ReceiveHttpResponse(socket_, answerWaitSeconds_, statusLine, headers, body))
        body.clear();
    return true;
}

} // namespace VWDCOMMON
