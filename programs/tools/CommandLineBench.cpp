// Measures how long the console's RPC takes to answer very long command
// lines on the default machine: the whole BeginCLICommand request as the
// server dispatches it (parameter decoding, the turn on the executor, the
// JSON answer), with the application's lock held all the while, so every
// other request waits as long. Lines of 100,000 words and of 8 MiB (the
// request limit), each in three shapes: distinct parameter words, one word
// repeated, and target words before the command word; then one word of 1,
// 4 and 8 MiB, which the syntax error echoes and wraps. Prints the wall
// time and CPU time of each (on a busy machine the CPU time is the one to
// compare).
//
//   vw-cli-bench [words ...]   (extra word counts to measure)
#include "app/cli/engine/CliStartupHooks.h"
#include "app/client/ApplicationRequests.h"
#include "app/client/ClientInterface.h"
#include "app/client/HttpMessages.h"
#include "app/webui/OperationLayer.h"
#include "common/Clock.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kRequestLimitBytes = 8u << 20;

// Where the words go in the line.
enum class Shape { DistinctParameters, RepeatedParameter, TargetWords, LongWord };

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

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes = {100000};
    for (int i = 1; i < argc; ++i) {
        const long words = std::atol(argv[i]);
        if (words <= 0) {
            std::fprintf(stderr, "usage: %s [words ...]\n", argv[0]);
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
    for (const std::size_t words : sizes) {
        for (const Shape shape : {Shape::DistinctParameters, Shape::RepeatedParameter, Shape::TargetWords}) {
            const std::string line = MakeLine(shape, words, kRequestLimitBytes);
            PrintRow(shape, line, Measure(line, answer));
        }
    }
    std::printf("one word:\n");
    for (const std::size_t bytes : {std::size_t(1) << 20, std::size_t(4) << 20, kRequestLimitBytes}) {
        const std::string line = MakeLine(Shape::LongWord, bytes, kRequestLimitBytes);
        PrintRow(Shape::LongWord, line, Measure(line, answer));
    }
    std::printf("8 MiB request:\n");
    for (const Shape shape : {Shape::DistinctParameters, Shape::RepeatedParameter, Shape::TargetWords}) {
        const std::string line = MakeLine(shape, kRequestLimitBytes, kRequestLimitBytes);
        PrintRow(shape, line, Measure(line, answer));
    }
    VWDCLIENT::Uninitialize();
    std::filesystem::remove_all(folder);
    return 0;
}
