#pragma once
// Who owns the socket at the other end of a TCP connection made on this
// machine.
#include <cstdint>

namespace Platform {

// True when the socket that took the IPv4 connection from `local` to `peer`
// (addresses in network byte order, ports in host order) belongs to root or
// to this process's user. That socket is the one the system's tables list
// with the peer's address as its own and ours as its remote: an IPv4
// socket, or an IPv6 one that takes IPv4 (the address mapped); a socket
// that cannot take the connection (another address, an IPv6-only socket
// on the same port) plays no part. False when it is not listed (the
// connection is gone) and when the tables cannot be read.
bool IsConnectionPeerOwnedByUserOrRoot(std::uint32_t localAddress, std::uint16_t localPort, std::uint32_t peerAddress,
                                       std::uint16_t peerPort);

} // namespace Platform
