// Measures how long the loopback server keeps a client with the token
// waiting while many local clients without it hold connections: each of
// those trickles a request head one byte a second and connects again when
// the server closes it. For 0, 100 and 1,000 such clients (or the counts
// given), it sends a number of calls with the token, each on a new
// connection, and prints the median, 95th percentile and longest time to
// the whole answer, and how many calls got none within 15 s.
//
//   vw-server-flood-bench [-calls N] [clients...]
#include "app/client/AccessToken.h"
#include "app/client/ApplicationDispatch.h"
#include "app/client/ClientSettings.h"
#include "app/client/Server.h"
#include "platform/Sockets.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCallTimeoutMilliseconds = 15000;
constexpr auto kTrickleInterval = std::chrono::seconds(1);
constexpr auto kFloodSettle = std::chrono::seconds(2);
constexpr auto kPauseBetweenCalls = std::chrono::milliseconds(100);

win::SOCKET Connect(int port)
{
    win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    win::sockaddr_in address{};
    address.sin_family = win::AF_INET;
    address.sin_port = win::htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
    if (s != win::INVALID_SOCKET && win::connect(s, reinterpret_cast<win::sockaddr*>(&address), sizeof address) != 0) {
        win::closesocket(s);
        return win::INVALID_SOCKET;
    }
    return s;
}

// Clients without the token, each on a thread of its own (a connect that
// waits in a full queue holds up no other), sending one more byte of an
// endless head every second and connecting again once closed.
class Flood {
public:
    Flood(int port, int clients) : port_(port)
    {
        for (int i = 0; i < clients; ++i)
            threads_.emplace_back([this] { Trickle(); });
    }
    ~Flood()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    int Reconnects() const { return reconnects_; }

private:
    win::SOCKET Open()
    {
        static const char head[] = "GET /page.htm HTTP/1.1\r\nX-Slow: ";
        win::SOCKET s = Connect(port_);
        if (s != win::INVALID_SOCKET)
            win::send(s, head, sizeof head - 1, 0);
        return s;
    }
    void Trickle()
    {
        win::SOCKET s = Open();
        while (!stop_) {
            const auto next = Clock::now() + kTrickleInterval;
            while (!stop_ && Clock::now() < next)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Anything to read is the server's close (or its refusal).
            win::WSAPOLLFD entry{s, win::POLLIN, 0};
            const bool closed =
                s == win::INVALID_SOCKET || win::WSAPoll(&entry, 1, 0) != 0 || win::send(s, "a", 1, 0) != 1;
            if (closed && !stop_) {
                if (s != win::INVALID_SOCKET)
                    win::closesocket(s);
                s = Open();
                ++reconnects_;
            }
        }
        if (s != win::INVALID_SOCKET)
            win::closesocket(s);
    }

    int port_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reconnects_{0};
};

// Milliseconds from the connect to the whole answer; negative when no
// answer came in time.
double TimedCall(int port, const std::string& host, const std::string& token)
{
    const auto start = Clock::now();
    win::SOCKET s = Connect(port);
    if (s == win::INVALID_SOCKET)
        return -1;
    const std::string request =
        "POST /Tree.json HTTP/1.1\r\nHost: " + host + "\r\nX-VW-Token: " + token + "\r\nContent-Length: 0\r\n\r\n";
    win::send(s, request.data(), static_cast<int>(request.size()), 0);
    std::string answer;
    const auto deadline = start + std::chrono::milliseconds(kCallTimeoutMilliseconds);
    bool whole = false;
    while (!whole && Clock::now() < deadline) {
        const int left =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        win::WSAPOLLFD entry{s, win::POLLIN, 0};
        if (win::WSAPoll(&entry, 1, std::max(left, 0)) <= 0)
            break;
        char chunk[4096];
        const int got = win::recv(s, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        answer.append(chunk, static_cast<std::size_t>(got));
        whole = answer.starts_with("HTTP/1.1 200") && answer.ends_with("{\"RequestStatus\" : 0}");
    }
    win::closesocket(s);
    return whole ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1;
}

void Measure(int port, const std::string& host, const std::string& token, int clients, int calls)
{
    Flood flood(port, clients);
    std::this_thread::sleep_for(clients == 0 ? std::chrono::seconds(0) : kFloodSettle);
    std::vector<double> times;
    int unanswered = 0;
    for (int i = 0; i < calls; ++i) {
        const double milliseconds = TimedCall(port, host, token);
        if (milliseconds < 0)
            ++unanswered;
        else
            times.push_back(milliseconds);
        std::this_thread::sleep_for(kPauseBetweenCalls);
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double fraction) {
        return times.empty() ? 0.0
                             : times[std::min(times.size() - 1, static_cast<std::size_t>(fraction * times.size()))];
    };
    std::printf("%8d %8d %10.1f %10.1f %10.1f %11d %11d\n", clients, calls, at(0.5), at(0.95),
                times.empty() ? 0.0 : times.back(), unanswered, flood.Reconnects());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    int calls = 50;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-calls" && i + 1 < argc)
            calls = std::atoi(argv[++i]);
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {0, 100, 1000};

    // Two descriptors per socket, on both ends of every connection.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vw-server-flood-bench";
    std::filesystem::create_directories(root);
    std::ofstream(root / "page.htm") << "hello";
    VWDCLIENT_PRIVATE::Settings().webRoot = root.string();
    // The calls measure the server, not the library behind it.
    VWDCLIENT_PRIVATE::SetApplicationDispatcher([](VWDCLIENT_PRIVATE::HttpRequest&, const std::string&,
                                                   const std::string&, const std::string&,
                                                   VWDCLIENT_PRIVATE::HTTPOutputAcceptor& output) {
        output.Stream() << "{\"RequestStatus\" : 0}";
        output.Flush();
        return 200;
    });
    int exitCode = 0;
    {
        VWDCLIENT::Server server(0, "", "arvo");
        char address[64];
        if (!server.Listen(address, sizeof address)) {
            std::fprintf(stderr, "vw-server-flood-bench: the server cannot listen\n");
            exitCode = 1;
        } else {
            const std::string host = address;
            const int port = std::atoi(host.substr(host.find(':') + 1).c_str());
            const std::string token = VWDCLIENT_PRIVATE::GetAccessTokenText();
            std::printf("Calls with the token beside clients without it that trickle a head (ms to the answer)\n");
            std::printf("%8s %8s %10s %10s %10s %11s %11s\n", "clients", "calls", "median", "95th", "longest",
                        "unanswered", "reconnects");
            for (int clients : counts)
                Measure(port, host, token, clients, calls);
        }
        server.Shutdown();
    }
    VWDCLIENT_PRIVATE::SetApplicationDispatcher(nullptr);
    std::filesystem::remove_all(root);
    return exitCode;
}
