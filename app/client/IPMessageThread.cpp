#include "app/client/IPMessageThread.h"

#include "app/client/HttpStatusTexts.h"
#include "app/client/HttpText.h"
#include "app/client/LibLog.h"
#include "app/client/RequestReader.h"
#include "app/client/WebRoot.h"
#include "common/RegularFile.h"
#include "common/SecureZero.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace VWDCLIENT_PRIVATE {

namespace {

using Lock = Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex>;

// Large enough that a usual answer leaves in one send: a kept-open
// connection would otherwise wait on the peer's delayed acknowledgement
// between the pieces.
constexpr std::size_t kSendPiece = 65536;
// An answer must have left this long after its first byte was sent, and no
// single send may wait longer than kSendTimeoutMilliseconds: a client that
// stops reading cannot hold its slot.
constexpr int kAnswerDeadlineMilliseconds = 30000;
constexpr win::DWORD kSendTimeoutMilliseconds = 10000;
// After refusing a request, unread bytes are drained for at most this long
// (and this many), so the peer reads the answer before the close.
constexpr int kDrainMilliseconds = 1000;
constexpr std::size_t kDrainBytes = 1u << 20;
constexpr std::size_t kDrainPiece = 64u << 10;
std::atomic<int> drainTimeForTests{0};
// A client without the token may fetch this many files over one connection
// (a page load takes a few dozen), and must read each answer at this rate
// once its first few seconds are spent: a reader that drains each answer
// just in time cannot keep its slot for ever.
constexpr int kTokenlessRequestsPerConnection = 100;
constexpr std::size_t kMinimumReadBytesPerSecond = 64u << 10;
constexpr int kTokenlessAnswerFloorMilliseconds = 5000;

std::chrono::steady_clock::time_point AnswerDeadline(std::size_t bytes, bool trusted)
{
    long long milliseconds = kAnswerDeadlineMilliseconds;
    if (!trusted)
        milliseconds =
            std::min<long long>(milliseconds, kTokenlessAnswerFloorMilliseconds +
                                                  static_cast<long long>(bytes / kMinimumReadBytesPerSecond * 1000));
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

// Every answer names the version the server speaks, whichever 1.x the
// request named.
constexpr char kStatusLineStart[] = "HTTP/1.1 ";

const char* ProtocolErrorLine(HeadResult result)
{
    switch (result) {
    case HeadResult::BadRequest: return "400 Bad Request";
    case HeadResult::BodyTooLarge: return "413 Payload Too Large";
    case HeadResult::HeadTooLarge: return "431 Request Header Fields Too Large";
    case HeadResult::VersionNotSpoken: return "505 HTTP Version Not Supported";
    default: return "501 Not Implemented";
    }
}

} // namespace

void SetDrainTimeForTests(int milliseconds)
{
    drainTimeForTests = milliseconds;
}

IPMessageThread::IPMessageThread(std::shared_ptr<MethodHandler> handler, win::SOCKET socket, ServerLock& serverLock,
                                 std::string received, bool trustedHead, bool refusedHead, TokenPriority* priority,
                                 const std::atomic<bool>* slotsWanted)
    : handler_(std::move(handler)), socket_(socket), serverLock_(serverLock), priority_(priority),
      slotsWanted_(slotsWanted),
      reader_(socket, std::move(received), this),
      protected_(trustedHead), wasTrusted_(trustedHead), awaitsRefusal_(refusedHead && !trustedHead),
      since_(std::chrono::steady_clock::now())
{
    const win::DWORD timeout = kSendTimeoutMilliseconds;
    win::setsockopt(socket_, win::SOL_SOCKET, win::SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout),
                    sizeof timeout);
    // Every answer is whole when it is sent; holding its last piece for an
    // acknowledgement only delays the next request of a kept-open client.
    const win::BOOL noDelay = 1;
    win::setsockopt(socket_, win::IPPROTO_TCP, win::TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                    sizeof noDelay);
}

IPMessageThread::~IPMessageThread()
{
    CloseSocket();
}

void IPMessageThread::CloseSocket()
{
    std::lock_guard<std::mutex> lock(closeMutex_);
    CloseSocketLocked();
}

void IPMessageThread::CloseSocketLocked()
{
    if (socketClosed_)
        return;
    socketClosed_ = true;
    win::shutdown(socket_, win::SD_BOTH);
    win::closesocket(socket_);
}

bool IPMessageThread::CloseToMakeRoom(bool unused)
{
    std::lock_guard<std::mutex> lock(closeMutex_);
    // Closed already, by its own end: its slot comes free all the same.
    if (socketClosed_)
        return true;
    if (protected_ || (unused && WaitReadable(socket_, 0)))
        return false;
    CloseSocketLocked();
    return true;
}

