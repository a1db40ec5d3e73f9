// Measures the discovery of generated simulated machines: for each drive
// count (1,000, 4,000 and 8,000 unless given as arguments) a machine of array
// controllers with 100 drives each, ten arrays of ten drives and one logical
// drive (an operating-system disk) per array, is discovered once: the device
// tree from the root, then, for every adapter, the OS layer's lists of its
// disks, of the devices behind it and of its logical drives. Each size
// runs in a child process of its own, so that the peak memory is its own.
// Prints wall time, CPU time, peak resident memory and the time per drive.
#include "app/startup/LibraryStartup.h"
#include "common/Clock.h"
#include "devicemodel/core/DeviceFactory.h"
#include "devicemodel/operations/discovery/AdapterLists.h"
#include "devicemodel/sysmod/AddressLists.h"
#include "devicemodel/sysmod/CommandEntryPoints.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"
#include "programs/tools/BenchMachines.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Bench::kDrivesPerAdapter;
using Bench::kDrivesPerArray;
using Bench::MachineDescription;
using Bench::PeakKilobytes;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::size_t CountDevices(const Core::DevicePtr& device)
{
    std::size_t count = 1;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        count += CountDevices(*it);
    return count;
}

// One size, in this process; non-zero when the machine cannot be made.
int MeasureOne(int drives)
{
    std::string error;
    std::unique_ptr<Sim::SimulatedMachine> machine = Sim::SimulatedMachine::Open(MachineDescription(drives), "", error);
    if (!machine) {
        std::fprintf(stderr, "%d drives: %s\n", drives, error.c_str());
        return 1;
    }
    // Pauses of the device commands are the devices' time, not ours.
    Common::FakeClock clock;
    Common::ScopedClock useFakeClock(clock);
    win::ScopedMachine current(*machine);
    // The device model comes up with the operations every front end runs
    // during discovery: the whole tree of arrays, drives and their reads,
    // not the adapters alone.
    VWDCOMMON::EnableDiscoveryOperations();

    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    Core::DevicePtr root = Core::DeviceFactory().GetRootDevice();
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    std::size_t found = 0;
    const Operations::AdapterLists adapters = Operations::GetAdapterLists();
    for (const auto* list : {&adapters.arrayControllers, &adapters.csmiHbas, &adapters.nvmeDevices,
                             &adapters.otherAdapters}) {
        for (const std::string& adapter : *list) {
            found += Interface::SysMod::GetAdapterDeviceAddresses(adapter).Size();
            Interface::SysMod::AttachedDeviceLists attached;
            Interface::SysMod::GetAttachedDevices(adapter, attached);
            for (std::uint16_t kind = 0; kind < 16; ++kind)
                found += attached.Contains(kind) ? attached[kind].Size() : 0;
            Interface::SysMod::AddressList external;
            Interface::SysMod::LogicalDriveAddressMap local;
            Interface::SysMod::GetLogicalDevices(adapter, external, local);
            found += local.Size() + external.Size();
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("%6d drives %4d adapters %5d OS disks %6zu in tree %6zu by OS layer: wall %8.2f s  cpu %8.2f s  peak %7.1f MiB  "
                "%7.3f ms/drive\n",
                drives, drives / kDrivesPerAdapter, drives / kDrivesPerArray, CountDevices(root), found, wall, cpu,
                static_cast<double>(PeakKilobytes()) / 1024.0, wall * 1000.0 / drives);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const int drives = std::atoi(argv[i]);
        if (drives < kDrivesPerAdapter || drives % kDrivesPerAdapter != 0) {
            std::fprintf(stderr, "usage: %s [drives ...] (each a multiple of %d)\n", argv[0], kDrivesPerAdapter);
            return 2;
        }
        sizes.push_back(drives);
    }
    if (sizes.empty())
        sizes = {1000, 4000, 8000};
    return Bench::MeasureEachInAChild(sizes, MeasureOne);
}
