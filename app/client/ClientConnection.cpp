#include "app/client/ClientConnection.h"

#include "platform/ListeningSockets.h"
#include "platform/SocketsLookup.h"

#include <cctype>
#include <cstring>

namespace VWDCOMMON {

win::SOCKET ConnectToHost(const std::string& host, std::uint16_t port)
{
    win::WSADATA data;
    if (win::WSAStartup(0x0202, &data) != 0)
        return win::INVALID_SOCKET;
    win::in_addr address{};
    if (!host.empty() && std::isalpha(static_cast<unsigned char>(host[0]))) {
        const win::hostent* entry = win::gethostbyname(host.c_str());
        if (entry == nullptr || entry->h_addr_list[0] == nullptr)
            return win::INVALID_SOCKET;
        std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    } else if (win::inet_pton(win::AF_INET, host.c_str(), &address) != 1) {
        return win::INVALID_SOCKET;
    }
    win::SOCKET socket = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    if (socket == win::INVALID_SOCKET)
        return socket;
    win::sockaddr_in target{};
    target.sin_family = win::AF_INET;
    target.sin_port = win::htons(port);
    target.sin_addr = address;
    if (win::connect(socket, reinterpret_cast<win::sockaddr*>(&target), sizeof target) != 0) {
        win::closesocket(socket);
        return win::INVALID_SOCKET;
    }
    return socket;
}

bool PeerIsOwnedByUserOrRoot(win::SOCKET socket)
{
    win::sockaddr_in peer{};
    win::sockaddr_in local{};
    int peerLength = sizeof peer;
    int localLength = sizeof local;
    if (socket == win::INVALID_SOCKET ||
        win::getpeername(socket, reinterpret_cast<win::sockaddr*>(&peer), &peerLength) != 0 ||
        win::getsockname(socket, reinterpret_cast<win::sockaddr*>(&local), &localLength) != 0)
        return false;
    // The socket that took this very connection, not any socket on the port.
    return Platform::IsConnectionPeerOwnedByUserOrRoot(local.sin_addr.s_addr, win::ntohs(local.sin_port),
                                                       peer.sin_addr.s_addr, win::ntohs(peer.sin_port));
}

bool SendAll(win::SOCKET socket, const char* data, std::size_t length)
{
    while (length > 0) {
        const int sent = win::send(socket, data, static_cast<int>(length), 0);
        if (sent <= 0)
            return false;
        data += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace VWDCOMMON
