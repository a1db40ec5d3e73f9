#include "app/client/HTTPClient.h"

#include "app/client/AccessToken.h"
#include "app/client/ClientConnection.h"
#include "app/client/HttpText.h"
#include "app/client/LibLog.h"
#include "app/client/RequestReader.h"
#include "common/TextConversion.h"

#include <cctype>
#include <cstring>

namespace VWDCLIENT_PRIVATE {

namespace {

constexpr std::size_t kBodyPieceBytes = 8192;

} // namespace

void HTTPClient::Connect()
{
    Close();
    socket_ = VWDCOMMON::ConnectToHost(host_, static_cast<std::uint16_t>(port_));
}

void HTTPClient::Close()
{
    if (socket_ != win::INVALID_SOCKET)
        win::closesocket(socket_);
    socket_ = win::INVALID_SOCKET;
}

bool HTTPClient::ServerIsTrusted()
{
    return IsConnected() && VWDCOMMON::PeerIsOwnedByUserOrRoot(socket_);
}

bool HTTPClient::SendRequest(HttpRequest& request, HttpResponse& response)
{
    if (!IsConnected())
        return false;
    // Sent from where it lies: the body may carry a password.
    const std::string& body = request.body.Text();
    const bool post = request.method == "POST";
    std::string head = request.method + " " + request.target + " HTTP/1.0\r\n";
    if (post)
        head += "Content-Length: " + Common::UInt64ToString(body.size()) + "\r\n";
    // The other server runs application requests only for the same token.
    head += "X-VW-Token: " + (token_ ? *token_ : GetAccessTokenText()) + "\r\n\r\n";
    if (!VWDCOMMON::SendAll(socket_, head.data(), head.size())) {
        Close();
        return false;
    }
    if (post) {
        for (std::size_t at = 0; at < body.size(); at += kBodyPieceBytes) {
            const std::size_t piece = std::min(kBodyPieceBytes, body.size() - at);
            if (!VWDCOMMON::SendAll(socket_, body.data() + at, piece)) {
                LibLogAtLevel(0, "Error Sending to Server. Code: %d", win::WSAGetLastError());
                Close();
                return false;
            }
        }
    }
    std::string statusLine;
    std::string answer;
    const bool read = ReadResponse(socket_, statusLine, response, answer);
    // "HTTP/1.x NNN text": the code, when the line has one.
    const std::size_t blank = statusLine.find(' ');
    if (blank != std::string::npos && statusLine.size() >= blank + 4) {
        const std::string code = statusLine.substr(blank + 1, 3);
        if (code.find_first_not_of("0123456789") == std::string::npos)
            response.status = Common::DecimalTextToInt(code);
    }
    if (read && !answer.empty()) {
        response.body.Stream().Write(answer.data(), answer.size());
        response.body.Flush();
    }
    return true;
}

bool HTTPClient::ReceiveMore(win::SOCKET socket, std::string& pending)
{
    if (!WaitReadable(socket, kWaitMilliseconds))
        return false;
    char chunk[8192];
    const int received = win::recv(socket, chunk, sizeof chunk, 0);
    if (received <= 0) {
        if (received < 0)
            LibLogAtLevel(0, "Error Receiving from Server. Code: %d", win::WSAGetLastError());
        return false;
    }
    pending.append(chunk, static_cast<std::size_t>(received));
    return true;
}

bool HTTPClient::ReadResponse(win::SOCKET socket, std::string& statusLine, HttpResponse& response, std::string& body)
{
    std::string pending;
    std::size_t headEnd;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (pending.size() > kMaxHeadBytes || !ReceiveMore(socket, pending))
            return false;
    }
    const std::vector<std::string> lines = SplitString(pending.substr(0, headEnd), "\r\n");
    statusLine = lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = lines[i].substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        response.headers[lines[i].substr(0, colon)] = value;
    }
    body = pending.substr(headEnd + 4);
    auto length = response.headers.find("Content-Length");
    if (length == response.headers.end()) {
        // HTTP/1.0 without a length: the body ends where the server closes.
        while (body.size() <= kMaxBodyBytes && ReceiveMore(socket, body)) {
        }
        return body.size() <= kMaxBodyBytes;
    }
    const std::size_t expected = static_cast<std::size_t>(Common::DecimalTextToInt(length->second));
    if (expected > kMaxBodyBytes)
        return false;
    while (body.size() < expected) {
        if (!ReceiveMore(socket, body))
            return false;
    }
    body.resize(expected);
    return true;
}

} // namespace VWDCLIENT_PRIVATE
