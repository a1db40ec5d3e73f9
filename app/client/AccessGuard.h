#pragma once
// Who may use a server. The server changes storage, so it answers only its
// own loopback names (a page of another site that reaches it through a
// name of its own, or from another origin, is refused) and runs application
// requests only for a client that shows the per-run token in the header
// "X-VW-Token". Never in a cookie: browsers send cookies to every port of a
// host, so any other local server the browser visits would receive it.
#include "app/client/HttpMessages.h"

#include <string>

namespace VWDCLIENT_PRIVATE {

// A browser's top-level navigation ("Sec-Fetch-Mode: navigate" and
// "Sec-Fetch-Dest: document"). The desktop start reaches the start page
// through a redirect page of its own under file:, which the browser reports
// as "cross-site"; pages hold nothing secret, and no other site can frame
// them, so such a navigation may fetch one from any site.
bool IsTopLevelNavigation(const HeaderMap& headers);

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
    // are this server's own, and a browser's "Sec-Fetch-Site" (when it sends
    // one) says "same-origin" or "none": a page on another port of this
    // host is "same-site", and refused. With anySite, "Sec-Fetch-Site" is
    // not looked at (for the top-level navigations that may fetch a page).
    bool IsOwnRequest(const HeaderMap& headers, bool anySite = false) const;

    // The token in the header "X-VW-Token".
    bool CarriesToken(const HeaderMap& headers) const;
    // A "X-VW-Token" header that is not the token.
    bool CarriesWrongToken(const HeaderMap& headers) const;

private:
    std::string address_;
    std::string port_;
};

} // namespace VWDCLIENT_PRIVATE
