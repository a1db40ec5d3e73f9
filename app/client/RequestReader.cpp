#include "app/client/RequestReader.h"

#include "app/client/LibLog.h"
#include "common/SecureZero.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

namespace VWDCLIENT_PRIVATE {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kReceiveChunk = 8192;

std::atomic<int> requestDeadlineForTests{0};

std::chrono::milliseconds RequestDeadline()
{
    const int forTests = requestDeadlineForTests;
    return std::chrono::milliseconds(forTests != 0 ? forTests : kRequestDeadlineMilliseconds);
}

int MillisecondsUntil(SteadyClock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Digits only after the blanks the header parsing skipped (trailing blanks
// and tabs allowed); a sign, a letter or nothing is not a length. A value
// over the cap is reported as such without being converted.
enum class LengthText { Valid, Invalid, TooLarge };

LengthText ReadContentLength(std::string text, std::size_t& length)
{
    auto last = text.find_last_not_of(" \t");
    text.erase(last == std::string::npos ? 0 : last + 1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return LengthText::Invalid;
    auto first = text.find_first_not_of('0');
    if (first == std::string::npos) {
        length = 0;
        return LengthText::Valid;
    }
    text.erase(0, first);
    if (text.size() > 10)
        return LengthText::TooLarge;
    unsigned long long value = std::stoull(text);
    if (value > kMaxRequestBodyBytes)
        return LengthText::TooLarge;
    length = static_cast<std::size_t>(value);
    return LengthText::Valid;
}

} // namespace

void SetRequestDeadlineForTests(int milliseconds)
{
    requestDeadlineForTests = milliseconds;
}

bool WaitReadable(win::SOCKET socket, int milliseconds)
{
    win::WSAPOLLFD entry{socket, win::POLLIN, 0};
    int ready = win::WSAPoll(&entry, 1, milliseconds);
    return ready > 0 && (entry.revents & (win::POLLIN | win::POLLHUP | win::POLLERR)) != 0;
}

bool FindRequestHead(const std::string& received, std::string& head)
{
    std::size_t start = 0;
    while (received.compare(start, 2, "\r\n") == 0)
        start += 2;
    const auto end = received.find("\r\n\r\n", start);
    if (end == std::string::npos)
        return false;
    head = received.substr(start, end + 2 - start);
    return true;
}

RequestReader::~RequestReader()
{
    Common::SecureClear(pending_);
}

void RequestReader::Consume(std::size_t length)
{
    const std::size_t left = pending_.size() - length;
    std::memmove(pending_.data(), pending_.data() + length, left);
    Common::SecureZero(pending_.data() + left, length);
    pending_.resize(left);
}

bool RequestReader::ReceiveMore(int milliseconds)
{
    return WaitReadable(socket_, milliseconds) && Receive();
}

bool RequestReader::Receive()
{
    char buffer[kReceiveChunk];
    int got = win::recv(socket_, buffer, sizeof buffer, 0);
    if (got < 0) {
        LibLogAtLevel(0, "Error Receiving from Client. Code: %d", win::WSAGetLastError());
        return false;
    }
    if (got == 0)
        return false;
    Common::SecureReserve(pending_, pending_.size() + static_cast<std::size_t>(got));
    pending_.append(buffer, static_cast<std::size_t>(got));
    Common::SecureZero(buffer, static_cast<std::size_t>(got));
    return true;
}

HeadResult RequestReader::ReadHead(std::string& requestLine, HeaderMap& headers, std::size_t& bodyLength)
{
    headers.clear();
    requestLine.clear();
    bodyLength = 0;
    // Empty lines between requests (some clients end a body with one) are
    // not a request of their own.
    auto skipEmptyLines = [this] {
        while (pending_.compare(0, 2, "\r\n") == 0)
            Consume(2);
    };
    skipEmptyLines();
    if (pending_.empty()) {
        if (watch_ != nullptr)
            watch_->AwaitsRequest();
        idle_ = true;
        // The watch hears of the head before a byte of it leaves the
        // socket: until then, a close for room finds it waiting there.
        const bool arrived =
            WaitReadable(socket_, kIdleWaitMilliseconds) && (watch_ == nullptr || watch_->HeadBegins());
        idle_ = false;
        if (!arrived || !Receive())
            return HeadResult::Closed;
    } else if (watch_ != nullptr && !watch_->HeadBegins()) {
        return HeadResult::Closed;
    }
    skipEmptyLines();
    const auto begun = SteadyClock::now();
    deadline_ = begun + RequestDeadline();
    std::string::size_type end;
    while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (pending_.size() >= kMaxRequestHeadBytes)
            return HeadResult::HeadTooLarge;
        const int left = MillisecondsUntil(deadline_);
        // Only a head that waits for more bytes can stall.
        headBegan_ = begun.time_since_epoch().count();
        const bool received = left != 0 && ReceiveMore(left);
        headBegan_ = 0;
        if (!received)
            return HeadResult::Closed;
        skipEmptyLines();
    }
    const std::size_t headLength = end + 4;
    if (headLength > kMaxRequestHeadBytes)
        return HeadResult::HeadTooLarge;
    std::string head = pending_.substr(0, end + 2); // every line with its CR LF
    Consume(headLength);
    const HeadResult result = ParseRequestHead(head, requestLine, headers, bodyLength);
    // What is left of the request's time is the body's, however long the
    // server then waits for its own locks: a call behind a long one is late,
    // not the client.
    bodyTime_ = std::max(deadline_ - SteadyClock::now(), SteadyClock::duration::zero());
    // The token rides in the head.
    Common::SecureClear(head);
    return result;
}

HeadResult ParseRequestHead(const std::string& head, std::string& requestLine, HeaderMap& headers,
                            std::size_t& bodyLength)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < head.size()) {
        auto cr = head.find('\r', start);
        // A carriage return must end a line; a line feed alone is no end.
        if (cr == std::string::npos || cr + 1 >= head.size() || head[cr + 1] != '\n')
            return HeadResult::BadRequest;
        std::string line = head.substr(start, cr - start);
        if (line.find('\n') != std::string::npos)
            return HeadResult::BadRequest;
        lines.push_back(std::move(line));
        start = cr + 2;
    }
    if (lines.empty() || lines.front().empty())
        return HeadResult::BadRequest;
    requestLine = lines.front();

