// Measures how long the loopback server keeps the interface waiting while
// many local clients without the token use it, and how much memory the
// server takes meanwhile. The server runs in a process of its own (at the
// descriptor limit given, as "ulimit -n" sets it, else at the hard limit)
// beside clients of one kind:
//   trickle   each trickles a request head one byte a second
//   idle      each connects and sends nothing (at the 1,024 limit, more of
//             them than may wait)
//   requests  each asks for a page again and again on a kept-open connection
//   pipelined each sends eight requests for a page at a time on one
//   bodies    each sends a page request with an 8 MiB body
//   begun     each asks for a page with the first byte of a second request
//             behind it, reads the answer and waits for the server's close
//   refused   each posts to the page announcing a body it never sends, is
//             refused by its head and reads until the server's close
// and every client connects again when the server closes it. For 0, 100 and
// 1,000 such clients (or the counts given), it sends a number of calls with
// the token and as many requests for a script of the page as a browser makes
// them (without the token, which a page's own files cannot carry), each on
// a new connection, and prints for both the median, 95th percentile and
// longest time to the whole answer and how many got none within 15 s, then
// the server's peak resident memory, the processor time it used while the
// calls were made (and how long that was) and that time per connection of
// the crowd's.
//
//   vw-server-flood-bench [-calls N] [-limit N] [-kinds k,k...] [clients...]
#include "app/client/AccessToken.h"
#include "app/client/ApplicationDispatch.h"
#include "app/client/ClientSettings.h"
#include "app/client/Server.h"
#include "platform/Sockets.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCallTimeoutMilliseconds = 15000;
constexpr auto kTrickleInterval = std::chrono::seconds(1);
constexpr auto kFloodSettle = std::chrono::seconds(2);
constexpr auto kPauseBetweenCalls = std::chrono::milliseconds(100);
constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kScriptBytes = 2048;
constexpr std::size_t kBodyBytes = 8u << 20;
constexpr int kPipelineDepth = 8;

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

