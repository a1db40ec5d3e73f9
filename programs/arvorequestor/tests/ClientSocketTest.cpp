// The HTTP/1.0 exchange against a scripted peer on the loopback address.
#include "programs/arvorequestor/ClientSocket.h"

#include "common/OutputStreamToBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using VWDCOMMON::HeaderMap;

// One connection: takes the request (head, and a body by its length), sends
// the answer in the given pieces with a pause before each, then closes.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::vector<std::string> pieces) : pieces_(std::move(pieces))
    {
        listener_ = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
        win::sockaddr_in address{};
        address.sin_family = win::AF_INET;
        address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
        int length = sizeof address;
        // Port 0 lets the system choose, and getsockname below reads the choice back. The socket
        // already listens when the constructor returns, so a client can connect at once even if
        // the thread has not reached accept yet.
        win::bind(listener_, reinterpret_cast<win::sockaddr*>(&address), length);
        win::listen(listener_, 1);
        win::getsockname(listener_, reinterpret_cast<win::sockaddr*>(&address), &length);
        port_ = win::ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedPeer()
    {
        // Joining waits for the one connection to be served. A peer that no client ever connects
        // to would block here, as accept would not return.
        thread_.join();
        win::closesocket(listener_);
    }
    std::uint16_t Port() const { return port_; }
    // What arrived; complete once the exchange is over.
    std::string Request()
    {
        // The join makes `request_` complete and readable without a lock. An empty thread takes
        // the place of the joined one because the destructor joins again, and joining a thread
        // that is not joinable throws.
        thread_.join();
        thread_ = std::thread([] {});
        return request_;
    }

private:
    void Serve()
    {
        win::SOCKET client = win::accept(listener_, nullptr, nullptr);
        char chunk[4096];
        std::size_t expected = std::string::npos;
        // The full size is unknown until the blank line has arrived; after that the loop runs
        // until the head and the announced body are in.
        while (expected == std::string::npos || request_.size() < expected) {
            const int got = win::recv(client, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            request_.append(chunk, static_cast<std::size_t>(got));
            const std::size_t end = request_.find("\r\n\r\n");
            if (end != std::string::npos) {
                // "Content-Length: " is 16 characters long. If it is absent, find returns npos,
                // which is not below `end`, and the body counts as 0 bytes; the same test ignores
                // a match inside the body.
                const std::size_t header = request_.find("Content-Length: ");
                expected = end + 4 + (header < end ? std::strtoul(request_.c_str() + header + 16, nullptr, 10) : 0);
            }
        }
        for (const std::string& piece : pieces_) {
            // The pause lets the pieces reach the client in separate receives instead of joined
            // into one.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            win::send(client, piece.data(), static_cast<int>(piece.size()), 0);
        }
        win::closesocket(client);
    }

    std::vector<std::string> pieces_;
    win::SOCKET listener_;
    std::uint16_t port_ = 0;
    std::string request_;
    std::thread thread_;
};

struct Exchange {
    bool sent = false;
    std::string statusLine;
    HeaderMap headers;
    std::string body;
    std::string request;
};

Exchange RunExchange(const std::vector<std::string>& answer, const std::string& method = "GET",
                     const std::string& requestBody = "")
{
    ScriptedPeer peer(answer);
    VWDCOMMON::IPClientSocket socket("127.0.0.1", peer.Port());
    socket.Connect();
    EXPECT_TRUE(socket.IsOpen());
    socket.SetAnswerWaitSeconds(5);
    Exchange exchange;
    Common::OutputStreamToBuffer body;
    exchange.sent = socket.SendHttpRequest(method, "/p", requestBody, exchange.statusLine, exchange.headers, body);
    // Closed before the peer's thread is joined: a peer still waiting for more of the request then
    // sees the end of the connection and finishes.
    socket.Close();
    // The body is copied by its length, so zero bytes in it would not cut it short.
    exchange.body = std::string(body.GetData(), body.GetLength());
    exchange.request = peer.Request();
    return exchange;
}

TEST(ClientSocket, BodiesArriveWholeOrNotAtAll)
{
    struct Case {
        const char* what;
        std::vector<std::string> answer;
        const char* body;
    };
    const std::string longHeader = "X-Long: " + std::string(9000, 'a') + "\r\n";
    // A body is delivered only when it is complete and its length is valid. "ok-and-more" with
    // length 2 gives "ok", while "abc" with length 10 gives nothing, not the three bytes that
    // came. 2147483648 is one more than a signed 32-bit integer holds, and "3x" must not be read
    // as 3.
    const Case cases[] = {
        {"body in a later receive", {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n", "hello"}, "hello"},
        {"head in three pieces", {"HTTP/1.0 20", "0 OK\r\nContent-Le", "ngth: 2\r\n\r\nok-and-more"}, "ok"},
        {"no length: no body", {"HTTP/1.0 200 OK\r\n\r\nignored"}, ""},
        {"head longer than 8192 bytes", {"HTTP/1.0 200 OK\r\n" + longHeader + "Content-Length: 1\r\n\r\nz"}, ""},
        {"closed mid-body", {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"}, ""},
        {"negative length", {"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nabc"}, ""},
        {"2 GiB length", {"HTTP/1.0 200 OK\r\nContent-Length: 2147483648\r\n\r\nabc"}, ""},
        {"length not plain decimal", {"HTTP/1.0 200 OK\r\nContent-Length: 3x\r\n\r\nabc"}, ""},
        {"a CR without LF in the head", {"HTTP/1.0 200 OK\r\nA: b\rc\r\nContent-Length: 1\r\n\r\nz"}, ""},
        {"status line missing", {"\r\nContent-Length: 1\r\n\r\nz"}, ""},
        {"nothing at all", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Exchange exchange = RunExchange(c.answer);
        // The request went out, whatever became of the answer.
        EXPECT_TRUE(exchange.sent);
        EXPECT_EQ(exchange.body, c.body);
    }
}

TEST(ClientSocket, HeadersAreSplitAtTheirFirstColon)
{
    const Exchange exchange =
        RunExchange({"HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nX-One:   a\r\n"
                     "X-Blank:   \r\nNoColon\r\nX-Url: http://h:1\r\ncontent-type: other\r\n\r\n"});
    EXPECT_EQ(exchange.statusLine, "HTTP/1.0 404 Not Found");
    // Spaces before a value are dropped, and a header with a blank value or no colon is left out.
    // "X-Url" keeps the later colons of its value. Names that differ only in case remain separate
    // entries.
    EXPECT_EQ(
        exchange.headers,
        (HeaderMap{{"Content-Type", "text/html"}, {"X-One", "a"}, {"X-Url", "http://h:1"}, {"content-type", "other"}}));
}

TEST(ClientSocket, OnlyAPostCarriesALengthAndABody)
{
    const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(RunExchange({answer}, "GET", "a=1").request, "GET /p HTTP/1.0\r\n\r\n");
    EXPECT_EQ(RunExchange({answer}, "POST", "").request, "POST /p HTTP/1.0\r\nContent-Length: 0\r\n\r\n");
    // The method is compared with its case: "post" is sent as given, but without a length or a
    // body.
    EXPECT_EQ(RunExchange({answer}, "post", "a=1").request, "post /p HTTP/1.0\r\n\r\n");
    // Larger than the peer's 4096-byte chunk, so the body has to arrive whole over several
    // receives.
    const std::string large(20000, 'q');
    EXPECT_EQ(RunExchange({answer}, "POST", large).request,
              "POST /p HTTP/1.0\r\nContent-Length: 20000\r\n\r\n" + large);
}

TEST(ClientSocket, NoListenerLeavesTheSocketClosed)
{
    std::uint16_t port;
    {
        ScriptedPeer peer({});
        port = peer.Port();
        // Let the peer's one connection happen and end.
        VWDCOMMON::IPClientSocket socket("127.0.0.1", port);
        // The connection lets the peer's accept return. The socket is declared after the peer and
        // so is destroyed first, which ends the connection before the peer's destructor joins its
        // thread.
        socket.Connect();
    }
    VWDCOMMON::IPClientSocket socket("127.0.0.1", port);
    socket.Connect();
    EXPECT_FALSE(socket.IsOpen());
    std::string statusLine;
    HeaderMap headers;
    Common::OutputStreamToBuffer body;
    // Sending on a socket that did not connect returns false.
    EXPECT_FALSE(socket.SendHttpRequest("GET", "/", "", statusLine, headers, body));
    // No valid IPv4 address has a part of 999, so this covers a host that cannot be resolved, as
    // opposed to one that refuses the connection.
    VWDCOMMON::IPClientSocket unresolved("999.1.1.1", 80);
    unresolved.Connect();
    EXPECT_FALSE(unresolved.IsOpen());
}

} // namespace