    bool haveLength = false;
    std::size_t length = 0;
    bool tooLarge = false;
    bool transferEncoding = false;
    std::pair<const char*, bool> once[] = {{"Host", false}, {"Origin", false}};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        // "Origin : x" would be a header of another name, which no check
        // reads.
        if (name.empty() || name.find_first_of(" \t") != std::string::npos)
            return HeadResult::BadRequest;
        // Which of two would count is anybody's guess.
        for (auto& [single, seen] : once) {
            if (HeaderNameIs(name, single) && std::exchange(seen, true))
                return HeadResult::BadRequest;
        }
        if (colon + 1 == line.size())
            continue;
        // Blanks are skipped, but the value keeps the line's last character.
        auto valueStart = colon + 1;
        while (valueStart + 1 < line.size() && line[valueStart] == ' ')
            ++valueStart;
        std::string value = line.substr(valueStart);
        if (HeaderNameIs(name, "Transfer-Encoding"))
            transferEncoding = true;
        if (HeaderNameIs(name, "Content-Length")) {
            std::size_t thisLength = 0;
            switch (ReadContentLength(value, thisLength)) {
            case LengthText::Invalid: return HeadResult::BadRequest;
            case LengthText::TooLarge: tooLarge = true; break;
            case LengthText::Valid:
                // Two lengths that disagree leave the body's end open.
                if (haveLength && thisLength != length)
                    return HeadResult::BadRequest;
                haveLength = true;
                length = thisLength;
                break;
            }
        }
        headers.insert_or_assign(std::move(name), value);
    }
    if (transferEncoding)
        return HeadResult::NotImplemented;
    if (tooLarge)
        return HeadResult::BodyTooLarge;
    bodyLength = length;
    return HeadResult::Complete;
}

bool RequestReader::HeadStalled(SteadyClock::duration grace) const
{
    const SteadyClock::rep began = headBegan_;
    return began != 0 && SteadyClock::now().time_since_epoch().count() - began >= grace.count();
}

bool RequestReader::ReadBody(std::size_t length, std::string& body)
{
    body.clear();
    // Room for the whole body at once, so that it is received in place.
    Common::SecureReserve(pending_, length + kReceiveChunk);
    deadline_ = SteadyClock::now() + bodyTime_;
    // Bytes already waiting are taken even when no time is left: the client
    // sent them in time.
    while (pending_.size() < length) {
        if (!ReceiveMore(MillisecondsUntil(deadline_)))
            return false;
    }
    body.assign(pending_, 0, length);
    Consume(length);
    return true;
}

} // namespace VWDCLIENT_PRIVATE
