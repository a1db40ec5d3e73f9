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
//   wrongtoken each posts a call with a wrong token, no body and
//             "Connection: keep-alive", is refused by its head and reads
//             until the server's close
// and every client connects again when the server closes it. For 0, 100 and
// 1,000 such clients (or the counts given), it sends a number of calls with
// the token and as many requests for a script of the page as a browser makes
// them (without the token, which a page's own files cannot carry), each on
// a new connection, and prints for both the median, 95th percentile and
// longest time to the whole answer and how many got none within 15 s, then
// the server's peak resident memory, the processor time it used while the
// calls were made (and how long that was) and that time per connection of
// the crowd's. With -owner, the owner's page works meanwhile as a browser's
// would: on one kept-open connection it calls StartApplication and then
// ValidateSession, again and again; three more call GetVariables back to
// back, and six threads call it on new connections every 20 ms. For the
// calls of the first connection it prints the median, 95th percentile and
// longest time, how many got no answer, how many of those the server
// carried out all the same, and how often the connection was found closed
// before a call.
//
//   vw-server-flood-bench [-calls N] [-limit N] [-kinds k,k...] [-owner] [clients...]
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
#include <mutex>
#include <optional>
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
// The owner's page beside the crowd.
constexpr int kOwnersKeptOpen = 3;
constexpr int kOwnersCallers = 6;
constexpr auto kOwnersCallPause = std::chrono::milliseconds(20);
// The calls of the owner's kept-open connection that change the session,
// counted where the server carries them out.
constexpr const char* kOwnersCalls[] = {"/StartApplication.json", "/ValidateSession.json"};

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

