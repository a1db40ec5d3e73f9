#include "platform/Sockets.h"

#include "platform/HandleTable.h"

// The Winsock constants share their names with the macros of the system
// headers below, so their values are taken before those headers are read.
namespace {
constexpr int kWinAfInet = win::AF_INET;
constexpr int kWinSockStream = win::SOCK_STREAM;
constexpr int kWinTcp = win::IPPROTO_TCP;
constexpr int kWinShutReceive = win::SD_RECEIVE;
constexpr int kWinShutSend = win::SD_SEND;
constexpr std::int16_t kWinPollIn = win::POLLIN;
constexpr std::int16_t kWinPollOut = win::POLLOUT;
constexpr std::int16_t kWinPollErr = win::POLLERR;
constexpr std::int16_t kWinPollHup = win::POLLHUP;
constexpr std::int16_t kWinPollNval = win::POLLNVAL;
constexpr int kWinSocketLevel = win::SOL_SOCKET;
constexpr int kWinSendTimeout = win::SO_SNDTIMEO;
constexpr int kWinReceiveTimeout = win::SO_RCVTIMEO;
constexpr int kWinTcpNoDelay = win::TCP_NODELAY;
} // namespace

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

std::atomic<void (*)(int)> closeObserver{nullptr};

void CloseDescriptor(int fd)
{
    if (auto observer = closeObserver.load())
        observer(fd);
    ::close(fd);
}

// One socket's descriptor. The entry is its only owner: it is closed when
// the last user lets go, so a thread still waiting on the socket never sees
// its number reused, and nothing else ever closes it (a second close could
// hit a file another thread has opened under the same number meanwhile).
struct SocketEntry {
    int fd = -1;
    std::atomic<bool> closed{false}; // set by closesocket, read by the waiters

    ~SocketEntry()
    {
        if (fd >= 0)
            CloseDescriptor(fd);
    }
};

HandleTable<SocketEntry>& Sockets()
{
    static auto* table = new HandleTable<SocketEntry>(0x5000);
    return *table;
}

thread_local int lastError = 0;

int ErrorFromErrno(int error)
{
    switch (error) {
    case EINTR: return WSAEINTR;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case ENOTCONN: return WSAENOTCONN;
    case EPIPE:
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    default: return WSASYSCALLFAILURE;
    }
}

int Fail(int error)
{
    lastError = error;
    return SOCKET_ERROR;
}

int FailFromErrno()
{
    return Fail(ErrorFromErrno(errno));
}

// A blocking call whose time-out ran out reports EAGAIN; Winsock calls
// that a time-out.
int FailFromTimedErrno()
{
    return errno == EAGAIN || errno == EWOULDBLOCK ? Fail(WSAETIMEDOUT) : FailFromErrno();
}

std::shared_ptr<SocketEntry> Find(SOCKET s)
{
    auto entry = Sockets().Find(reinterpret_cast<const void*>(s));
    if (entry && entry->closed)
        return nullptr;
    return entry;
}

// Takes the descriptor over: the entry closes it.
SOCKET Adopt(int fd)
{
    auto entry = std::make_shared<SocketEntry>();
    entry->fd = fd;
    return reinterpret_cast<SOCKET>(Sockets().Add(std::move(entry)));
}

bool ToNative(const sockaddr* name, int nameLength, ::sockaddr_in& native)
{
    if (name == nullptr || nameLength < static_cast<int>(sizeof(sockaddr_in)) || name->sa_family != kWinAfInet)
        return false;
    sockaddr_in in;
    std::memcpy(&in, name, sizeof in);
    native = {};
    native.sin_family = AF_INET; // the system's value
    native.sin_port = in.sin_port;
    native.sin_addr.s_addr = in.sin_addr.s_addr;
    return true;
}

int FromNative(const ::sockaddr_storage& storage, sockaddr* name, int* nameLength)
{
    if (name == nullptr || nameLength == nullptr)
        return 0;
    if (*nameLength < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    if (storage.ss_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    const auto& native = reinterpret_cast<const ::sockaddr_in&>(storage);
    sockaddr_in in{};
    in.sin_family = kWinAfInet;
    in.sin_port = native.sin_port;
    in.sin_addr.s_addr = native.sin_addr.s_addr;
    std::memcpy(name, &in, sizeof in);
    *nameLength = sizeof in;
    return 0;
}

} // namespace

// An optimising build makes these names function-like macros of the C
// library's headers; the parentheses keep both the definitions and the
// calls of the library's functions out of their reach.
std::uint16_t(htons)(std::uint16_t value) { return (::htons)(value); }
std::uint16_t(ntohs)(std::uint16_t value) { return (::ntohs)(value); }
std::uint32_t(htonl)(std::uint32_t value) { return (::htonl)(value); }
std::uint32_t(ntohl)(std::uint32_t value) { return (::ntohl)(value); }

int WSAStartup(WORD versionRequested, WSADATA* data)
{
    if (data != nullptr) {
        data->wVersion = versionRequested;
        data->wHighVersion = versionRequested;
    }
    return 0;
}

int WSACleanup()
{
    return 0;
}

int WSAGetLastError()
{
    return lastError;
}

SOCKET socket(int af, int type, int protocol)
{
    if (af != kWinAfInet || type != kWinSockStream || (protocol != 0 && protocol != kWinTcp)) {
        lastError = WSAEAFNOSUPPORT;
        return INVALID_SOCKET;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        lastError = ErrorFromErrno(errno);
        return INVALID_SOCKET;
    }
    return Adopt(fd);
}

int bind(SOCKET s, const sockaddr* name, int nameLength)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    ::sockaddr_in native;
    if (!ToNative(name, nameLength, native))
        return Fail(WSAEFAULT);
    if (::bind(entry->fd, reinterpret_cast<::sockaddr*>(&native), sizeof native) != 0)
        return FailFromErrno();
    return 0;
}

