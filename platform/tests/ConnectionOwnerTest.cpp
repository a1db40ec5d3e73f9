// Whose socket took a connection: the one connected to decides, not every
// socket on the port. POSIX sockets here, in a file of their own: the
// platform's socket layer declares the same names.
#include "platform/ListeningSockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Kind { Ipv4Loopback, Ipv6Any, Ipv6OnlyAny };

// A listener of that kind on the port (0: one the system picks); -1 on
// failure. Only system calls: a forked child uses it too.
int Listen(Kind kind, std::uint16_t port)
{
    const int fd = ::socket(kind == Kind::Ipv4Loopback ? AF_INET : AF_INET6, SOCK_STREAM, 0);
    int bound = -1;
    if (kind == Kind::Ipv4Loopback) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        const int only = kind == Kind::Ipv6OnlyAny ? 1 : 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(port);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (fd < 0 || bound != 0 || ::listen(fd, 4) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

std::uint16_t PortOf(int fd)
{
    sockaddr_in6 address{}; // large enough for either family; the port is at the same place
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin6_port);
}

bool Pending(int listener)
{
    pollfd wait{listener, POLLIN, 0};
    return ::poll(&wait, 1, 0) > 0;
}

// Connects to 127.0.0.1 at the port and asks whose socket took it.
bool ConnectionIsOwnedByUserOrRoot(std::uint16_t port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    peer.sin_port = htons(port);
    EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&peer), sizeof peer), 0);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(client, reinterpret_cast<sockaddr*>(&local), &length);
    const bool owned = Platform::IsConnectionPeerOwnedByUserOrRoot(local.sin_addr.s_addr, ntohs(local.sin_port),
                                                                   peer.sin_addr.s_addr, port);
    ::close(client);
    return owned;
}

// A listener of another process: of the user "nobody" when the tests run
// as root, else of this user. It tells whether a connection reached it.
class OtherListener {
public:
    OtherListener(Kind kind, std::uint16_t port)
    {
        int ready[2];
        int stop[2];
        int results[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0 || ::pipe(results) != 0)
            return;
        nobody_ = ::geteuid() == 0;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            ::close(results[0]);
            // The socket's owner is the user who makes it: change first.
            if (nobody_ && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(126);
            const int fd = Listen(kind, port);
            const std::uint16_t bound = fd < 0 ? 0 : PortOf(fd);
            char ignored = 0;
            if (::write(ready[1], &bound, sizeof bound) != sizeof bound || fd < 0 || ::read(stop[0], &ignored, 1) < 0)
                ::_exit(1);
            const char reached = Pending(fd) ? 1 : 0;
            ::_exit(::write(results[1], &reached, 1) == 1 ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        ::close(results[1]);
        if (pid_ < 0 || ::read(ready[0], &port_, sizeof port_) != sizeof port_)
            port_ = 0;
        ::close(ready[0]);
        stop_ = stop[1];
        results_ = results[0];
    }
    ~OtherListener() { Reached(); }

    std::uint16_t Port() const { return port_; }
    bool Nobody() const { return nobody_; }
    // Ends the listener; whether a connection was waiting for it.
    bool Reached()
    {
        if (stop_ >= 0) {
            ::close(stop_);
            stop_ = -1;
            if (::read(results_, &reached_, 1) != 1)
                reached_ = 0;
            ::close(results_);
            ::waitpid(pid_, nullptr, 0);
        }
        return reached_ != 0;
    }

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    int results_ = -1;
    std::uint16_t port_ = 0;
    bool nobody_ = false;
    char reached_ = 0;
};

TEST(ConnectionOwner, OurListenerIsOursWhetherIpv4OrIpv6TakingIpv4)
{
    for (const Kind kind : {Kind::Ipv4Loopback, Kind::Ipv6Any}) {
        const int listener = Listen(kind, 0);
        ASSERT_GE(listener, 0);
        EXPECT_TRUE(ConnectionIsOwnedByUserOrRoot(PortOf(listener))) << static_cast<int>(kind);
        EXPECT_TRUE(Pending(listener));
        ::close(listener);
    }
}

// An IPv6-only socket on every address at the port of our IPv4 server can
// take no IPv4 connection: it neither makes our server untrusted nor
// receives anything. As root it is nobody's; otherwise this user's, which
// still shows that the connection reaches our server alone.
TEST(ConnectionOwner, AnIpv6OnlySocketOnOurPortPlaysNoPart)
{
    const int server = Listen(Kind::Ipv4Loopback, 0);
    ASSERT_GE(server, 0);
    OtherListener stranger(Kind::Ipv6OnlyAny, PortOf(server));
    ASSERT_EQ(stranger.Port(), PortOf(server));
    EXPECT_TRUE(ConnectionIsOwnedByUserOrRoot(PortOf(server)));
    EXPECT_TRUE(Pending(server));
    EXPECT_FALSE(stranger.Reached());
    ::close(server);
}

// Another user's listener, IPv4 or IPv6 taking IPv4, is not trusted.
TEST(ConnectionOwner, AnotherUsersListenerIsNotOurs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to be made";
    for (const Kind kind : {Kind::Ipv4Loopback, Kind::Ipv6Any}) {
        OtherListener stranger(kind, 0);
        ASSERT_NE(stranger.Port(), 0);
        EXPECT_FALSE(ConnectionIsOwnedByUserOrRoot(stranger.Port())) << static_cast<int>(kind);
        EXPECT_TRUE(stranger.Reached());
    }
}

} // namespace