// The length of the answer at the start of `received` (its head, and the
// body its Content-Length gives); 0 while it is not whole.
std::size_t WholeAnswerLength(const std::string& received)
{
    const auto end = received.find("\r\n\r\n");
    if (end == std::string::npos)
        return 0;
    const auto at = received.find("Content-Length: ");
    const std::size_t length = at != std::string::npos && at < end ? std::stoul(received.substr(at + 16)) : 0;
    return received.size() < end + 4 + length ? 0 : end + 4 + length;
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
        for (std::size_t length; (length = WholeAnswerLength(received)) != 0; ++whole)
            received.erase(0, length);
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
            client = [this] { SendRefusedHeads("POST /arvo.htm HTTP/1.1\r\nHost: " + host_ +
                                               "\r\nContent-Length: 64\r\n\r\n"); };
        else if (kind == "wrongtoken")
            client = [this] {
                SendRefusedHeads("POST /GetVariables.json HTTP/1.1\r\nHost: " + host_ + "\r\nX-VW-Token: " +
                                 std::string(64, 'e') +
                                 "\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n");
            };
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
    void SendRefusedHeads(const std::string& head)
    {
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

// A kept-open connection of the owner's page, as a browser keeps one: each
// call goes on it while it stands, and on a new one once the server has
// closed it.
class KeptOpenConnection {
public:
    explicit KeptOpenConnection(int port) : port_(port) {}
    ~KeptOpenConnection() { Close(); }
    KeptOpenConnection(const KeptOpenConnection&) = delete;
    KeptOpenConnection& operator=(const KeptOpenConnection&) = delete;

    // Milliseconds from the send to the whole answer; negative when none
    // came (the server closed the connection, or the time passed).
    double Call(const std::string& request)
    {
        // Between answers, anything to read is the server's close: the
        // call goes on a new connection, as a browser's would.
        win::WSAPOLLFD entry{socket_, win::POLLIN, 0};
        if (socket_ != win::INVALID_SOCKET && win::WSAPoll(&entry, 1, 0) != 0) {
            Close();
            ++closedBeforeACall_;
        }
        if (socket_ == win::INVALID_SOCKET)
            socket_ = Connect(port_);
        const auto start = Clock::now();
        if (socket_ == win::INVALID_SOCKET || !SendAll(socket_, request.data(), request.size())) {
            Close();
            return -1;
        }
        const auto deadline = start + std::chrono::milliseconds(kCallTimeoutMilliseconds);
        std::string received;
        std::size_t length = 0;
        while ((length = WholeAnswerLength(received)) == 0) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            entry = {socket_, win::POLLIN, 0};
            char chunk[4096];
            int got = 0;
            if (left <= 0 || win::WSAPoll(&entry, 1, left) <= 0 ||
                (got = win::recv(socket_, chunk, sizeof chunk, 0)) <= 0) {
                Close();
                return -1;
            }
            received.append(chunk, static_cast<std::size_t>(got));
        }
        if (received.substr(0, length).find("Connection: keep-alive\r\n") == std::string::npos)
            Close();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    int ClosedBeforeACall() const { return closedBeforeACall_; }

private:
    void Close()
    {
        if (socket_ != win::INVALID_SOCKET)
            win::closesocket(socket_);
        socket_ = win::INVALID_SOCKET;
    }

    int port_;
    win::SOCKET socket_ = win::INVALID_SOCKET;
    int closedBeforeACall_ = 0;
};

// The owner's page at work beside the crowd, as a browser's: one kept-open
// connection calls StartApplication and then ValidateSession, again and
// again, and is timed; three more call GetVariables back to back, and six
// threads call it on new connections every 20 ms.
class OwnersPage {
public:
    OwnersPage(int port, const std::string& host, const std::string& token)
    {
        auto call = [&](const char* path, const std::string& body, bool keepAlive) {
            return std::string("POST ") + path + " HTTP/1.1\r\nHost: " + host + "\r\nX-VW-Token: " + token +
                   (keepAlive ? "\r\nConnection: keep-alive" : "") +
                   "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n\r\n" + body;
        };
        const std::string calls[] = {call(kOwnersCalls[0], "PN0=WN&PV0=bench-window", true),
                                     call(kOwnersCalls[1], "", true)};
        const std::string variables = call("/GetVariables.json", "", true);
        const std::string variablesOnce = call("/GetVariables.json", "", false);
        threads_.emplace_back([this, port, calls] {
            KeptOpenConnection connection(port);
            for (int i = 0; !stop_; ++i) {
                const double milliseconds = connection.Call(calls[i % 2]);
                std::lock_guard<std::mutex> lock(mutex_);
                ++sent_;
                if (milliseconds >= 0)
                    times_.push_back(milliseconds);
            }
            closedBeforeACall_ = connection.ClosedBeforeACall();
        });
        for (int i = 0; i < kOwnersKeptOpen; ++i)
            threads_.emplace_back([this, port, variables] {
                KeptOpenConnection connection(port);
                while (!stop_)
                    connection.Call(variables);
            });
        for (int i = 0; i < kOwnersCallers; ++i)
            threads_.emplace_back([this, port, variablesOnce] {
                while (!stop_) {
                    TimedRequest(port, variablesOnce, "}");
                    std::this_thread::sleep_for(kOwnersCallPause);
                }
            });
    }
    ~OwnersPage() { Stop(); }
    void Stop()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            if (thread.joinable())
                thread.join();
    }
    // The figures of the first connection's calls, once stopped.
    int Sent() const { return sent_; }
    const std::vector<double>& Times() const { return times_; }
    int ClosedBeforeACall() const { return closedBeforeACall_; }

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    int sent_ = 0;
    std::vector<double> times_;
    int closedBeforeACall_ = 0;
};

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
// it). It writes "port token" to `report`, and once `stop` closes and the
// server has ended, how many of kOwnersCalls it carried out.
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
    std::atomic<int> ownersCalls{0};
    VWDCLIENT_PRIVATE::SetApplicationDispatcher([&ownersCalls](VWDCLIENT_PRIVATE::HttpRequest&,
                                                               const std::string& path, const std::string&,
                                                               const std::string&,
                                                               VWDCLIENT_PRIVATE::HTTPOutputAcceptor& output) {
        if (std::find(std::begin(kOwnersCalls), std::end(kOwnersCalls), path) != std::end(kOwnersCalls))
            ++ownersCalls;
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
            char byte;
            while (::read(stop, &byte, 1) > 0) {
            }
        }
        // Every connection's thread has ended with it: the count is final.
        server.Shutdown();
        const std::string count = std::to_string(ownersCalls.load()) + "\n";
        [[maybe_unused]] ssize_t written = ::write(report, count.data(), count.size());
        ::close(report);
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
        report_ = report[0];
        std::istringstream fields(ReadLine());
        fields >> host >> token;
        if (!host.empty())
            port = std::atoi(host.substr(host.find(':') + 1).c_str());
    }
    ~ServerProcess() { Stop(); }
    // Ends the server; how many of kOwnersCalls it carried out, -1 when it
    // did not say.
    int Stop()
    {
        if (stop_ >= 0)
            ::close(stop_);
        stop_ = -1;
        const std::string count = report_ >= 0 ? ReadLine() : std::string();
        if (report_ >= 0)
            ::close(report_);
        report_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return count.empty() ? -1 : std::atoi(count.c_str());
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
    std::string ReadLine()
    {
        std::string line;
        char byte;
        while (::read(report_, &byte, 1) == 1 && byte != '\n')
            line += byte;
        return line;
    }

    pid_t pid_ = -1;
    int stop_ = -1;
    int report_ = -1;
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

void Measure(rlim_t limit, const std::string& kind, int clients, int calls, bool owner)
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
    int ownersSent = 0;
    std::vector<double> ownersTimes;
    int ownersFoundClosed = 0;
    {
        Flood flood(server.port, server.host, kind, clients);
        std::this_thread::sleep_for(clients == 0 ? std::chrono::seconds(0) : kFloodSettle);
        std::optional<OwnersPage> page;
        if (owner)
            page.emplace(server.port, server.host, server.token);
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
        if (page) {
            page->Stop();
            ownersSent = page->Sent();
            ownersTimes = page->Times();
            ownersFoundClosed = page->ClosedBeforeACall();
        }
    }
    const Figures call = Summarize(callTimes);
    const Figures file = Summarize(fileTimes);
    const std::string perConnection =
        crowdConnections > 0 ? std::to_string(static_cast<long long>(cpuSeconds * 1e6 / crowdConnections)) : "-";
    std::printf("%-10s %6s %8d %6d | %8.1f %8.1f %8.1f %6d | %8.1f %8.1f %8.1f %6d | %10d %8.1f | %7.2f %6.1f %8s",
                kind.c_str(), limit == 0 ? "hard" : std::to_string(limit).c_str(), clients, calls, call.median,
                call.p95, call.longest, unansweredCalls, file.median, file.p95, file.longest, unansweredFiles,
                reconnects, server.PeakMegabytes(), cpuSeconds, wallSeconds, perConnection.c_str());
    // Once the server has ended: the calls it carried out are all there
    // will be.
    const int ownersCarriedOut = server.Stop();
    if (owner) {
        const Figures kept = Summarize(ownersTimes);
        const int answered = static_cast<int>(ownersTimes.size());
        std::printf(" | %8d %8.1f %8.1f %8.1f %6d %6d %6d", ownersSent, kept.median, kept.p95, kept.longest,
                    ownersSent - answered, ownersCarriedOut - answered, ownersFoundClosed);
    }
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    int calls = 50;
    rlim_t limit = 0;
    bool owner = false;
    std::vector<std::string> kinds;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-calls" && i + 1 < argc) {
            calls = std::atoi(argv[++i]);
        } else if (argument == "-limit" && i + 1 < argc) {
            limit = static_cast<rlim_t>(std::atol(argv[++i]));
        } else if (argument == "-owner") {
            owner = true;
        } else if (argument == "-kinds" && i + 1 < argc) {
            std::istringstream list(argv[++i]);
            for (std::string kind; std::getline(list, kind, ',');)
                kinds.push_back(kind);
        } else {
            counts.push_back(std::atoi(argv[i]));
        }
    }
    const std::vector<std::string> allKinds = {"trickle", "idle",  "requests", "pipelined",
                                               "bodies",  "begun", "refused",  "wrongtoken"};
    for (const std::string& kind : kinds) {
        if (std::find(allKinds.begin(), allKinds.end(), kind) == allKinds.end()) {
            std::fprintf(stderr, "vw-server-flood-bench: unknown kind of client: %s\n", kind.c_str());
            return 2;
        }
    }
    if (kinds.empty())
        kinds = allKinds;
    if (counts.empty())
        counts = {0, 100, 1000};

    // The clients' own sockets, a thousand and more.
    SetDescriptorLimit(0);

    std::printf("Calls with the token and the page's scripts beside clients without it (ms to the answer; the "
                "server's peak memory, and its processor time while the calls were made: in all and per "
                "connection of the crowd's)\n");
    if (owner)
        std::printf("The owner's kept-open connection beside them: its calls, their times (ms), those that got no "
                    "answer, those of them the server carried out, and how often it was found closed before a "
                    "call\n");
    std::printf("%-10s %6s %8s %6s | %8s %8s %8s %6s | %8s %8s %8s %6s | %10s %8s | %7s %6s %8s", "", "", "", "",
                "calls", "", "", "", "scripts", "", "", "", "", "", "server", "", "");
    if (owner)
        std::printf(" | %-56s", "the owner's kept-open connection");
    std::printf("\n%-10s %6s %8s %6s | %8s %8s %8s %6s | %8s %8s %8s %6s | %10s %8s | %7s %6s %8s", "kind", "limit",
                "clients", "each", "median", "95th", "longest", "lost", "median", "95th", "longest", "lost",
                "reconnects", "peak MiB", "CPU s", "in s", "us/conn");
    if (owner)
        std::printf(" | %8s %8s %8s %8s %6s %6s %6s", "calls", "median", "95th", "longest", "lost", "done",
                    "closed");
    std::printf("\n");
    for (const std::string& kind : kinds)
        for (int clients : counts)
            Measure(limit, kind, clients, calls, owner);
    return 0;
}