int listen(SOCKET s, int backlog)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    if (::listen(entry->fd, backlog) != 0)
        return FailFromErrno();
    return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* addressLength)
{
    auto entry = Find(s);
    if (!entry) {
        lastError = WSAENOTSOCK;
        return INVALID_SOCKET;
    }
    ::sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    int fd;
    do {
        fd = ::accept4(entry->fd, reinterpret_cast<::sockaddr*>(&storage), &length, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR && !entry->closed);
    if (fd < 0) {
        lastError = entry->closed ? WSAENOTSOCK : ErrorFromErrno(errno);
        return INVALID_SOCKET;
    }
    SOCKET accepted = Adopt(fd);
    if (FromNative(storage, address, addressLength) != 0) {
        closesocket(accepted);
        return INVALID_SOCKET;
    }
    return accepted;
}

int connect(SOCKET s, const sockaddr* name, int nameLength)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    ::sockaddr_in native;
    if (!ToNative(name, nameLength, native))
        return Fail(WSAEFAULT);
    if (::connect(entry->fd, reinterpret_cast<::sockaddr*>(&native), sizeof native) != 0)
        return FailFromErrno();
    return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* nameLength)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    ::sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(entry->fd, reinterpret_cast<::sockaddr*>(&storage), &length) != 0)
        return FailFromErrno();
    return FromNative(storage, name, nameLength);
}

int getpeername(SOCKET s, sockaddr* name, int* nameLength)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    ::sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(entry->fd, reinterpret_cast<::sockaddr*>(&storage), &length) != 0)
        return FailFromErrno();
    return FromNative(storage, name, nameLength);
}

int recv(SOCKET s, char* buffer, int length, int flags)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    if (buffer == nullptr || length < 0)
        return Fail(WSAEFAULT);
    ssize_t got;
    do {
        got = ::recv(entry->fd, buffer, static_cast<std::size_t>(length), flags);
    } while (got < 0 && errno == EINTR && !entry->closed);
    if (got < 0)
        return entry->closed ? Fail(WSAENOTSOCK) : FailFromTimedErrno();
    return static_cast<int>(got);
}

int send(SOCKET s, const char* buffer, int length, int flags)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    if (buffer == nullptr || length < 0)
        return Fail(WSAEFAULT);
    ssize_t sent;
    do {
        sent = ::send(entry->fd, buffer, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR && !entry->closed);
    if (sent < 0)
        return entry->closed ? Fail(WSAENOTSOCK) : FailFromTimedErrno();
    return static_cast<int>(sent);
}

int WSASend(SOCKET s, WSABUF* buffers, DWORD bufferCount, DWORD* bytesSent, DWORD flags, void* overlapped,
            void* completionRoutine)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    if (overlapped != nullptr || completionRoutine != nullptr)
        return Fail(WSAEINVAL);
    if ((buffers == nullptr && bufferCount != 0) || bytesSent == nullptr)
        return Fail(WSAEFAULT);
    std::vector<::iovec> pieces(bufferCount);
    for (DWORD i = 0; i < bufferCount; ++i) {
        if (buffers[i].buf == nullptr && buffers[i].len != 0)
            return Fail(WSAEFAULT);
        pieces[i].iov_base = buffers[i].buf;
        pieces[i].iov_len = buffers[i].len;
    }
    ::msghdr message{};
    message.msg_iov = pieces.data();
    message.msg_iovlen = pieces.size();
    ssize_t sent;
    do {
        sent = ::sendmsg(entry->fd, &message, static_cast<int>(flags) | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR && !entry->closed);
    if (sent < 0)
        return entry->closed ? Fail(WSAENOTSOCK) : FailFromTimedErrno();
    *bytesSent = static_cast<DWORD>(sent);
    return 0;
}

