// Measures how long the console's RPC takes to answer very long command
// lines on the default machine: the whole BeginCLICommand request as the
// server dispatches it (parameter decoding, the turn on the executor, the
// JSON answer), with the application's lock held all the while, so every
// other request waits as long. Lines of 100,000 words and of 8 MiB (the
// request limit), each in three shapes: distinct parameter words, one word
// repeated, and target words before the command word; then one word of 1,
// 4 and 8 MiB, which the syntax error echoes and wraps. Prints the wall
// time and CPU time of each (on a busy machine the CPU time is the one to
// compare). Then the long lines once more as the console sends them, posted
// to the loopback server with the token, each with a `version` posted by a
// second client while the long line is worked: the time to each whole
// answer.
//
//   vw-cli-bench [-answers FOLDER] [-long] [-max BYTES] [-shape NAME] [words ...]
//
// -answers writes each long line's answer to a file of that folder, to
// compare builds with cmp; -long measures the long lines alone, -max only
// those up to that length and -shape only those of one shape ("one-long-word",
// "distinct-parameters", ...), for a profiler or an instruction count; the
// words are extra word counts to measure.
#include "app/cli/engine/CliStartupHooks.h"
#include "app/client/AccessToken.h"
#include "app/client/ApplicationDispatch.h"
#include "app/client/ApplicationRequests.h"
#include "app/client/ClientInterface.h"
#include "app/client/HttpMessages.h"
#include "app/client/Server.h"
#include "app/webui/OperationLayer.h"
#include "common/Clock.h"
#include "platform/Machine.h"
#include "platform/Sockets.h"
#include "platform/sim/SimulatedMachine.h"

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

constexpr std::size_t kRequestLimitBytes = 8u << 20;

// Where the words go in the line.
enum class Shape {
    DistinctParameters,
    RepeatedParameter,
    TargetWords,
    LongWord
};

const char* ShapeName(Shape shape)
{
    switch (shape) {
    case Shape::DistinctParameters:
        return "distinct parameters";
    case Shape::RepeatedParameter:
        return "one repeated parameter";
    case Shape::LongWord:
        return "one long word";
    default:
        return "target words";
    }
}

// The line's words, up to `words` of them or until the encoded request
// would pass `bytes`.
std::string MakeLine(Shape shape, std::size_t words, std::size_t bytes)
{
    std::string line = "ctrl slot=1";
    if (shape != Shape::TargetWords)
        line += " show";
    // Each word is encoded as "%20" plus the word.
    std::size_t encoded = 3 * line.size();
    if (shape == Shape::LongWord) {
        line += ' ';
        line.append(std::min(words, bytes - 64 - encoded - 3), 'a');
        return line;
    }
    for (std::size_t i = 0; i < words; ++i) {
        // Appended, not "w" + ...: gcc 12 warns of an overlap in the
        // inlined operator+ on a temporary (-Wrestrict), where there is none.
        const std::string word =
            shape == Shape::RepeatedParameter ? "detail" : std::string("w").append(std::to_string(i));
        if (encoded + 3 + word.size() > bytes - 64)
            break;
        line += " " + word;
        encoded += 3 + word.size();
    }
    if (shape == Shape::TargetWords)
        line += " show";
    return line;
}

// As the page's encodeURIComponent sends it: blanks and "=" as codes.
std::string Encoded(const std::string& line)
{
    std::string text;
    text.reserve(line.size() * 2);
    for (const char c : line) {
        if (c == ' ')
            text += "%20";
        else if (c == '=')
            text += "%3D";
        else
            text += c;
    }
    return text;
}

std::size_t CountWords(const std::string& line)
{
    std::size_t words = 1;
    for (const char c : line)
        words += c == ' ' ? 1 : 0;
    return words;
}

// User and system time of every thread so far: the turn runs on the
// executor's thread.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing Measure(const std::string& line, std::string& answer)
{
    VWDCLIENT_PRIVATE::HttpRequest request;
    request.method = "POST";
    request.target = "/BeginCLICommand.json";
    VWDCLIENT_PRIVATE::HTTPOutputAcceptor output;
    const std::string parameters = "PV0=" + Encoded(line);
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    VWDCLIENT_PRIVATE::DispatchApplicationRequest(request, "/BeginCLICommand.json", "", parameters, output);
    const Clock::time_point end = Clock::now();
    answer = output.Text();
    return {std::chrono::duration<double>(end - start).count(), CpuSeconds() - cpuStart};
}

void PrintRow(Shape shape, const std::string& line, const Timing& timing)
{
    std::printf("%-24s %10zu %10zu %10.3f %10.3f\n", ShapeName(shape), CountWords(line), line.size(), timing.wall,
                timing.cpu);
    std::fflush(stdout);
}

