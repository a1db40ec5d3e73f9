// Measures the command line's longest listing, `ctrl all show config detail`,
// on generated machines of 1,000 and 8,000 drives (or the drive counts
// given), each in a child process of its own: it prints the wall and CPU
// time of the command (the reenumeration of every controller included), the
// size of its output and the CPU time per drive, which should stay about the
// same from one size to the next. The devices' command pauses pass on a fake
// clock, so the figures are the library's own work. Then the same output is
// answered as the console's RPC answers it (the BeginCLICommand request as
// the server dispatches it, the turn replaying the output, and the head the
// server sends before it): the CPU time of that answer,
// its share of the command's and answer's CPU together, and what it adds to
// the peak memory.
#include "app/cli/engine/CliBridge.h"
#include "app/cli/engine/CliExecutor.h"
#include "app/client/ApplicationRequests.h"
#include "app/client/HttpMessages.h"
#include "app/webui/CliConsoleHooks.h"
#include "app/webui/RpcMethodDispatcher.h"
#include "common/Clock.h"
#include "common/OutputStreamToBuffer.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"
#include "programs/tools/BenchMachines.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCommand = "ctrl all show config detail";

// User and system time of every thread of the process so far: the command
// runs on the executor's thread.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct AnswerCost {
    double cpu = 0;
    double addedPeakMiB = 0;
    std::size_t bytes = 0;
};

// The console's answer of a finished command's output, through the RPC as
// the server dispatches it; the turn only replays the output.
AnswerCost MeasureConsoleAnswer(const std::string& text)
{
    VWDCLIENT_PRIVATE::InstallRpcMethodDispatcher();
    VWDCLIENT_PRIVATE::CliConsoleHooks& hooks = VWDCLIENT_PRIVATE::GetCliConsoleHooks();
    hooks.canRunTurns = [] { return true; };
    hooks.beginCommand = [&text](const std::string&, Common::OutputStream* sink, int* result, std::string* prompt) {
        sink->Write(text.data(), text.size());
        *result = 0;
        prompt->clear();
        return 0;
    };
    VWDCLIENT_PRIVATE::HttpRequest request;
    request.method = "POST";
    request.target = "/BeginCLICommand.json";
    const long peakBefore = Bench::PeakKilobytes();
    const double cpuStart = CpuSeconds();
    std::size_t bytes = 0;
    {
        VWDCLIENT_PRIVATE::HTTPOutputAcceptor output;
        VWDCLIENT_PRIVATE::DispatchApplicationRequest(request, "/BeginCLICommand.json", "",
                                                      std::string("PV0=") + kCommand, output);
        output.Flush();
        // The server sends its head, then the body from where it lies, in
        // one gathered write: the body is not copied behind the head.
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(output.Text().size()) + "\r\n\r\n";
        bytes = output.Text().size();
    }
    const double cpu = CpuSeconds() - cpuStart;
    VWDCLIENT_PRIVATE::ResetCliConsoleHooks();
    return {cpu, static_cast<double>(Bench::PeakKilobytes() - peakBefore) / 1024.0, bytes};
}

int MeasureOne(int drives)
{
    const std::string name = std::to_string(drives) + " drives";
    // Controller locks and settings go to a folder of this run's own.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vw-listing-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("VW_LOCK_DIR", folder.c_str(), 1);
    ::setenv("VW_CONFIG_DIR", folder.c_str(), 1);

    std::string error;
    std::unique_ptr<Sim::SimulatedMachine> machine =
        Sim::SimulatedMachine::Open(Bench::MachineDescription(drives), "", error);
    if (!machine) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    Common::FakeClock clock;
    Common::ScopedClock useFakeClock(clock);
    win::ScopedMachine current(*machine);

    VWDCOMMON::SynchronousProcess* executor = VWDCML_PRIVATE::PrepareCliExecutor("arvo", false);
    if (executor == nullptr) {
        std::fprintf(stderr, "%s: the executor did not start\n", name.c_str());
        return 1;
    }
    VWDCOMMON::StartCliExecutorThread(*executor);
    VWDCOMMON::WaitForCliExecutorReady(*executor);

    Common::OutputStreamToBuffer output;
    int result = 0;
    std::string prompt;
    const Clock::time_point start = Clock::now();
    const double cpuStart = CpuSeconds();
    const int failed = VWDCML_PRIVATE::BeginCliCommand(kCommand, &output, &result, &prompt);
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    VWDCML_PRIVATE::StopCliExecutor();
    std::filesystem::remove_all(folder);
    if (failed != 0 || !prompt.empty()) {
        std::fprintf(stderr, "%s: the command failed:\n%s\n", name.c_str(), output.GetText().c_str());
        return 1;
    }
    const AnswerCost answer = MeasureConsoleAnswer(output.GetText());
    std::printf("%-12s wall %7.2f s  cpu %7.2f s  output %9zu bytes  cpu per drive %7.3f ms\n"
                "%-12s console answer %9zu bytes: cpu %6.3f s (%4.1f%% of command and answer)  adds %6.1f MiB to "
                "the peak\n",
                name.c_str(), wall, cpu, output.GetLength(), cpu * 1000.0 / drives, "", answer.bytes, answer.cpu,
                100.0 * answer.cpu / (cpu + answer.cpu), answer.addedPeakMiB);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    if (!Bench::DriveCountsFromArguments(argc, argv, {1000, 8000}, sizes))
        return 2;
    std::printf("\"%s\"; device command pauses pass on a fake clock.\n", kCommand);
    return Bench::MeasureEachInAChild(sizes, MeasureOne);
}
