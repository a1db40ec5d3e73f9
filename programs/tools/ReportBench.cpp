// Measures the zipped diagnostic report: on the default machine and on a
// generated machine of 1,000 drives (or the drive counts given), each in a
// child process of its own so that the peak memory is its own, it times the
// start-up (discovery and the report library's copy of the tree), the
// report run until its texts are being rendered, the rendering and packing,
// and the writing of the archive, then prints the peak memory and the
// archive's size.
#include "app/reports/ReportGenerator.h"
#include "app/startup/LibraryStartup.h"
#include "common/Clock.h"
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/DeviceFactory.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"
#include "programs/tools/BenchMachines.h"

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
    Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    VWDRPL::Initialize(true, nullptr);
    VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport);
    const Clock::time_point started = Clock::now();

    if (!VWDRPL::BeginKDXReport(true, [] {})) {
        std::fprintf(stderr, "%s: the report run was refused\n", name.c_str());
        return 1;
    }
    Clock::time_point formatting = Clock::time_point();
    VWDRPL::ReportStatus status;
    for (;;) {
        status = VWDRPL::GetReportStatus();
        if (status.state == VWDRPL::kReportFormatting && formatting == Clock::time_point())
            formatting = Clock::now();
        if (status.state == VWDRPL::kReportDone || status.state == VWDRPL::kReportCancelled)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Clock::time_point done = Clock::now();
    if (formatting == Clock::time_point())
        formatting = done;
    if (status.state != VWDRPL::kReportDone) {
        std::fprintf(stderr, "%s: the report run did not complete\n", name.c_str());
        return 1;
    }
    Common::OutputStreamToBuffer archive;
    VWDRPL::WriteReportZip(archive);
    const Clock::time_point written = Clock::now();

    std::printf("%-16s start-up %7.2f s  report %7.2f s  render and pack %7.2f s  write %6.3f s  total %7.2f s  "
                "peak %7.1f MiB  archive %9zu bytes\n",
                name.c_str(), Seconds(start, started), Seconds(started, formatting), Seconds(formatting, done),
                Seconds(done, written), Seconds(start, written), static_cast<double>(Bench::PeakKilobytes()) / 1024.0,
                archive.GetLength());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes = {0};
    for (int i = 1; i < argc; ++i) {
        const int drives = std::atoi(argv[i]);
        if (drives < Bench::kDrivesPerAdapter || drives % Bench::kDrivesPerAdapter != 0) {
            std::fprintf(stderr, "usage: %s [drives ...] (each a multiple of %d)\n", argv[0], Bench::kDrivesPerAdapter);
            return 2;
        }
        sizes.push_back(drives);
    }
    if (sizes.size() == 1)
        sizes.push_back(1000);
    return Bench::MeasureEachInAChild(sizes, MeasureOne);
}