void IPMessageThread::AwaitsRequest()
{
    protected_ = false;
}

bool IPMessageThread::HeadBegins()
{
    std::lock_guard<std::mutex> lock(closeMutex_);
    if (socketClosed_)
        return false;
    protected_ = wasTrusted_.load();
    return true;
}

bool IPMessageThread::Judge(bool trusted)
{
    std::lock_guard<std::mutex> lock(closeMutex_);
    if (socketClosed_)
        return false;
    protected_ = trusted;
    if (trusted)
        wasTrusted_ = true;
    return true;
}

bool IPMessageThread::StillOpen()
{
    std::lock_guard<std::mutex> lock(closeMutex_);
    return !socketClosed_;
}

void IPMessageThread::Run()
{
    while (ServeRequest()) {
    }
    CloseSocket();
    open_ = false;
}

bool IPMessageThread::SendAll(std::string_view head, std::string_view body, const char* errorFormat)
{
    std::size_t sent = 0;
    while (sent < head.size() + body.size()) {
        if (std::chrono::steady_clock::now() >= sendDeadline_)
            return false;
        // What is left of the head and the next piece of the body leave in
        // one gathered write: the body is sent from where it lies, never
        // copied behind the head.
        win::WSABUF pieces[2];
        win::DWORD count = 0;
        std::size_t room = kSendPiece;
        const std::size_t headSent = std::min(sent, head.size());
        const std::size_t bodySent = sent - headSent;
        for (std::string_view left : {head.substr(headSent), body.substr(bodySent)}) {
            const std::size_t length = std::min(room, left.size());
            if (length == 0)
                continue;
            // The buffer is only read; the Winsock layout has no const.
            pieces[count++] = {static_cast<win::ULONG>(length), const_cast<char*>(left.data())};
            room -= length;
        }
        win::DWORD result = 0;
        if (win::WSASend(socket_, pieces, count, &result, 0, nullptr, nullptr) != 0 || result == 0) {
            if (errorFormat != nullptr)
                LibLogAtLevel(0, errorFormat, win::WSAGetLastError());
            return false;
        }
        sent += result;
    }
    return true;
}

void IPMessageThread::RefuseAndClose(HeadResult result)
{
    const std::string answer = std::string(kStatusLineStart) + ProtocolErrorLine(result) +
                               "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    sendDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerDeadlineMilliseconds);
    if (SendAll(answer, nullptr))
        DrainBeforeClose();
}

void IPMessageThread::RefuseAndClose(HttpResponse& response)
{
    std::string answer;
    {
        Lock lock(serverLock_);
        answer = kStatusLineStart + Common::IntToString(response.status) + StatusText(response.status) + "\r\n";
        response.headers["Content-Length"] = Common::UInt64ToString(response.body.Text().size());
        for (const auto& [name, value] : response.headers)
            answer += name + ": " + value + "\r\n";
        answer += "Connection: close\r\n\r\n";
    }
    sendDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerDeadlineMilliseconds);
    if (SendAll(answer, response.body.Text(), nullptr))
        DrainBeforeClose();
}

void IPMessageThread::DrainBeforeClose()
{
    win::shutdown(socket_, win::SD_SEND);
    draining_ = true;
    awaitsRefusal_ = false;
    const int forTests = drainTimeForTests;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(forTests != 0 ? forTests : kDrainMilliseconds);
    std::size_t drained = 0;
    // Large reads: a client refused by the head of a large body keeps
    // sending, and each read costs the server a poll and a receive. Left
    // unfilled: most refused clients send nothing more.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kDrainPiece);
    // Each wait takes what is left of the time. A wait that ends without
    // bytes ends the drain: the time is up, or the socket failed or was
    // closed under it (the listener closes a drain first to make room), and
    // a poll of a closed socket fails at once, every time it is tried.
    while (drained < kDrainBytes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(socket_, static_cast<int>(left.count())))
            break;
        int got = win::recv(socket_, buffer.get(), static_cast<int>(kDrainPiece), 0);
        if (got <= 0)
            break;
        drained += static_cast<std::size_t>(got);
    }
}

