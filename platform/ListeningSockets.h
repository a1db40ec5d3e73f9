#pragma once
// Who owns the socket that listens on a TCP address of this machine.
#include <cstdint>

namespace Platform {

// True when a socket owned by root or by this process's user listens on
// the IPv4 address (network byte order) and port (host order), or on every
// address at that port, and no other user's does. False for none, and when
// the system's socket tables cannot be read.
bool IsListenerOwnedByUserOrRoot(std::uint32_t address, std::uint16_t port);

} // namespace Platform
