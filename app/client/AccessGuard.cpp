/*
 * Decides from a request's headers whether the server may answer it. IsOwnRequest checks Host,
 * Sec-Fetch-Site and Origin in turn; one foreign value refuses the request, while an absent header
 * passes. Hosts are compared with what SetListeningAddress stored, so that call has to come first.
 * The token checks stand apart from this and ask for the process's token each time.
 */
#include "app/client/AccessGuard.h"

#include "app/client/AccessToken.h"

namespace VWDCLIENT_PRIVATE {

void AccessGuard::SetListeningAddress(const std::string& address, const std::string& port)
{
    address_ = address;
    port_ = port;
}

bool AccessGuard::IsOwnHost(const std::string& host) const
{
    // Without a port nothing is own; otherwise "localhost:" would match.
    if (port_.empty())
        return false;
    for (const char* name : {"localhost", "127.0.0.1", "[::1]"})
        if (host == name + (":" + port_))
            return true;
    return !address_.empty() && host == address_ + ":" + port_;
}

bool AccessGuard::IsOwnOrigin(const std::string& origin) const
{
    // The prefix test runs first because substr(7) throws on a text shorter than seven characters.
    return origin.compare(0, 7, "http://") == 0 && IsOwnHost(origin.substr(7));
}

bool IsTopLevelNavigation(const HeaderMap& headers)
{
    auto mode = headers.find("Sec-Fetch-Mode");
    auto destination = headers.find("Sec-Fetch-Dest");
    return mode != headers.end() && mode->second == "navigate" && destination != headers.end() &&
           destination->second == "document";
}

bool AccessGuard::IsOwnRequest(const HeaderMap& headers, bool anySite) const
{
    auto host = headers.find("Host");
    if (host != headers.end() && !IsOwnHost(host->second))
        return false;
    auto site = headers.find("Sec-Fetch-Site");
    if (!anySite && site != headers.end() && site->second != "same-origin" && site->second != "none")
        return false;
    auto origin = headers.find("Origin");
    return origin == headers.end() || IsOwnOrigin(origin->second);
}

bool AccessGuard::CarriesToken(const HeaderMap& headers) const
{
    auto header = headers.find("X-VW-Token");
    return header != headers.end() && TokensEqual(header->second, GetAccessTokenText());
}

bool AccessGuard::CarriesWrongToken(const HeaderMap& headers) const
{
    // A missing header is not a wrong token: CarriesToken is false then too.
    return headers.count("X-VW-Token") != 0 && !CarriesToken(headers);
}

} // namespace VWDCLIENT_PRIVATE
