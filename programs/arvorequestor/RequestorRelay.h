#pragma once
// The requestor: run by the web server once per browser request, it finds
// the session's server in the responder's slot table (or asks the
// responder's broker for a new one), relays the request to it over HTTP/1.0
// on 127.0.0.1 and writes the answer as a reply frame. Always exit code 0;
// errors travel in the frame or as one line on standard error.
//
// Arguments (after the program name): 2 session token "index:port:key",
// 3 request path, 5 language (two letters, else "en"), 6 method, 10 query
// or body (only with exactly 11 arguments in all); 1, 4, 7, 8, 9 unused.
#include "programs/arvorequestor/ReplyFrame.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ArvoRequestor {

struct RequestorOutput {
    FrameSink frame;
    std::function<void(const std::string& line)> error;
};

// How long the requestor waits for a new session server to publish its port.
inline constexpr std::uint64_t kSlotPollLimitMilliseconds = 60000;
inline constexpr unsigned kSlotPollMilliseconds = 100;
inline constexpr unsigned kPipeBusyWaitMilliseconds = 2000;

// `arguments` includes the program name.
int RunRequestor(const std::vector<std::string>& arguments, const RequestorOutput& output);
int RequestorMain(int argc, char** argv);

// The parts of a session token; false unless it has both colons. Numbers as
// C's decimal readers take them: leading blanks, a sign, digits.
struct SessionToken {
    std::int64_t index = 0;
    std::uint16_t port = 0;
    std::string endpoint; // "port:key" as given
};
bool ParseSessionToken(const std::string& text, SessionToken& token);

// The text after the first "&PN1=STO&PV1=", to the end; empty without one.
std::string TimeoutTextOf(const std::string& query);

} // namespace ArvoRequestor
