// Measures the command line's longest listing, `ctrl all show config detail`,
// on generated machines of 1,000 and 8,000 drives (or the drive counts
// given), each in a child process of its own: it prints the wall and CPU
// time of the command (the reenumeration of every controller included), the
// size of its output and the CPU time per drive, which should stay about the
// same from one size to the next. The devices' command pauses pass on a fake
// clock, so the figures are the library's own work.
#include "app/cli/engine/CliBridge.h"
#include "app/cli/engine/CliExecutor.h"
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
    std::printf("%-12s wall %7.2f s  cpu %7.2f s  output %9zu bytes  cpu per drive %7.3f ms\n", name.c_str(), wall,
                cpu, output.GetLength(), cpu * 1000.0 / drives);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const int drives = std::atoi(argv[i]);
        if (drives < Bench::kDrivesPerAdapter || drives % Bench::kDrivesPerAdapter != 0) {
            std::fprintf(stderr, "usage: %s [drives ...] (each a multiple of %d)\n", argv[0], Bench::kDrivesPerAdapter);
            return 2;
        }
        sizes.push_back(drives);
    }
    if (sizes.empty())
        sizes = {1000, 8000};
    std::printf("\"%s\"; device command pauses pass on a fake clock.\n", kCommand);
    return Bench::MeasureEachInAChild(sizes, MeasureOne);
}