int setsockopt(SOCKET s, int level, int name, const char* value, int valueLength)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    if (level == kWinTcp && name == kWinTcpNoDelay) {
        if (value == nullptr || valueLength < static_cast<int>(sizeof(BOOL)))
            return Fail(WSAEFAULT);
        BOOL flag;
        std::memcpy(&flag, value, sizeof flag);
        const int on = flag != 0;
        if (::setsockopt(entry->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
            return FailFromErrno();
        return 0;
    }
    if (level != kWinSocketLevel || (name != kWinSendTimeout && name != kWinReceiveTimeout))
        return Fail(WSAENOPROTOOPT);
    if (value == nullptr || valueLength < static_cast<int>(sizeof(DWORD)))
        return Fail(WSAEFAULT);
    DWORD milliseconds;
    std::memcpy(&milliseconds, value, sizeof milliseconds);
    ::timeval time{};
    time.tv_sec = static_cast<time_t>(milliseconds / 1000);
    time.tv_usec = static_cast<suseconds_t>(milliseconds % 1000) * 1000;
    const int native = name == kWinSendTimeout ? SO_SNDTIMEO : SO_RCVTIMEO;
    if (::setsockopt(entry->fd, SOL_SOCKET, native, &time, sizeof time) != 0)
        return FailFromErrno();
    return 0;
}

int shutdown(SOCKET s, int how)
{
    auto entry = Find(s);
    if (!entry)
        return Fail(WSAENOTSOCK);
    int native = how == kWinShutReceive ? SHUT_RD : how == kWinShutSend ? SHUT_WR : SHUT_RDWR;
    if (::shutdown(entry->fd, native) != 0)
        return FailFromErrno();
    return 0;
}

int closesocket(SOCKET s)
{
    auto entry = Find(s);
    if (!entry || !Sockets().Remove(reinterpret_cast<const void*>(s)))
        return Fail(WSAENOTSOCK);
    entry->closed = true;
    // The shutdown wakes the waiters: a poll on the socket, listening or
    // connected, reports it hung up, and a blocked accept, recv or send
    // fails. A socket never connected reports that at once anyway. The
    // descriptor itself closes with the last user.
    ::shutdown(entry->fd, SHUT_RDWR);
    return 0;
}

int WSAPoll(WSAPOLLFD* fds, ULONG count, INT timeoutMilliseconds)
{
    if (fds == nullptr && count != 0)
        return Fail(WSAEFAULT);
    std::vector<std::shared_ptr<SocketEntry>> entries;
    std::vector<::pollfd> native;
    for (ULONG i = 0; i < count; ++i) {
        auto entry = Find(fds[i].fd);
        if (!entry)
            return Fail(WSAENOTSOCK);
        short events = 0;
        if (fds[i].events & kWinPollIn)
            events |= POLLIN;
        if (fds[i].events & kWinPollOut)
            events |= POLLOUT;
        native.push_back({entry->fd, events, 0});
        entries.push_back(std::move(entry));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        int wait = timeoutMilliseconds;
        if (timeoutMilliseconds >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
            wait = left.count() < 0 ? 0 : static_cast<int>(left.count());
        }
        int ready = ::poll(native.data(), native.size(), wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return FailFromErrno();
        for (const auto& entry : entries)
            if (entry->closed)
                return Fail(WSAENOTSOCK);
        int withEvents = 0;
        for (ULONG i = 0; i < count; ++i) {
            short got = native[i].revents;
            std::int16_t revents = 0;
            if (got & POLLIN)
                revents |= fds[i].events & kWinPollIn;
            if (got & POLLOUT)
                revents |= fds[i].events & kWinPollOut;
            if (got & POLLERR)
                revents |= kWinPollErr;
            if (got & POLLHUP)
                revents |= kWinPollHup;
            if (got & POLLNVAL)
                revents |= kWinPollNval;
            fds[i].revents = revents;
            if (revents != 0)
                ++withEvents;
        }
        return withEvents;
    }
}

int inet_pton(int af, const char* text, void* address)
{
    if (af != kWinAfInet || text == nullptr || address == nullptr)
        return 0;
    ::in_addr native{};
    if (::inet_pton(AF_INET, text, &native) != 1)
        return 0;
    in_addr result{native.s_addr};
    std::memcpy(address, &result, sizeof result);
    return 1;
}

const char* inet_ntop(int af, const void* address, char* buffer, std::size_t size)
{
    if (af != kWinAfInet || address == nullptr || buffer == nullptr)
        return nullptr;
    in_addr in;
    std::memcpy(&in, address, sizeof in);
    ::in_addr native{};
    native.s_addr = in.s_addr;
    return ::inet_ntop(AF_INET, &native, buffer, static_cast<socklen_t>(size));
}

std::size_t OpenSocketCount()
{
    return Sockets().Count();
}

void SetDescriptorCloseObserverForTests(void (*observer)(int fd))
{
    closeObserver = observer;
}

} // namespace win
