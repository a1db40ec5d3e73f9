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
// The version text as a number ("1.1" gives 1.1); 0 when unreadable.
double VersionNumber(const std::string& version);

// For a target in absolute form (it begins with "http://") and a request with
// a "Host" header: the host of the target replaces the header's value.
void HostFromAbsoluteUri(const std::string& target, HeaderMap& headers);

} // namespace VWDCLIENT_PRIVATE
