#include "app/client/HttpText.h"

#include <cstdlib>

namespace VWDCLIENT_PRIVATE {

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> fields;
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
    if (start == std::string::npos || start >= version)
        return "";
    auto end = line.find_last_not_of(' ', version - 1);
    if (end == std::string::npos || end < start)
        return "";
    return line.substr(start, end - start + 1);
}

double VersionNumber(const std::string& version)
{
    // Only digits and one point: strtod would also take "inf" or hex forms.
    std::string::size_type i = 0;
    while (i < version.size() && version[i] >= '0' && version[i] <= '9')
        ++i;
    if (i < version.size() && version[i] == '.') {
        ++i;
        while (i < version.size() && version[i] >= '0' && version[i] <= '9')
            ++i;
    }
    std::string number = version.substr(0, i);
    return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

void HostFromAbsoluteUri(const std::string& target, HeaderMap& headers)
{
    // Only the absolute form names a host: "://" in a query of an origin-form
    // target is data.
    auto host = headers.find("Host");
    if (host == headers.end() || target.compare(0, 7, "http://") != 0)
        return;
    auto start = std::string::size_type{7};
    auto end = target.find('/', start);
    host->second = target.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace VWDCLIENT_PRIVATE
