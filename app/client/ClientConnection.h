#pragma once
// The client side of a TCP exchange, shared by the library's forwarding
// client and the small programs' HTTP/1.0 client.
#include "platform/Sockets.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace VWDCOMMON {

// A connected stream socket, or INVALID_SOCKET. A host that begins with a
// letter is looked up by name; any other text is read as a dotted IPv4
// address.
win::SOCKET ConnectToHost(const std::string& host, std::uint16_t port);

// Whether the listener that took this connected socket belongs to root or
// to this user: a port whose server ended may have been bound since by
// another user, who must get nothing. Looked at once connected, so that the
// port cannot change hands while the answer is awaited.
bool PeerIsOwnedByUserOrRoot(win::SOCKET socket);

// Sends every byte, over as many sends as it takes; false on an error.
bool SendAll(win::SOCKET socket, const char* data, std::size_t length);

} // namespace VWDCOMMON
