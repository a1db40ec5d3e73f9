#pragma once
// The requestor's answer to the web server's page on standard output: the
// content type, the session token and the body, each behind its length (one
// byte, one byte, four bytes little-endian), with nothing between them.
#include <cstddef>
#include <functional>
#include <string>

namespace ArvoRequestor {

// Writes bytes; returns how many were taken (0 ends the frame early).
using FrameSink = std::function<std::size_t(const char* data, std::size_t length)>;

// The body goes out in pieces of at most this many bytes.
inline constexpr std::size_t kFramePieceBytes = 16384;

// Texts longer than 255 bytes are cut to the low eight bits of their length,
// as the length byte says; a body to the low 32 bits of its length.
void WriteReplyFrame(const std::string& contentType, const std::string& token, const std::string& body,
                     const FrameSink& sink);

// A sink onto the process's standard output (flushed after every piece).
FrameSink StandardOutputSink();

} // namespace ArvoRequestor
