#pragma once
// The request and response records of the HTTP server and the acceptor
// through which the application writes an answer.
#include "common/OutputStreamToBuffer.h"

#include <map>
#include <string>
#include <string_view>

namespace VWDCOMMON {

// Receives application output.
class AppDataResponseAcceptor {
public:
    virtual ~AppDataResponseAcceptor() = default;
    virtual void Reset() = 0;
    virtual void Flush() = 0;
};

} // namespace VWDCOMMON

namespace VWDCLIENT_PRIVATE {

// Header names are case-insensitive: "host" finds "Host", so a client's
// spelling cannot slip past a check.
struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const;
};
bool HeaderNameIs(std::string_view name, std::string_view expected);
// One value per name (the first spelling is kept); names iterate in
// ascending order of their lower-case bytes.
using HeaderMap = std::map<std::string, std::string, HeaderNameLess>;

// The application writes into Stream(); Flush moves what was written since
// the last flush to the end of Text().
class HTTPOutputAcceptor : public VWDCOMMON::AppDataResponseAcceptor {
public:
    void Reset() override;
    void Flush() override;
    // Flushes, then puts the finished text after Text(), moved in when
    // Text() is empty.
    void Append(std::string text);
    Common::OutputStreamToBuffer& Stream() { return buffer_; }
    std::string& Text() { return text_; }
    const std::string& Text() const { return text_; }

private:
    Common::OutputStreamToBuffer buffer_;
    std::string text_;
};

struct HttpRequest {
    std::string method;
    std::string target;
    HeaderMap headers;
    HTTPOutputAcceptor body;
};

struct HttpResponse {
    HeaderMap headers;
    HTTPOutputAcceptor body;
    int status = 200;
};

} // namespace VWDCLIENT_PRIVATE
