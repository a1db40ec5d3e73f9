#include "platform/ListeningSockets.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace Platform {

namespace {

// A socket closed at this end waits out the connection's last packets as a
// small record that the tables list as root's: it receives nothing, and
// must not count as root's socket.
constexpr const char* kTimeWaitState = "06";
// An IPv6 socket's address for an IPv4 one it takes: "::ffff:a.b.c.d".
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

// Whether "ADDRESS:PORT" of a table is the endpoint, as IPv4 or as IPv4
// mapped into IPv6.
bool SameEndpoint(const std::string& text, std::uint32_t address, std::uint16_t port)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    try {
        if (std::stoul(text.substr(colon + 1), nullptr, 16) != port)
            return false;
    } catch (...) {
        return false;
    }
    const std::string hex = text.substr(0, colon);
    if (hex.size() == 8)
        return SameIpv4(hex, address);
    return hex.size() == 32 && hex.compare(0, 24, kIpv4MappedPrefix) == 0 && SameIpv4(hex.substr(24), address);
}

// Lines: "sl local rem st queues timer retransmits uid timeout inode ...".
// The uid of a socket that took a connection is that of the listening
// socket it came from: the user who made the listener. Nothing when the
// table lists no such socket.
std::optional<unsigned> OwnerOfConnection(const char* table, std::uint32_t localAddress, std::uint16_t localPort,
                                          std::uint32_t peerAddress, std::uint16_t peerPort)
{
    std::ifstream file(table);
    std::string line;
    std::getline(file, line); // the column titles
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned uid = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid))
            continue;
        if (state != kTimeWaitState && SameEndpoint(local, peerAddress, peerPort) &&
            SameEndpoint(remote, localAddress, localPort))
            return uid;
    }
    return std::nullopt;
}

} // namespace

bool IsConnectionPeerOwnedByUserOrRoot(std::uint32_t localAddress, std::uint16_t localPort, std::uint32_t peerAddress,
                                       std::uint16_t peerPort)
{
    // The other end is listed from the moment the connection is made; the
    // two retries only cover a table read while the system swaps a
    // half-open entry for the connected socket. (A read of the tables can
    // take tens of milliseconds on a machine with many connections.)
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<unsigned> owner =
            OwnerOfConnection("/proc/net/tcp", localAddress, localPort, peerAddress, peerPort);
        if (!owner)
            owner = OwnerOfConnection("/proc/net/tcp6", localAddress, localPort, peerAddress, peerPort);
        if (owner)
            return *owner == 0 || *owner == ::geteuid();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace Platform