bool SendAll(win::SOCKET s, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const int sent = win::send(s, bytes, static_cast<int>(std::min<std::size_t>(length, 1u << 20)), 0);
        if (sent <= 0)
            return false;
        bytes += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads until `answers` answers of the page have arrived whole; false when
// the server closed or was silent for the time.
bool ReadPageAnswers(win::SOCKET s, int answers, const std::atomic<bool>& stop)
{
    std::string received;
    int whole = 0;
    while (whole < answers && !stop) {
        win::WSAPOLLFD entry{s, win::POLLIN, 0};
        const int ready = win::WSAPoll(&entry, 1, 200);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        char chunk[16384];
        const int got = win::recv(s, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        received.append(chunk, static_cast<std::size_t>(got));
        for (;;) {
            const auto end = received.find("\r\n\r\n");
            if (end == std::string::npos)
                break;
            const auto at = received.find("Content-Length: ");
            const std::size_t length = at != std::string::npos && at < end ? std::stoul(received.substr(at + 16)) : 0;
            if (received.size() < end + 4 + length)
                break;
            received.erase(0, end + 4 + length);
            ++whole;
        }
    }
    return whole == answers;
}

// Clients without the token, each on a thread of its own (a connect that
// waits in a full queue holds up no other), connecting again once closed.
class Flood {
public:
    Flood(int port, const std::string& host, const std::string& kind, int clients) : port_(port), host_(host)
    {
        std::function<void()> client;
        if (kind == "trickle")
            client = [this] { Trickle(); };
        else if (kind == "idle")
            client = [this] { Idle(); };
        else if (kind == "requests")
            client = [this] { Request(1); };
        else if (kind == "pipelined")
            client = [this] { Request(kPipelineDepth); };
        else if (kind == "begun")
            client = [this] { BeginSecondHeads(); };
        else if (kind == "refused")
            client = [this] { SendRefusedHeads(); };
        else
            client = [this] { SendBodies(); };
        for (int i = 0; i < clients; ++i)
            threads_.emplace_back(client);
    }
    ~Flood()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    int Reconnects() const { return reconnects_; }

private:
    void Pause(std::chrono::milliseconds time)
    {
        const auto until = Clock::now() + time;
        while (!stop_ && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Anything to read is the server's close (or its refusal).
    static bool ClosedByServer(win::SOCKET s)
    {
        win::WSAPOLLFD entry{s, win::POLLIN, 0};
        return s == win::INVALID_SOCKET || win::WSAPoll(&entry, 1, 0) != 0;
    }
    void Reopen(win::SOCKET& s, const char* first)
    {
        if (s != win::INVALID_SOCKET)
            win::closesocket(s);
        s = Connect(port_);
        if (s != win::INVALID_SOCKET && first != nullptr)
            win::send(s, first, static_cast<int>(std::strlen(first)), 0);
        ++reconnects_;
    }
    void Trickle()
    {
        static const char head[] = "GET /arvo.htm HTTP/1.1\r\nX-Slow: ";
        win::SOCKET s = win::INVALID_SOCKET;
        Reopen(s, head);
        while (!stop_) {
            Pause(kTrickleInterval);
            if ((ClosedByServer(s) || win::send(s, "a", 1, 0) != 1) && !stop_)
                Reopen(s, head);
        }
        if (s != win::INVALID_SOCKET)
            win::closesocket(s);
    }
    void Idle()
    {
        win::SOCKET s = win::INVALID_SOCKET;
        Reopen(s, nullptr);
        while (!stop_) {
            Pause(std::chrono::milliseconds(200));
            if (ClosedByServer(s) && !stop_)
                Reopen(s, nullptr);
        }
        if (s != win::INVALID_SOCKET)
            win::closesocket(s);
    }
    void Request(int depth)
    {
        std::string requests;
        for (int i = 0; i < depth; ++i)
            requests += "GET /arvo.htm HTTP/1.1\r\nHost: " + host_ + "\r\nConnection: keep-alive\r\n\r\n";
        win::SOCKET s = win::INVALID_SOCKET;
        Reopen(s, nullptr);
        while (!stop_) {
            if (s == win::INVALID_SOCKET || !SendAll(s, requests.data(), requests.size()) ||
                !ReadPageAnswers(s, depth, stop_)) {
                if (!stop_)
                    Reopen(s, nullptr);
                if (s == win::INVALID_SOCKET)
                    Pause(std::chrono::milliseconds(50));
            }
        }
        if (s != win::INVALID_SOCKET)
            win::closesocket(s);
    }
    // Until stopped: connects, hands the connection to `use`, closes it and
    // connects again.
    void OnNewConnections(const std::function<void(win::SOCKET)>& use)
    {
        while (!stop_) {
            win::SOCKET s = Connect(port_);
            ++reconnects_;
            if (s == win::INVALID_SOCKET) {
                Pause(std::chrono::milliseconds(50));
                continue;
            }
            use(s);
            win::closesocket(s);
        }
    }
    void BeginSecondHeads()
    {
        const std::string request = "GET /arvo.htm HTTP/1.1\r\nHost: " + host_ + "\r\nConnection: keep-alive\r\n\r\nG";
        OnNewConnections([&](win::SOCKET s) {
            if (SendAll(s, request.data(), request.size()) && ReadPageAnswers(s, 1, stop_))
                WaitForClose(s);
        });
    }
    void WaitForClose(win::SOCKET s)
    {
        while (!stop_) {
            win::WSAPOLLFD entry{s, win::POLLIN, 0};
            if (win::WSAPoll(&entry, 1, 200) != 0)
                return;
        }
    }
    void SendRefusedHeads()
    {
        const std::string head = "POST /arvo.htm HTTP/1.1\r\nHost: " + host_ + "\r\nContent-Length: 64\r\n\r\n";
        OnNewConnections([&](win::SOCKET s) {
            if (SendAll(s, head.data(), head.size()))
                ReadUntilClosed(s);
        });
    }
    void ReadUntilClosed(win::SOCKET s)
    {
        char chunk[4096];
        while (!stop_) {
            win::WSAPOLLFD entry{s, win::POLLIN, 0};
            const int ready = win::WSAPoll(&entry, 1, 200);
            if (ready < 0 || (ready > 0 && win::recv(s, chunk, sizeof chunk, 0) <= 0))
                return;
        }
    }
    void SendBodies()
    {
        static const std::string body(kBodyBytes, 'a');
        const std::string head = "POST /arvo.htm HTTP/1.1\r\nHost: " + host_ +
                                 "\r\nContent-Length: " + std::to_string(kBodyBytes) + "\r\n\r\n";
        OnNewConnections([&](win::SOCKET s) {
            if (SendAll(s, head.data(), head.size()) && SendAll(s, body.data(), body.size()))
                ReadPageAnswers(s, 1, stop_);
        });
    }

    int port_;
    std::string host_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reconnects_{0};
};

// Milliseconds from the connect to the whole answer, which ends in
// `expectedEnd`; negative when no answer came in time.
double TimedRequest(int port, const std::string& request, const std::string& expectedEnd)
{
    const auto start = Clock::now();
    win::SOCKET s = Connect(port);
    if (s == win::INVALID_SOCKET)
        return -1;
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
        whole = answer.starts_with("HTTP/1.1 200") && answer.ends_with(expectedEnd);
    }
    win::closesocket(s);
    return whole ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1;
}

// A call of the interface: a POST with the token.
double TimedCall(int port, const std::string& host, const std::string& token)
{
    return TimedRequest(port,
                        "POST /Tree.json HTTP/1.1\r\nHost: " + host + "\r\nX-VW-Token: " + token +
                            "\r\nContent-Length: 0\r\n\r\n",
                        "{\"RequestStatus\" : 0}");
}

// A script of the page, asked for as a browser asks for it: no token, which
// the page's own files cannot carry.
double TimedPageFile(int port, const std::string& host)
{
    return TimedRequest(port,
                        "GET /js/rpc.js HTTP/1.1\r\nHost: " + host +
                            "\r\nConnection: keep-alive\r\nAccept: */*\r\nSec-Fetch-Site: same-origin\r\n"
                            "Sec-Fetch-Mode: cors\r\nSec-Fetch-Dest: script\r\nReferer: http://" +
                            host + "/arvo.htm\r\n\r\n",
                        std::string(kScriptBytes, 's'));
}

void SetDescriptorLimit(rlim_t limit)
{
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (limit != 0)
        files.rlim_max = std::min(files.rlim_max, limit);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

// The server's process: at that limit, with a page and a dispatcher that
// answers at once (the calls measure the server, not the library behind
// it). It writes "port token" to `report` and ends when `stop` closes.
int Serve(rlim_t limit, int report, int stop)
{
    SetDescriptorLimit(limit);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vw-server-flood-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "arvo.htm") << std::string(kPageBytes, 'p');
    std::filesystem::create_directories(root / "js");
    std::ofstream(root / "js" / "rpc.js") << std::string(kScriptBytes, 's');
    VWDCLIENT_PRIVATE::Settings().webRoot = root.string();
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
            exitCode = 1;
        } else {
            const std::string line = std::string(address) + " " + VWDCLIENT_PRIVATE::GetAccessTokenText() + "\n";
            [[maybe_unused]] ssize_t written = ::write(report, line.data(), line.size());
            ::close(report);
            char byte;
            while (::read(stop, &byte, 1) > 0) {
            }
        }
        server.Shutdown();
    }
    VWDCLIENT_PRIVATE::SetApplicationDispatcher(nullptr);
    std::filesystem::remove_all(root);
    return exitCode;
}

// A server process of its own, so that its limit and its memory are its own.
class ServerProcess {
public:
    explicit ServerProcess(rlim_t limit)
    {
        int report[2];
        int stop[2];
        if (::pipe(report) != 0 || ::pipe(stop) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            ::close(stop[1]);
            std::_Exit(Serve(limit, report[1], stop[0]));
        }
        ::close(report[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        std::string line;
        char byte;
        while (::read(report[0], &byte, 1) == 1 && byte != '\n')
            line += byte;
        ::close(report[0]);
        std::istringstream fields(line);
        fields >> host >> token;
        if (!host.empty())
            port = std::atoi(host.substr(host.find(':') + 1).c_str());
    }
    ~ServerProcess()
    {
        if (stop_ >= 0)
            ::close(stop_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    // Processor time the server has used so far, user and system, in seconds.
    double CpuSeconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command's name, which may hold blanks itself.
        const auto end = text.rfind(')');
        if (end == std::string::npos)
            return 0;
        std::istringstream fields(text.substr(end + 2));
        std::string field;
        unsigned long long user = 0;
        unsigned long long system = 0;
        // State is the first field here, utime the 12th and stime the 13th.
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i == 12)
                user = std::stoull(field);
            else if (i == 13)
                system = std::stoull(field);
        }
        return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    // The largest resident set so far, in MiB.
    double PeakMegabytes() const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("VmHWM:"))
                return std::atof(line.c_str() + 6) / 1024.0;
        return 0;
    }

    std::string host;
    std::string token;
    int port = 0;

private:
    pid_t pid_ = -1;
    int stop_ = -1;
};

// The median, 95th percentile and longest of the times.
struct Figures {
    double median = 0;
    double p95 = 0;
    double longest = 0;
};

Figures Summarize(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    auto at = [&](double fraction) {
        return times[std::min(times.size() - 1, static_cast<std::size_t>(fraction * times.size()))];
    };
    return times.empty() ? Figures() : Figures{at(0.5), at(0.95), times.back()};
}

void Measure(rlim_t limit, const std::string& kind, int clients, int calls)
{
    ServerProcess server(limit);
    if (server.port == 0) {
        std::fprintf(stderr, "vw-server-flood-bench: the server cannot listen\n");
        return;
    }
    std::vector<double> callTimes;
    std::vector<double> fileTimes;
    int unansweredCalls = 0;
    int unansweredFiles = 0;
    auto record = [](double milliseconds, std::vector<double>& times, int& unanswered) {
        if (milliseconds < 0)
            ++unanswered;
        else
            times.push_back(milliseconds);
    };
    int reconnects = 0;
    // The server's processor time while the calls are made, and the
    // connections the crowd made meanwhile.
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int crowdConnections = 0;
    {
        Flood flood(server.port, server.host, kind, clients);
        std::this_thread::sleep_for(clients == 0 ? std::chrono::seconds(0) : kFloodSettle);
        const double cpuBefore = server.CpuSeconds();
        const int connectionsBefore = flood.Reconnects();
        const auto callsBegan = Clock::now();
        for (int i = 0; i < calls; ++i) {
            record(TimedCall(server.port, server.host, server.token), callTimes, unansweredCalls);
            std::this_thread::sleep_for(kPauseBetweenCalls);
            record(TimedPageFile(server.port, server.host), fileTimes, unansweredFiles);
            std::this_thread::sleep_for(kPauseBetweenCalls);
        }
        cpuSeconds = server.CpuSeconds() - cpuBefore;
        wallSeconds = std::chrono::duration<double>(Clock::now() - callsBegan).count();
        reconnects = flood.Reconnects();
        crowdConnections = reconnects - connectionsBefore;
    }
    const Figures call = Summarize(callTimes);
    const Figures file = Summarize(fileTimes);
    const std::string perConnection =
        crowdConnections > 0 ? std::to_string(static_cast<long long>(cpuSeconds * 1e6 / crowdConnections)) : "-";
    std::printf("%-10s %6s %8d %6d | %8.1f %8.1f %8.1f %6d | %8.1f %8.1f %8.1f %6d | %10d %8.1f | %7.2f %6.1f %8s\n",
                kind.c_str(), limit == 0 ? "hard" : std::to_string(limit).c_str(), clients, calls, call.median,
                call.p95, call.longest, unansweredCalls, file.median, file.p95, file.longest, unansweredFiles,
                reconnects, server.PeakMegabytes(), cpuSeconds, wallSeconds, perConnection.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    int calls = 50;
    rlim_t limit = 0;
    std::vector<std::string> kinds;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-calls" && i + 1 < argc) {
            calls = std::atoi(argv[++i]);
        } else if (argument == "-limit" && i + 1 < argc) {
            limit = static_cast<rlim_t>(std::atol(argv[++i]));
        } else if (argument == "-kinds" && i + 1 < argc) {
            std::istringstream list(argv[++i]);
            for (std::string kind; std::getline(list, kind, ',');)
                kinds.push_back(kind);
        } else {
            counts.push_back(std::atoi(argv[i]));
        }
    }
    for (const std::string& kind : kinds) {
        if (kind != "trickle" && kind != "idle" && kind != "requests" && kind != "pipelined" && kind != "bodies" &&
            kind != "begun" && kind != "refused") {
            std::fprintf(stderr, "vw-server-flood-bench: unknown kind of client: %s\n", kind.c_str());
            return 2;
        }
    }
    if (kinds.empty())
        kinds = {"trickle", "idle", "requests", "pipelined", "bodies", "begun", "refused"};
    if (counts.empty())
        counts = {0, 100, 1000};

    // The clients' own sockets, a thousand and more.
    SetDescriptorLimit(0);

    std::printf("Calls with the token and the page's scripts beside clients without it (ms to the answer; the "
                "server's peak memory, and its processor time while the calls were made: in all and per "
                "connection of the crowd's)\n");
    std::printf("%-10s %6s %8s %6s | %8s %8s %8s %6s | %8s %8s %8s %6s | %10s %8s | %7s %6s %8s\n", "", "", "", "",
                "calls", "", "", "", "scripts", "", "", "", "", "", "server", "", "");
    std::printf("%-10s %6s %8s %6s | %8s %8s %8s %6s | %8s %8s %8s %6s | %10s %8s | %7s %6s %8s\n", "kind", "limit",
                "clients", "each", "median", "95th", "longest", "lost", "median", "95th", "longest", "lost",
                "reconnects", "peak MiB", "CPU s", "in s", "us/conn");
    for (const std::string& kind : kinds)
        for (int clients : counts)
            Measure(limit, kind, clients, calls);
    return 0;
}
