#include "platform/ListeningSockets.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char* kListenState = "0A";
// An IPv6 socket bound to every address, or to the IPv4 address mapped.
constexpr const char* kIpv6Any = "00000000000000000000000000000000";
constexpr const char* kIpv4MappedPrefix = "0000000000000000FFFF0000";

// The tables print an IPv4 address as the hexadecimal of its four bytes
// read as one native word: on this machine, the same number as the address
// in network byte order.
bool SameIpv4(const std::string& hex, std::uint32_t address)
{
    try {
        return hex.size() == 8 && static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)) == address;
    } catch (...) {
        return false;
    }
}

bool MatchesAddress(const std::string& hex, std::uint32_t address)
{
    if (hex.size() == 8)
        return SameIpv4(hex, address) || SameIpv4(hex, 0);
    if (hex == kIpv6Any)
        return true;
    return hex.size() == 32 && hex.compare(0, 24, kIpv4MappedPrefix) == 0 && SameIpv4(hex.substr(24), address);
}

// Lines: "sl local rem st queues timer retransmits uid timeout inode ...",
// with local as "ADDRESS:PORT" in hexadecimal. The uid is the owner of the
// socket's inode: the user who made the socket.
// Counts the listeners that could take the connection, and those of them
// owned by root or this user.
void CountListeners(const char* table, std::uint32_t address, std::uint16_t port, int& found, int& trusted)
{
    std::ifstream file(table);
    std::string line;
    std::getline(file, line); // the column titles
    const unsigned self = ::geteuid();
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned uid = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid))
            continue;
        const auto colon = local.find(':');
        if (state != kListenState || colon == std::string::npos)
            continue;
        unsigned long localPort = 0;
        try {
            localPort = std::stoul(local.substr(colon + 1), nullptr, 16);
        } catch (...) {
            continue;
        }
        if (localPort == port && MatchesAddress(local.substr(0, colon), address)) {
            ++found;
            trusted += uid == 0 || uid == self ? 1 : 0;
        }
    }
}

} // namespace

bool IsListenerOwnedByUserOrRoot(std::uint32_t address, std::uint16_t port)
{
    // Where several could take it (one address and every address), all must
    // be trusted.
    int found = 0;
    int trusted = 0;
    CountListeners("/proc/net/tcp", address, port, found, trusted);
    CountListeners("/proc/net/tcp6", address, port, found, trusted);
    return found > 0 && trusted == found;
}

} // namespace Platform
