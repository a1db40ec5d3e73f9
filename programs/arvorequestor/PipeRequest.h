#pragma once
// The request that the requestor sends to the responder's broker for a new
// session server, as three pipe messages: a 4-byte little-endian length L
// (language and time-out text together), the 2-byte language code, and,
// when L > 2, the L - 2 bytes of time-out text. The reply is one 2-byte
// little-endian message: the assigned slot index.
#include <cstddef>
#include <cstdint>

namespace ArvoBridge {

inline constexpr const char* kBrokerPipeName = "\\\\.\\pipe\\ARVOPQDResponder";
inline constexpr std::size_t kLengthMessageBytes = 4;
inline constexpr std::size_t kLanguageBytes = 2;
inline constexpr std::size_t kReplyBytes = 2;
// A longer time-out text is refused: any local process of the user may write
// to the pipe, and the text only ever holds a number of minutes and what a
// browser appended to it.
inline constexpr std::size_t kMaxTimeoutTextBytes = 4096;

} // namespace ArvoBridge
