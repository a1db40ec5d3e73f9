#pragma once
#include <cstddef>
#include <string>

namespace VWDCLIENT_PRIVATE {

struct MimeType {
    const char* extension; // with its dot; letter case counts
    const char* contentType;
};

extern const MimeType kMimeTypes[];
extern const std::size_t kMimeTypeCount;

// The content type of a path's extension; "text/html" for any other.
std::string MimeTypeForPath(const std::string& path);

} // namespace VWDCLIENT_PRIVATE
