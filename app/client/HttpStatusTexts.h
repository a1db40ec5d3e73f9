#pragma once
#include <cstddef>

namespace VWDCLIENT_PRIVATE {

struct HttpStatusText {
    int code;
    const char* text; // appended after the code, leading blank included
};

// The codes this server answers with; missing files are 401 and refused
// paths 402 (the browser interface expects these, not 404 and 403).
extern const HttpStatusText kHttpStatusTexts[];
extern const std::size_t kHttpStatusTextCount;

// The text of a code; " Other" for a code the table lacks.
const char* StatusText(int code);

} // namespace VWDCLIENT_PRIVATE
