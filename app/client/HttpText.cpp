/*
 * Cuts request lines, versions and targets into pieces by searching the text, without decoding
 * anything. The request-line functions each search the whole line independently and return an
 * empty text when their marks are missing, so they can be called in any order.
 */
#include "app/client/HttpText.h"

namespace VWDCLIENT_PRIVATE {

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> fields;
    // An empty delimiter would be found at every start without moving it on, and the loop would
    // never end.
    if (delimiter.empty())
        return {text};
    std::string::size_type start = 0;
    for (;;) {
        auto found = text.find(delimiter, start);
        if (found == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
}

std::string RequestLineVersion(const std::string& line)
{
    auto at = line.rfind("HTTP/");
    return at == std::string::npos ? std::string() : line.substr(at + 5);
}

std::string RequestLineMethod(const std::string& line)
{
    auto blank = line.find(' ');
    return blank == std::string::npos ? std::string() : line.substr(0, blank);
}

std::string RequestLinePath(const std::string& line)
{
    auto blank = line.find(' ');
    auto version = line.rfind("HTTP/");
    if (blank == std::string::npos || version == std::string::npos)
        return "";
    auto start = line.find_first_not_of(' ', blank);
    // "GET HTTP/1.1" has no path: the first non-blank is already the version. Passing this test
    // also means version is above zero, so version - 1 below cannot wrap.
    if (start == std::string::npos || start >= version)
        return "";
    auto end = line.find_last_not_of(' ', version - 1);
    if (end == std::string::npos || end < start)
        return "";
    // For "GET /a HTTP/1.1" start is 4 and end is 5, which gives "/a".
    return line.substr(start, end - start + 1);
}

HttpVersion ReadHttpVersion(const std::string& version)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Exactly three characters are accepted, so "1.10" is malformed.
    if (version.size() != 3 || !digit(version[0]) || version[1] != '.' || !digit(version[2]))
        return HttpVersion::Malformed;
    if (version[0] != '1')
        return HttpVersion::NotSpoken;
    return version[2] == '0' ? HttpVersion::Http10 : HttpVersion::Http11;
}

void HostFromAbsoluteUri(const std::string& target, HeaderMap& headers)
{
    // Only the absolute form names a host: "://" in a query of an origin-form
    // target is data.
    auto host = headers.find("Host");
    // A missing Host header is not added, so its absence remains visible to later checks.
    if (host == headers.end() || target.compare(0, 7, "http://") != 0)
        return;
    auto start = std::string::size_type{7};
    auto end = target.find('/', start);
    host->second = target.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace VWDCLIENT_PRIVATE
