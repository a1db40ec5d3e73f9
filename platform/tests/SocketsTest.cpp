// Sockets as the server uses them: a loopback round trip, closing that wakes
// a waiting poll, and the kernel's random bytes.
#include "platform/Sockets.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace win;

SOCKET ListenOnLoopback(std::uint16_t& port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(s, 5), 0);
    int length = sizeof address;
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    return s;
}

// A client connected to the loopback listener on `port`.
SOCKET ConnectToLoopback(std::uint16_t port)
{
    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return client;
}

TEST(Sockets, AGatheredSendArrivesInOrder)
{
    std::uint16_t port = 0;
    SOCKET server = ListenOnLoopback(port);
    SOCKET client = ConnectToLoopback(port);
    ASSERT_FALSE(HasFailure()); // an accept would wait for ever
    SOCKET accepted = accept(server, nullptr, nullptr);
    ASSERT_NE(accepted, INVALID_SOCKET);

    char head[] = "head:";
    char empty[] = "";
    char body[] = "body";
    WSABUF pieces[] = {{5, head}, {0, empty}, {4, body}};
    DWORD sent = 0;
    ASSERT_EQ(WSASend(accepted, pieces, 3, &sent, 0, nullptr, nullptr), 0);
    EXPECT_EQ(sent, 9u);
    std::string got;
    char buffer[16];
    while (got.size() < 9) {
        const int n = recv(client, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "head:body");

    // Only blocking sends are carried.
    int overlapped = 0;
    EXPECT_EQ(WSASend(accepted, pieces, 1, &sent, 0, &overlapped, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    closesocket(client);
    closesocket(accepted);
    closesocket(server);
}

TEST(Sockets, LoopbackRoundTrip)
{
    const std::size_t before = OpenSocketCount();
    std::uint16_t port = 0;
    SOCKET server = ListenOnLoopback(port);
    ASSERT_NE(port, 0);

    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ASSERT_EQ(inet_pton(AF_INET, "127.0.0.1", &address.sin_addr), 1);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    sockaddr_in peer{};
    int peerLength = sizeof peer;
    SOCKET accepted = accept(server, reinterpret_cast<sockaddr*>(&peer), &peerLength);
    ASSERT_NE(accepted, INVALID_SOCKET);
    char text[16];
    ASSERT_NE(inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text), nullptr);
    EXPECT_STREQ(text, "127.0.0.1");

    EXPECT_EQ(send(client, "ping", 4, 0), 4);
    WSAPOLLFD entry{accepted, POLLIN, 0};
    ASSERT_EQ(WSAPoll(&entry, 1, 2000), 1);
    EXPECT_TRUE(entry.revents & POLLRDNORM);
    char buffer[8] = {};
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, 0), 4);
    EXPECT_STREQ(buffer, "ping");

    // The peer's close reads as zero bytes; a closed handle is unknown.
    EXPECT_EQ(closesocket(client), 0);
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, 0), 0);
    EXPECT_EQ(send(client, "x", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    closesocket(accepted);
    closesocket(server);
    EXPECT_EQ(OpenSocketCount(), before);
    EXPECT_EQ(inet_pton(AF_INET, "localhost", &address.sin_addr), 0);
}

int PollForInput(SOCKET s)
{
    WSAPOLLFD entry{s, POLLIN, 0};
    return WSAPoll(&entry, 1, 10000);
}

// Closing a socket from another thread ends a wait on it: a poll or an
// accept on a listening socket, a poll or a recv on a connected one.
TEST(Sockets, ClosingWakesAWaitingCall)
{
    struct Case {
        const char* call;
        bool connected;
        int (*wait)(SOCKET s);
        // Else it ends as the peer's close would, with nothing read.
        bool failsAsClosed;
    };
    const Case cases[] = {
        {"poll on a listening socket", false, PollForInput, true},
        {"accept", false, [](SOCKET s) { return accept(s, nullptr, nullptr) == INVALID_SOCKET ? SOCKET_ERROR : 0; },
         true},
        {"poll on a connection", true, PollForInput, true},
        {"recv", true, [](SOCKET s) { char byte; return recv(s, &byte, 1, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::uint16_t port = 0;
        SOCKET server = ListenOnLoopback(port);
        SOCKET client = INVALID_SOCKET;
        SOCKET waitedOn = server;
        if (c.connected) {
            client = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            waitedOn = accept(server, nullptr, nullptr);
            ASSERT_NE(waitedOn, INVALID_SOCKET);
        }
        int result = 0;
        int error = 0;
        const auto start = std::chrono::steady_clock::now();
        std::thread waiter([&] {
            result = c.wait(waitedOn);
            error = WSAGetLastError();
        });
        // Closed while it waits, most likely; closed before it began, the
        // wait must end all the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        closesocket(waitedOn);
        waiter.join();
        if (c.failsAsClosed) {
            EXPECT_EQ(result, SOCKET_ERROR);
            EXPECT_EQ(error, WSAENOTSOCK);
        } else {
            EXPECT_LE(result, 0);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        if (client != INVALID_SOCKET)
            closesocket(client);
        if (waitedOn != server)
            closesocket(server);
    }
}

std::vector<int> closedDescriptors;

void RecordClose(int fd)
{
    closedDescriptors.push_back(fd);
}

// A stand-in for a process at its descriptor limit: the soft limit lowered
// so that only `count` numbers are free.
class FreeDescriptors {
public:
    explicit FreeDescriptors(int count)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowest + count);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// A socket takes one descriptor. Without one free, neither an accept nor a
// new socket closes anything (a descriptor closed twice is a file of another
// thread closed by mistake when that thread opened one in between), and the
// connection stays in the queue until a descriptor is free.
TEST(Sockets, AtTheDescriptorLimitNothingIsClosedOrLost)
{
    std::uint16_t port = 0;
    SOCKET server = ListenOnLoopback(port);
    SOCKET client = ConnectToLoopback(port);
    const std::size_t before = OpenSocketCount();

    struct Case {
        const char* call;
        SOCKET (*make)(SOCKET server);
    };
    const Case cases[] = {
        {"accept", [](SOCKET listening) { return accept(listening, nullptr, nullptr); }},
        {"socket", [](SOCKET) { return socket(AF_INET, SOCK_STREAM, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        closedDescriptors.clear();
        SetDescriptorCloseObserverForTests(RecordClose);
        SOCKET made = INVALID_SOCKET;
        int error = 0;
        {
            FreeDescriptors none(0);
            made = c.make(server);
            error = WSAGetLastError();
        }
        SetDescriptorCloseObserverForTests(nullptr);
        EXPECT_EQ(made, INVALID_SOCKET);
        EXPECT_EQ(error, WSAEMFILE);
        EXPECT_TRUE(closedDescriptors.empty());
        EXPECT_EQ(OpenSocketCount(), before);
    }
    // One free descriptor is enough for the connection that waited.
    SOCKET accepted = INVALID_SOCKET;
    {
        FreeDescriptors one(1);
        accepted = accept(server, nullptr, nullptr);
    }
    ASSERT_NE(accepted, INVALID_SOCKET);
    ASSERT_EQ(send(client, "x", 1, 0), 1);
    char byte = 0;
    EXPECT_EQ(recv(accepted, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 'x');
    closesocket(accepted);
    closesocket(client);
    closesocket(server);
}

TEST(Random, SystemGeneratorFillsBuffers)
{
    UCHAR first[32] = {};
    UCHAR second[32] = {};
    ASSERT_EQ(BCryptGenRandom(nullptr, first, sizeof first, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
    ASSERT_EQ(BCryptGenRandom(nullptr, second, sizeof second, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
    EXPECT_NE(std::memcmp(first, second, sizeof first), 0);
    EXPECT_EQ(BCryptGenRandom(nullptr, first, sizeof first, 0), STATUS_UNSUCCESSFUL);
}

} // namespace
