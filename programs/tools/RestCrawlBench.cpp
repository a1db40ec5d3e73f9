// Measures reading the REST tree whole, as a client that follows every link
// does: on generated machines of 1,000 and 8,000 drives (or the drive counts
// given), the array shape, each in a child process of its own, the tree is
// built from a discovery, then every resource is asked for once, from the
// storage root on, through the server's own REST answer. It prints the
// resources read, the crawl's wall and CPU time and the CPU time per
// resource, which should stay the same from one size to the next. The
// devices' command pauses pass on a fake clock.
//
//   vw-rest-bench [drives ...]
#include "app/client/HttpMessages.h"
#include "app/client/RestResources.h"
#include "app/startup/LibraryStartup.h"
#include "common/Clock.h"
#include "devicemodel/core/DeviceFactory.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"
#include "programs/tools/BenchMachines.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kHost = "127.0.0.1:1";
constexpr const char* kStorageRoot = "/rest/v1/Systems/1/OrrinStorage";

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The paths of the links in an answer: each "href" value, less the scheme
// and host every one of them starts with.
void AddLinks(const std::string& answer, std::deque<std::string>& next, std::unordered_set<std::string>& seen)
{
    const std::string prefix = std::string("\"href\" : \"http://") + kHost;
    for (std::size_t at = answer.find(prefix); at != std::string::npos; at = answer.find(prefix, at)) {
        at += prefix.size();
        const std::size_t end = answer.find('"', at);
        if (end == std::string::npos)
            return;
        std::string path = answer.substr(at, end - at);
        if (seen.insert(path).second)
            next.push_back(std::move(path));
    }
}

int MeasureOne(int drives)
{
    std::string error;
    std::unique_ptr<Sim::SimulatedMachine> machine =
        Sim::SimulatedMachine::Open(Bench::MachineDescription(drives), "", error);
    if (!machine) {
        std::fprintf(stderr, "%d drives: %s\n", drives, error.c_str());
        return 1;
    }
    Common::FakeClock clock;
    Common::ScopedClock useFakeClock(clock);
    win::ScopedMachine current(*machine);
    VWDCOMMON::EnableDiscoveryOperations();
    ARVORIS::RebuildRestTree(Core::DeviceFactory().GetRootDevice());
    ARVORIS::RecordRestBaseFromHost(kHost);

    std::deque<std::string> next{kStorageRoot};
    std::unordered_set<std::string> seen{kStorageRoot};
    std::size_t read = 0;
    std::size_t refused = 0;
    std::size_t bytes = 0;
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    while (!next.empty()) {
        VWDCLIENT_PRIVATE::HTTPOutputAcceptor output;
        if (ARVORIS::ServeRestRequest("GET", next.front(), output) == 200)
            ++read;
        else
            ++refused;
        next.pop_front();
        bytes += output.Text().size();
        AddLinks(output.Text(), next, seen);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("%6d drives: %6zu resources read (%zu refused), %7.1f MiB: wall %7.2f s  cpu %7.2f s  "
                "%6.1f cpu us/resource\n",
                drives, read, refused, static_cast<double>(bytes) / (1 << 20), wall, cpu,
                read == 0 ? 0.0 : cpu * 1e6 / static_cast<double>(read));
    std::fflush(stdout);
    return refused == 0 ? 0 : 1;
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
    return Bench::MeasureEachInAChild(sizes.empty() ? std::vector<int>{1000, 8000} : sizes, MeasureOne);
}
