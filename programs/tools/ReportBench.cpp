// Measures the zipped diagnostic report: on the default machine and on a
// generated machine of 1,000 drives (or the drive counts given), each in a
// child process of its own so that the peak memory is its own, it times the
// start-up (discovery and the report library's copy of the tree), the
// report run until its texts are being rendered, the rendering and packing,
// and the writing of the archive (wall and CPU time of each), then prints the
// peak memory and the archive's size. The commands' pauses (the one before
// each SMP DISCOVER among them) pass on a fake clock: the figures are the
// library's own work, not the devices' time.
//
//   vw-report-bench [--save-archives folder] [drives ...]
//
// With --save-archives each archive is also written to the folder, as
// report-default.zip and report-<drives>.zip, for comparing two builds.
#include "app/reports/ReportGenerator.h"
#include "app/startup/LibraryStartup.h"
#include "common/Clock.h"
#include "common/OutputStreamToBuffer.h"
#include "common/OutputStreamToFile.h"
#include "devicemodel/core/DeviceFactory.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"
#include "programs/tools/BenchMachines.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// User and system time of every thread of the process so far: the report
// runs on a thread of its own.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Where the archives are saved; empty: nowhere. Set before the children are
// forked.
std::string archiveFolder;

// One machine, in this process; 0 drives stands for the default machine.
int MeasureOne(int drives)
{
    std::string error;
    std::unique_ptr<Sim::SimulatedMachine> machine =
        drives == 0 ? Sim::SimulatedMachine::OpenFile(Sim::DefaultMachinePath(), "", error)
                    : Sim::SimulatedMachine::Open(Bench::MachineDescription(drives), "", error);
    const std::string name = drives == 0 ? "default machine" : std::to_string(drives) + " drives";
    if (!machine) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    // Pauses of the device commands are the devices' time, not ours.
    Common::FakeClock clock;
    Common::ScopedClock useFakeClock(clock);
    win::ScopedMachine current(*machine);
    VWDCOMMON::EnableDiscoveryOperations();

    const Clock::time_point start = Clock::now();
    const double cpuStart = CpuSeconds();
    Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    VWDRPL::Initialize(true, nullptr);
    VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport);
    const Clock::time_point started = Clock::now();
    const double cpuStarted = CpuSeconds();
    const long peakStarted = Bench::PeakKilobytes();

    if (!VWDRPL::BeginKDXReport(true, [] {})) {
        std::fprintf(stderr, "%s: the report run was refused\n", name.c_str());
        return 1;
    }
    Clock::time_point formatting = Clock::time_point();
    double cpuFormatting = 0;
    long peakFormatting = 0;
    VWDRPL::ReportStatus status;
    for (;;) {
        status = VWDRPL::GetReportStatus();
        if (status.state == VWDRPL::kReportFormatting && formatting == Clock::time_point()) {
            formatting = Clock::now();
            cpuFormatting = CpuSeconds();
            peakFormatting = Bench::PeakKilobytes();
        }
        if (status.state == VWDRPL::kReportDone || status.state == VWDRPL::kReportCancelled)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const Clock::time_point done = Clock::now();
    const double cpuDone = CpuSeconds();
    if (formatting == Clock::time_point()) {
        formatting = done;
        cpuFormatting = cpuDone;
    }
    if (status.state != VWDRPL::kReportDone) {
        std::fprintf(stderr, "%s: the report run did not complete\n", name.c_str());
        return 1;
    }
    Common::OutputStreamToBuffer archive;
    VWDRPL::WriteReportZip(archive);
    const Clock::time_point written = Clock::now();
    const double cpuWritten = CpuSeconds();

    std::printf("%-16s wall: start-up %6.2f s  report %6.2f s  render and pack %6.2f s  write %6.3f s  total %6.2f s\n"
                "%-16s cpu:  start-up %6.2f s  report %6.2f s  render and pack %6.2f s  write %6.3f s  total %6.2f s"
                "  peak %6.1f MiB (%6.1f after start-up, %6.1f before rendering)  archive %9zu bytes\n",
                name.c_str(), Seconds(start, started), Seconds(started, formatting), Seconds(formatting, done),
                Seconds(done, written), Seconds(start, written), "", cpuStarted - cpuStart, cpuFormatting - cpuStarted,
                cpuDone - cpuFormatting, cpuWritten - cpuDone, cpuWritten - cpuStart,
                static_cast<double>(Bench::PeakKilobytes()) / 1024.0, static_cast<double>(peakStarted) / 1024.0,
                static_cast<double>(peakFormatting) / 1024.0, archive.GetLength());
    std::fflush(stdout);
    if (!archiveFolder.empty()) {
        const std::string path =
            archiveFolder + "/report-" + (drives == 0 ? std::string("default") : std::to_string(drives)) + ".zip";
        Common::OutputStreamToFile file(path, false);
        const std::string& bytes = archive.GetText();
        file.Write(bytes.data(), bytes.size());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes = {0};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--save-archives" && i + 1 < argc) {
            archiveFolder = argv[++i];
            continue;
        }
        const int drives = std::atoi(argv[i]);
        if (drives < Bench::kDrivesPerAdapter || drives % Bench::kDrivesPerAdapter != 0) {
            std::fprintf(stderr, "usage: %s [--save-archives folder] [drives ...] (each a multiple of %d)\n", argv[0],
                         Bench::kDrivesPerAdapter);
            return 2;
        }
        sizes.push_back(drives);
    }
    if (sizes.size() == 1)
        sizes.push_back(1000);
    std::printf("Device command pauses, the 50 ms before each SMP DISCOVER among them, pass on a fake clock: on the "
                "real clock they add their own wall time.\n");
    return Bench::MeasureEachInAChild(sizes, MeasureOne);
}
