#pragma once
// HTTP date texts (RFC 1123 form: "Sun, 06 Nov 1994 08:49:37 GMT").
#include <cstdint>
#include <string>

namespace VWDCLIENT_PRIVATE {

std::string FormatHttpDate(std::int64_t secondsSince1970);

// Whether a file of that time must be sent in full for an
// "If-Modified-Since" text. A text that is not of the form above means yes.
// The header's year, month, day, hours, minutes and seconds must each be at
// least the file's for a no, field by field.
bool IsModifiedSince(const std::string& header, std::int64_t fileTime);

} // namespace VWDCLIENT_PRIVATE
