#pragma once
// The small HTTP/1.0 client of the forwarding mode: one connection, one
// request, the whole answer.
#include "app/client/HttpMessages.h"
#include "platform/Sockets.h"

#include <optional>
#include <string>

namespace VWDCLIENT_PRIVATE {

class ClientImpl {
public:
    virtual ~ClientImpl() = default;
    virtual void Connect() = 0;
    virtual void Close() = 0;
    virtual bool IsConnected() = 0;
    virtual bool SendRequest(HttpRequest& request, HttpResponse& response) = 0;
};

class HTTPClient : public ClientImpl {
public:
    // A host that begins with a letter is looked up by name; any other is
    // read as a dotted IPv4 address.
    HTTPClient(std::string host, int port) : host_(std::move(host)), port_(port) {}
    ~HTTPClient() override { Close(); }
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    void Connect() override;
    void Close() override;
    bool IsConnected() override { return socket_ != win::INVALID_SOCKET; }
    // The token sent in "X-VW-Token"; this process's own until one is set.
    void SetToken(std::string token) { token_ = std::move(token); }
    // Connected, and the server's listening socket belongs to root or this
    // user: another user who took the port gets nothing.
    bool ServerIsTrusted();
    // Sends method, target and, for "POST", the body; the answer's status
    // goes to the response's status (unchanged without a status line) and
    // its body to the response's acceptor. True when the sends succeeded.
    bool SendRequest(HttpRequest& request, HttpResponse& response) override;
    // The answer: status line, headers into the response, and the body (by
    // its "Content-Length", else up to the close). False on a body that
    // cannot be had.
    bool ReadResponse(win::SOCKET socket, std::string& statusLine, HttpResponse& response, std::string& body);

    // Every wait for the server.
    static constexpr int kWaitMilliseconds = 60000;
    // Longest answer head and body taken from the other server.
    static constexpr std::size_t kMaxHeadBytes = 65536;
    static constexpr std::size_t kMaxBodyBytes = 256u << 20;

private:
    bool ReceiveMore(win::SOCKET socket, std::string& pending);

    std::string host_;
    int port_;
    std::optional<std::string> token_;
    win::SOCKET socket_ = win::INVALID_SOCKET;
};

} // namespace VWDCLIENT_PRIVATE
