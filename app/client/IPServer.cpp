#include "app/client/IPServer.h"

namespace VWDCLIENT_PRIVATE {

namespace {

// However many connect at once, the real client's connection waits in the
// queue, not refused, while the listener makes room.
constexpr int kListenBacklog = win::SOMAXCONN;
constexpr win::WORD kSocketVersion = 0x0202;

bool IsLoopback(const win::in_addr& address)
{
    return (win::ntohl(address.s_addr) >> 24) == 127;
}

} // namespace

IPServer::IPServer(int port, const std::string& bindAddress, std::shared_ptr<AccessGuard> guard)
    : port_(port), bindAddress_(bindAddress), guard_(std::move(guard))
{
}

IPServer::IPServer(win::SOCKET givenSocket, std::shared_ptr<AccessGuard> guard)
    : useGivenSocket_(true), socket_(givenSocket), guard_(std::move(guard))
{
}

IPServer::~IPServer()
{
    Shutdown();
    if (useGivenSocket_ && socket_ != win::INVALID_SOCKET)
        win::closesocket(socket_);
}

win::SOCKET IPServer::BindSocket()
{
    win::sockaddr_in address{};
    address.sin_family = win::AF_INET;
    address.sin_port = win::htons(static_cast<std::uint16_t>(port_));
    if (bindAddress_.empty())
        address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
    else if (win::inet_pton(win::AF_INET, bindAddress_.c_str(), &address.sin_addr) != 1)
        return win::INVALID_SOCKET;
    // The server can change storage: it never listens beyond this machine.
    if (!IsLoopback(address.sin_addr))
        return win::INVALID_SOCKET;
    win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    if (s == win::INVALID_SOCKET)
        return s;
    if (win::bind(s, reinterpret_cast<const win::sockaddr*>(&address), sizeof address) != 0) {
        win::closesocket(s);
        return win::INVALID_SOCKET;
    }
    return s;
}

std::string IPServer::Listen()
{
    if (!listener_) {
        win::WSADATA data;
        win::WSAStartup(kSocketVersion, &data);
        win::SOCKET s = useGivenSocket_ ? socket_ : BindSocket();
        win::sockaddr_in local{};
        int length = sizeof local;
        if (s == win::INVALID_SOCKET ||
            win::getsockname(s, reinterpret_cast<win::sockaddr*>(&local), &length) != 0 ||
            !IsLoopback(local.sin_addr) || win::listen(s, kListenBacklog) != 0) {
            if (s != win::INVALID_SOCKET && !useGivenSocket_)
                win::closesocket(s);
            win::WSACleanup();
            return "";
        }
        char address[32] = {};
        win::inet_ntop(win::AF_INET, &local.sin_addr, address, sizeof address);
        addressText_ = address;
        portText_ = std::to_string(win::ntohs(local.sin_port));
        socket_ = s;
        guard_->SetListeningAddress(addressText_, portText_);
        Common::Synchronization::ScopedMutexLock<Common::Synchronization::RecursiveProcessMutex> lock(serverLock_);
        listener_ = std::make_unique<IPListenThread>(handler_, socket_, serverLock_);
        Common::Synchronization::StartThread(listenerThread_, listener_.get());
    }
    return addressText_.empty() ? std::string() : addressText_ + ":" + portText_;
}

void IPServer::Shutdown()
{
    if (!listener_)
        return;
    // Closing wakes the listener's wait; it then closes its connections.
    win::closesocket(socket_);
    socket_ = win::INVALID_SOCKET;
    Common::Synchronization::JoinThread(listenerThread_);
    listener_.reset();
    win::WSACleanup();
}

} // namespace VWDCLIENT_PRIVATE