// The shape's name as one word: "one-long-word".
std::string ShapeWord(Shape shape)
{
    std::string name = ShapeName(shape);
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

// Keeps an answer for cmp, named after the line's shape and length.
void KeepAnswer(const std::string& folder, Shape shape, const std::string& line, const std::string& answer,
                const char* suffix = "")
{
    if (folder.empty())
        return;
    const std::string name = ShapeWord(shape);
    std::ofstream(std::filesystem::path(folder) / (name + "-" + std::to_string(line.size()) + suffix + ".json"),
                  std::ios::binary)
        << answer;
}

// The console's calls as the browser posts them to the loopback server:
// the form body, the token and the window in headers.
class LoopbackConsole {
public:
    explicit LoopbackConsole(const std::string& address)
        : host_(address), port_(std::atoi(address.substr(address.find(':') + 1).c_str())),
          token_(VWDCLIENT_PRIVATE::GetAccessTokenText())
    {}

    // Seconds from the connect to the whole answer, the answer's body in
    // `answer`; negative when the server closed before a whole answer.
    double Post(const std::string& line, std::string& answer) const
    {
        const std::string body = "PN0=&PV0=" + Encoded(line);
        const std::string head = "POST /BeginCLICommand.json HTTP/1.1\r\nHost: " + host_ + "\r\nX-VW-Token: " + token_ +
                                 "\r\nX-VW-Window: vw-bench\r\nContent-Type: application/x-www-form-urlencoded"
                                 "\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n";
        const Clock::time_point start = Clock::now();
        win::SOCKET s = Connect();
        if (s == win::INVALID_SOCKET)
            return -1;
        const bool whole = SendAll(s, head) && SendAll(s, body) && ReadAnswer(s, answer);
        win::closesocket(s);
        return whole ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
    }

private:
    win::SOCKET Connect() const
    {
        win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
        win::sockaddr_in address{};
        address.sin_family = win::AF_INET;
        address.sin_port = win::htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
        if (s != win::INVALID_SOCKET &&
            win::connect(s, reinterpret_cast<win::sockaddr*>(&address), sizeof address) != 0) {
            win::closesocket(s);
            return win::INVALID_SOCKET;
        }
        return s;
    }
    static bool SendAll(win::SOCKET s, const std::string& bytes)
    {
        for (std::size_t at = 0; at < bytes.size();) {
            const int sent = win::send(s, bytes.data() + at,
                                       static_cast<int>(std::min<std::size_t>(bytes.size() - at, 1u << 20)), 0);
            if (sent <= 0)
                return false;
            at += static_cast<std::size_t>(sent);
        }
        return true;
    }
    // The head, then as many bytes as its Content-Length says, received
    // straight into the answer: the client's own copies would count in the
    // time.
    static bool ReadAnswer(win::SOCKET s, std::string& answer)
    {
        std::string head;
        std::vector<char> chunk(1u << 16);
        std::size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos) {
            const int got = win::recv(s, chunk.data(), static_cast<int>(chunk.size()), 0);
            if (got <= 0)
                return false;
            head.append(chunk.data(), static_cast<std::size_t>(got));
            headEnd = head.find("\r\n\r\n");
        }
        const std::size_t at = head.find("Content-Length: ");
        if (at == std::string::npos || at > headEnd || !head.starts_with("HTTP/1.1 200"))
            return false;
        const std::size_t length = std::stoul(head.substr(at + 16, 20));
        answer.assign(head, headEnd + 4, length);
        std::size_t filled = answer.size();
        answer.resize(length);
        while (filled < length) {
            const int got = win::recv(s, answer.data() + filled,
                                      static_cast<int>(std::min<std::size_t>(length - filled, 1u << 20)), 0);
            if (got <= 0)
                return false;
            filled += static_cast<std::size_t>(got);
        }
        return true;
    }

    std::string host_;
    int port_;
    std::string token_;
};

// Raised when the server hands a long line to the application, under the
// application's lock: from then on every other call waits for it.
std::atomic<bool> longLineWorked{false};

int DispatchNotingLongLines(VWDCLIENT_PRIVATE::HttpRequest& request, const std::string& path,
                            const std::string& headerParameters, const std::string& parameters,
                            VWDCLIENT_PRIVATE::HTTPOutputAcceptor& output)
{
    if (parameters.size() > (1u << 16))
        longLineWorked = true;
    return VWDCLIENT_PRIVATE::DispatchApplicationRequest(request, path, headerParameters, parameters, output);
}