bool IPMessageThread::ServeRequest()
{
    since_ = std::chrono::steady_clock::now();
    HttpRequest request;
    std::string requestLine;
    std::size_t bodyLength = 0;
    const HeadResult head = reader_.ReadHead(requestLine, request.headers, bodyLength);
    if (head == HeadResult::Closed)
        return false;
    if (head != HeadResult::Complete) {
        RefuseAndClose(head);
        return false;
    }
    // Before any wait for the server lock: until it is known, the listener
    // may take the connection for one that can give way.
    const bool trusted = handler_->IsTrusted(request);
    if (!Judge(trusted))
        return false;
    if (!trusted)
        ++tokenlessRequests_;
    // Until the handler has answered: what is left takes the server lock
    // only briefly.
    std::optional<TokenPriority::Turn> turn;
    if (priority_ != nullptr) {
        if (trusted)
            turn.emplace(*priority_);
        else
            priority_->WaitForTokenRequests();
    }

    HttpVersion version;
    bool keepAliveAsked;
    {
        Lock lock(serverLock_);
        version = ReadHttpVersion(RequestLineVersion(requestLine));
        request.method = RequestLineMethod(requestLine);
        request.target = RequestLinePath(requestLine);
        auto connection = request.headers.find("Connection");
        keepAliveAsked = connection != request.headers.end() && connection->second == "keep-alive";
    }
    if (version == HttpVersion::Malformed || version == HttpVersion::NotSpoken) {
        RefuseAndClose(version == HttpVersion::Malformed ? HeadResult::BadRequest : HeadResult::VersionNotSpoken);
        return false;
    }
    // What 1.1 added: the Host header and the invitation to send a body.
    const bool http11 = version == HttpVersion::Http11;
    sendDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerDeadlineMilliseconds);
    HostFromAbsoluteUri(request.target, request.headers);
    if (http11 && request.headers.count("Host") == 0) {
        SendAll(std::string(kStatusLineStart) + "400 Host: header missing\r\nConnection: close\r\n\r\n", nullptr);
        return false;
    }
    {
        HttpResponse refusal;
        if (!handler_->AcceptHead(request, refusal, serverLock_)) {
            RefuseAndClose(refusal);
            return false;
        }
    }
    // A handler that takes such a head after all is served as any other.
    awaitsRefusal_ = false;
    // Only a request the head let through is invited to send its body.
    bool answer = true;
    if (http11 && request.headers.count("Expect") != 0)
        answer = SendAll(std::string(kStatusLineStart) + "100 Continue\r\n\r\n", nullptr);
    if (!reader_.ReadBody(bodyLength, request.body.Text()))
        return false;

    // A call with the token is protected from its judgment on; any other
    // request may have been closed for room meanwhile, and is then not
    // carried out: its answer could not leave.
    if (!StillOpen())
        return false;
    HttpResponse response;
    const int result = handler_->HandleRequest(request, response, serverLock_);
    turn.reset();
    // A password typed into a form travels in a body; no copy of it waits
    // here for the next request.
    Common::SecureClear(request.body.Text());

    // Past its budget, or while others wait for a slot, a client without the
    // token gets this answer and then a new connection, like everybody else:
    // under a crowd each takes its turn, a request at a time.
    if (!trusted && (tokenlessRequests_ >= kTokenlessRequestsPerConnection ||
                     (slotsWanted_ != nullptr && slotsWanted_->load())))
        keepAliveAsked = false;
    std::string headText = kStatusLineStart;
    bool keepOpen = false;
    std::string& payload = response.body.Text();
    // Read outside the server lock, and only a regular file: a FIFO or a slow
    // disk holds this connection alone.
    bool fileFound = false;
    if (result == kAnswerIsFile) {
        std::string content;
        fileFound = Common::ReadRegularFile(payload, content);
        payload.swap(content);
        if (!fileFound)
            payload.clear();
    }
    {
        Lock lock(serverLock_);
        auto appendHeaders = [&] {
            for (const auto& [name, value] : response.headers)
                headText += name + ": " + value + "\r\n";
        };
        bool headComplete = false;
        if (result == kAnswerIsFile) {
            if (!fileFound) {
                // The file went away after the handler found it.
                headText += "401 Not Found\r\nConnection: close\r\n\r\n";
                headComplete = true;
            } else {
                headText += "200 OK\r\nContent-Length: " + Common::UInt64ToString(payload.size()) + "\r\n";
                appendHeaders();
                keepOpen = keepAliveAsked;
            }
        } else {
            headText += Common::IntToString(response.status) + StatusText(response.status) + "\r\n";
            appendHeaders();
            keepOpen = keepAliveAsked && response.headers.count("Content-Length") != 0;
        }
        if (!headComplete)
            headText += keepOpen ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    }
    if (!answer)
        return keepOpen;
    // Head and body leave together, in one write where they fit. A HEAD
    // request is answered with the head a GET would have.
    const std::string_view body =
        result != kAnswerHeadOnly && request.method != "HEAD" ? std::string_view(payload) : std::string_view();
    sendDeadline_ = AnswerDeadline(headText.size() + body.size(), trusted);
    if (!SendAll(headText, body, "Error Sending Response to Client. Code: %d"))
        return false;
    answered_ = true;
    return keepOpen;
}

} // namespace VWDCLIENT_PRIVATE
