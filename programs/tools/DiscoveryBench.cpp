// Measures the discovery of generated simulated machines: for each drive
// count (1,000, 4,000 and 8,000 unless given as arguments) a machine of array
// controllers with 100 drives each, ten arrays of ten drives and one logical
// drive (an operating-system disk) per array, is discovered once: the device
// tree from the root, then, for every adapter, the OS layer's lists of its
// disks, of the devices behind it and of its logical drives. The mixed shape
// (1,000 and 2,000 drives unless given) trades one controller for a host bus
// adapter with drives behind two levels of expanders and an NVMe drive. Each
// size runs in a child process of its own, so that the peak memory is its own.
// Prints wall time, CPU time, peak resident memory and the CPU time per drive.
//
//   vw-discovery-bench [--array | --mixed] [drives ...]
//   vw-discovery-bench --describe-mixed drives   (the mixed description, for vw-treedump)
//   vw-discovery-bench --describe-array drives   (the array description, for vw-treedump)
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
using Bench::MixedMachineDescription;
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

enum class Shape {
    Array,
    Mixed
};
// The shape the children measure; set before they are forked.
Shape measuredShape = Shape::Array;

// One size, in this process; non-zero when the machine cannot be made.
int MeasureOne(int drives)
{
    std::string error;
    const bool mixed = measuredShape == Shape::Mixed;
    std::unique_ptr<Sim::SimulatedMachine> machine =
        Sim::SimulatedMachine::Open(mixed ? MixedMachineDescription(drives) : MachineDescription(drives), "", error);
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
    for (const auto* list :
         {&adapters.arrayControllers, &adapters.csmiHbas, &adapters.nvmeDevices, &adapters.otherAdapters}) {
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
    const int controllers = mixed ? drives / kDrivesPerAdapter - 1 : drives / kDrivesPerAdapter;
    std::printf("%-5s %6d drives %4d adapters %5d OS disks %6zu in tree %6zu by OS layer: wall %8.2f s  cpu %8.2f s  "
                "peak %7.1f MiB  %7.3f cpu ms/drive\n",
                mixed ? "mixed" : "array", drives, mixed ? controllers + 2 : controllers,
                controllers * kDrivesPerAdapter / kDrivesPerArray, CountDevices(root), found, wall, cpu,
                static_cast<double>(PeakKilobytes()) / 1024.0, cpu * 1000.0 / drives);
    std::fflush(stdout);
    return 0;
}

} // namespace

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--array | --mixed] [drives ...]\n"
                 "       %s --describe-mixed drives\n"
                 "       %s --describe-array drives\n"
                 "(each drive count a multiple of %d, at least %d for the mixed shape)\n",
                 program, program, program, kDrivesPerAdapter, 2 * kDrivesPerAdapter);
    return 2;
}

int main(int argc, char** argv)
{
    bool array = true;
    bool mixed = true;
    bool describe = false;
    bool describeArray = false;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--array") {
            mixed = false;
        } else if (argument == "--mixed") {
            array = false;
        } else if (argument == "--describe-mixed") {
            describe = true;
        } else if (argument == "--describe-array") {
            describeArray = true;
        } else {
            const int drives = std::atoi(argv[i]);
            if (drives < kDrivesPerAdapter || drives % kDrivesPerAdapter != 0)
                return Usage(argv[0]);
            sizes.push_back(drives);
        }
    }
    if (!array && !mixed)
        return Usage(argv[0]);
    for (int drives : sizes) {
        if ((mixed || describe) && drives < 2 * kDrivesPerAdapter)
            return Usage(argv[0]);
    }
    if (describeArray) {
        if (sizes.size() != 1 || describe)
            return Usage(argv[0]);
        std::puts(MachineDescription(sizes.front()).c_str());
        return 0;
    }
    if (describe) {
        if (sizes.size() != 1)
            return Usage(argv[0]);
        std::puts(MixedMachineDescription(sizes.front()).c_str());
        return 0;
    }
    int failures = 0;
    if (array) {
        measuredShape = Shape::Array;
        failures += Bench::MeasureEachInAChild(sizes.empty() ? std::vector<int>{1000, 4000, 8000} : sizes, MeasureOne);
    }
    if (mixed) {
        measuredShape = Shape::Mixed;
        failures += Bench::MeasureEachInAChild(sizes.empty() ? std::vector<int>{1000, 2000} : sizes, MeasureOne);
    }
    return failures == 0 ? 0 : 1;
}