// The long line posted by one client and, once the server works on it,
// `version` by another: the time to each whole answer (the version's from
// its own connect).
void PostBeside(const LoopbackConsole& console, Shape shape, const std::string& line, std::string& answer)
{
    longLineWorked = false;
    std::atomic<bool> lineAnswered{false};
    double lineSeconds = -1;
    std::thread longLine([&] {
        lineSeconds = console.Post(line, answer);
        lineAnswered = true;
    });
    // A line the server refused never reaches the application.
    while (!longLineWorked && !lineAnswered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string versionAnswer;
    const double versionSeconds = console.Post("version", versionAnswer);
    longLine.join();
    std::printf("%-24s %10zu %10zu %10.3f %10.3f\n", ShapeName(shape), CountWords(line), line.size(), lineSeconds,
                versionSeconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes = {100000};
    std::string answerFolder;
    bool longLinesOnly = false;
    std::size_t maxBytes = kRequestLimitBytes;
    std::string onlyShape;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-answers" && i + 1 < argc) {
            answerFolder = argv[++i];
            continue;
        }
        if (argument == "-long") {
            longLinesOnly = true;
            continue;
        }
        if (argument == "-shape" && i + 1 < argc) {
            onlyShape = argv[++i];
            continue;
        }
        if (argument == "-max" && i + 1 < argc) {
            maxBytes = static_cast<std::size_t>(std::atol(argv[++i]));
            continue;
        }
        const long words = std::atol(argv[i]);
        if (words <= 0) {
            std::fprintf(stderr, "usage: %s [-answers FOLDER] [-long] [-max BYTES] [-shape NAME] [words ...]\n",
                         argv[0]);
            return 2;
        }
        sizes.push_back(static_cast<std::size_t>(words));
    }
    // A fresh state folder: the default machine as shipped.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vw-cli-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "state");
    std::filesystem::create_directories(folder / "web");
    ::setenv("VW_STATE_DIR", (folder / "state").c_str(), 1);
    ::setenv("VW_LOCK_DIR", folder.c_str(), 1);
    ::setenv("VW_CONFIG_DIR", folder.c_str(), 1);
    Sim::InstallAsDefaultMachine();
    win::GetMachine();
    if (!Sim::LastOpenError().empty())
        return 1;
    // Pauses of the device commands are the devices' time, not ours.
    Common::FakeClock clock;
    Common::ScopedClock useFakeClock(clock);
    VWDOPL::InstallStartupHooks();
    VWDCML::InstallCliExecutorHooks();
    VWDCLIENT::Initialize("arvo", (folder / "web").c_str(), "", false, "en", "", false);

    std::string answer;
    Measure("version", answer);
    std::printf("%-24s %10s %10s %10s %10s\n", "line", "words", "bytes", "wall s", "cpu s");
    for (const std::size_t words : longLinesOnly ? std::vector<std::size_t>() : sizes) {
        for (const Shape shape : {Shape::DistinctParameters, Shape::RepeatedParameter, Shape::TargetWords}) {
            const std::string line = MakeLine(shape, words, kRequestLimitBytes);
            PrintRow(shape, line, Measure(line, answer));
        }
    }
    // The long lines, each with its shape.
    std::vector<std::pair<Shape, std::string>> longLines;
    const auto wanted = [&](Shape shape, std::size_t bytes) {
        return bytes <= maxBytes && (onlyShape.empty() || onlyShape == ShapeWord(shape));
    };
    for (const std::size_t bytes : {std::size_t(1) << 20, std::size_t(4) << 20, kRequestLimitBytes}) {
        if (wanted(Shape::LongWord, bytes))
            longLines.emplace_back(Shape::LongWord, MakeLine(Shape::LongWord, bytes, kRequestLimitBytes));
    }
    for (const Shape shape : {Shape::DistinctParameters, Shape::RepeatedParameter, Shape::TargetWords}) {
        if (wanted(shape, kRequestLimitBytes))
            longLines.emplace_back(shape, MakeLine(shape, kRequestLimitBytes, kRequestLimitBytes));
    }
    std::printf("one word, then 8 MiB requests:\n");
    for (const auto& [shape, line] : longLines) {
        PrintRow(shape, line, Measure(line, answer));
        KeepAnswer(answerFolder, shape, line, answer);
    }
    {
        VWDCLIENT::Server server(0, "", "arvo");
        char address[64];
        if (!server.Listen(address, sizeof address)) {
            std::fprintf(stderr, "vw-cli-bench: the loopback server cannot listen\n");
        } else {
            const LoopbackConsole console(address);
            VWDCLIENT_PRIVATE::SetApplicationDispatcher(DispatchNotingLongLines);
            std::printf("over the loopback server, with a `version` beside:\n");
            std::printf("%-24s %10s %10s %10s %10s\n", "line", "words", "bytes", "line s", "version s");
            for (const auto& [shape, line] : longLines) {
                PostBeside(console, shape, line, answer);
                KeepAnswer(answerFolder, shape, line, answer, "-http");
            }
            VWDCLIENT_PRIVATE::SetApplicationDispatcher(nullptr);
        }
        server.Shutdown();
    }
    VWDCLIENT::Uninitialize();
    std::filesystem::remove_all(folder);
    return 0;
}
