#pragma once
// Host-name lookup for the client side of the sockets layer (after
// Sockets.cpp in a unity build, whose constants meet the system macros): the IPv4
// addresses of a name.
#include "platform/Sockets.h"

namespace win {

struct hostent {
    const char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    // Null-terminated list of in_addr, network order.
    char** h_addr_list;
};

// The IPv4 addresses of the name; nullptr when it has none. The answer is
// the calling thread's own and lasts until its next call.
const hostent* gethostbyname(const char* name);

} // namespace win
