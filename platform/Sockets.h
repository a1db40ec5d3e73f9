#pragma once
// Stream sockets under their Winsock names. Sockets are handles of this
// layer, not descriptors: closesocket from another thread wakes a WSAPoll
// that waits on the socket (it then fails with WSAENOTSOCK) and a recv or
// accept blocked on it, as closing does on Windows and does not for a plain
// poll on Linux. Only IPv4 is carried. send never raises SIGPIPE.
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace win {

using SOCKET = std::uintptr_t;
inline constexpr SOCKET INVALID_SOCKET = ~SOCKET(0);
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int AF_INET = 2;
inline constexpr int SOCK_STREAM = 1;
inline constexpr int IPPROTO_TCP = 6;
inline constexpr std::uint32_t INADDR_ANY = 0;
inline constexpr std::uint32_t INADDR_LOOPBACK = 0x7F000001; // host order
// listen: the longest queue of pending connections the system allows.
inline constexpr int SOMAXCONN = 0x7FFFFFFF;

// setsockopt: the socket level and its send and receive time-outs, each a
// DWORD of milliseconds (0 waits without limit).
inline constexpr int SOL_SOCKET = 0xFFFF;
inline constexpr int SO_SNDTIMEO = 0x1005;
inline constexpr int SO_RCVTIMEO = 0x1006;
// setsockopt at IPPROTO_TCP: a BOOL that sends small writes at once rather
// than holding them until the peer acknowledges what is in flight.
inline constexpr int TCP_NODELAY = 0x0001;

inline constexpr int SD_RECEIVE = 0;
inline constexpr int SD_SEND = 1;
inline constexpr int SD_BOTH = 2;

// WSAPoll event bits.
inline constexpr std::int16_t POLLERR = 0x0001;
inline constexpr std::int16_t POLLHUP = 0x0002;
inline constexpr std::int16_t POLLNVAL = 0x0004;
inline constexpr std::int16_t POLLWRNORM = 0x0010;
inline constexpr std::int16_t POLLOUT = POLLWRNORM;
inline constexpr std::int16_t POLLRDNORM = 0x0100;
inline constexpr std::int16_t POLLRDBAND = 0x0200;
inline constexpr std::int16_t POLLIN = POLLRDNORM | POLLRDBAND;

// Error numbers of WSAGetLastError.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSASYSCALLFAILURE = 10107;

struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
};

struct in_addr {
    std::uint32_t s_addr; // network byte order
};

struct sockaddr {
    std::uint16_t sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    std::uint16_t sin_family;
    std::uint16_t sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == sizeof(sockaddr));

// One piece of a gathered send.
struct WSABUF {
    ULONG len;
    CHAR* buf;
};

struct WSAPOLLFD {
    SOCKET fd;
    std::int16_t events;
    std::int16_t revents;
};

std::uint16_t(htons)(std::uint16_t value);
std::uint16_t(ntohs)(std::uint16_t value);
std::uint32_t(htonl)(std::uint32_t value);
std::uint32_t(ntohl)(std::uint32_t value);

// Always succeeds; kept so that the calling code reads as it would on Windows.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
// The error of this thread's last failed socket call.
int WSAGetLastError();

SOCKET socket(int af, int type, int protocol);
int bind(SOCKET s, const sockaddr* name, int nameLength);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* addressLength);
int connect(SOCKET s, const sockaddr* name, int nameLength);
int getsockname(SOCKET s, sockaddr* name, int* nameLength);
int getpeername(SOCKET s, sockaddr* name, int* nameLength);
int recv(SOCKET s, char* buffer, int length, int flags);
int send(SOCKET s, const char* buffer, int length, int flags);
// Sends the pieces in order, as one write, blocking: only a null overlapped
// and completion routine are carried (else WSAEINVAL). Returns 0 with the
// bytes taken in *bytesSent, which may stop short of the whole, or
// SOCKET_ERROR. Never raises SIGPIPE.
int WSASend(SOCKET s, WSABUF* buffers, DWORD bufferCount, DWORD* bytesSent, DWORD flags, void* overlapped,
            void* completionRoutine);
int shutdown(SOCKET s, int how);
// Only the time-outs and TCP_NODELAY above are known; any other option fails
// with WSAENOPROTOOPT. A send or recv that runs out of time fails with
// WSAETIMEDOUT.
int setsockopt(SOCKET s, int level, int name, const char* value, int valueLength);
int closesocket(SOCKET s);
// Number of sockets with events, 0 on timeout (milliseconds, negative waits
// without limit), SOCKET_ERROR when a socket is unknown or was closed while
// waiting.
int WSAPoll(WSAPOLLFD* fds, ULONG count, INT timeoutMilliseconds);

// Dotted IPv4 text to an in_addr: 1 when it is one, 0 when not.
int inet_pton(int af, const char* text, void* address);
// An in_addr as dotted text; nullptr when the buffer is too small.
const char* inet_ntop(int af, const void* address, char* buffer, std::size_t size);

// Sockets open now (tests check that every path closes what it opens).
std::size_t OpenSocketCount();

// Descriptors each open socket holds: only its own. A process at its limit
// can hold as many connections as it may open descriptors.
inline constexpr std::size_t kDescriptorsPerSocket = 1;

// Tests: called with every descriptor this layer closes, just before it is
// closed (nullptr ends it).
void SetDescriptorCloseObserverForTests(void (*observer)(int fd));

} // namespace win
