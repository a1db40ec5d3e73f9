#include "app/client/AccessGuard.h"

#include "app/client/AccessToken.h"
#include "app/client/HttpText.h"

namespace VWDCLIENT_PRIVATE {

namespace {

std::string TrimBlanks(const std::string& text)
{
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

void AccessGuard::SetListeningAddress(const std::string& address, const std::string& port)
{
    address_ = address;
    port_ = port;
}

bool AccessGuard::IsOwnHost(const std::string& host) const
{
    if (port_.empty())
        return false;
    for (const char* name : {"localhost", "127.0.0.1", "[::1]"})
        if (host == name + (":" + port_))
            return true;
    return !address_.empty() && host == address_ + ":" + port_;
}

bool AccessGuard::IsOwnOrigin(const std::string& origin) const
{
    return origin.compare(0, 7, "http://") == 0 && IsOwnHost(origin.substr(7));
}

bool AccessGuard::IsOwnRequest(const HeaderMap& headers) const
{
    auto host = headers.find("Host");
    if (host != headers.end() && !IsOwnHost(host->second))
        return false;
    auto origin = headers.find("Origin");
    return origin == headers.end() || IsOwnOrigin(origin->second);
}

bool AccessGuard::CarriesToken(const HeaderMap& headers) const
{
    const std::string token = GetAccessTokenText();
    auto header = headers.find("X-VW-Token");
    if (header != headers.end() && TokensEqual(header->second, token))
        return true;
    auto cookies = headers.find("Cookie");
    if (cookies == headers.end() || port_.empty())
        return false;
    const std::string name = "VWToken_" + port_;
    for (const std::string& cookie : SplitString(cookies->second, ";")) {
        std::string pair = TrimBlanks(cookie);
        auto equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == name &&
            TokensEqual(pair.substr(equals + 1), token))
            return true;
    }
    return false;
}

bool AccessGuard::QueryCarriesToken(const std::string& query) const
{
    const std::string token = GetAccessTokenText();
    for (const std::string& field : SplitString(query, "&"))
        if (field.compare(0, 6, "token=") == 0 && TokensEqual(field.substr(6), token))
            return true;
    return false;
}

std::string AccessGuard::TokenCookie() const
{
    return "VWToken_" + port_ + "=" + GetAccessTokenText() + "; Path=/; HttpOnly; SameSite=Strict";
}

} // namespace VWDCLIENT_PRIVATE
