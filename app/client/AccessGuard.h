#pragma once
// Who may use a server. The server changes storage, so it answers only its
// own loopback names (a page of another site that reaches it through a
// name of its own, or from another origin, is refused) and runs application
// requests only for a client that shows the per-run token: in the cookie
// "VWToken_<port>" that the start URL's "token=" sets, or in the header
// "X-VW-Token".
#include "app/client/HttpMessages.h"

#include <string>

namespace VWDCLIENT_PRIVATE {

class AccessGuard {
public:
    // The listening address and port, known once the server listens.
    void SetListeningAddress(const std::string& address, const std::string& port);
    const std::string& Port() const { return port_; }

    // "localhost", "127.0.0.1", "[::1]" or the listening address, each with
    // ":" and the listening port.
    bool IsOwnHost(const std::string& host) const;
    // "http://" and an own host.
    bool IsOwnOrigin(const std::string& origin) const;
    // The request's "Host" (when it has one) and "Origin" (when it has one)
    // are this server's own.
    bool IsOwnRequest(const HeaderMap& headers) const;

    // The token in the cookie or the header.
    bool CarriesToken(const HeaderMap& headers) const;
    // The token as the query's "token=" field.
    bool QueryCarriesToken(const std::string& query) const;
    // The cookie that lets the browser show the token from now on.
    std::string TokenCookie() const;

private:
    std::string address_;
    std::string port_;
};

} // namespace VWDCLIENT_PRIVATE
