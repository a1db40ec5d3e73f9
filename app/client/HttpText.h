#pragma once
// Pieces of HTTP text: the request line, absolute targets, field splitting.
#include "app/client/HttpMessages.h"

#include <string>
#include <vector>

namespace VWDCLIENT_PRIVATE {

// The fields between occurrences of the whole delimiter, empty fields
// included; a text without the delimiter is one field.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter);

// The text after the last "HTTP/".
std::string RequestLineVersion(const std::string& line);
// The text before the first blank; empty without a blank.
std::string RequestLineMethod(const std::string& line);
// Between the first run of blanks and the last "HTTP/", without the blanks
// before "HTTP/"; empty when the line lacks a blank or "HTTP/".
std::string RequestLinePath(const std::string& line);
// What the server makes of a request's version text (RequestLineVersion):
// "1.0" and "1.1" it speaks, and a later 1.x it answers as 1.1; another
// major version (0.9, 2.0) it does not speak; a text other than a digit, a
// point and a digit is no version.
enum class HttpVersion {
    Http10,
    Http11,
    NotSpoken,
    Malformed
};
HttpVersion ReadHttpVersion(const std::string& version);

// For a target in absolute form (it begins with "http://") and a request with
// a "Host" header: the host of the target replaces the header's value.
void HostFromAbsoluteUri(const std::string& target, HeaderMap& headers);

} // namespace VWDCLIENT_PRIVATE
