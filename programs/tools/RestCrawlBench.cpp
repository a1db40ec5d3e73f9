// Measures reading the REST tree whole, as a client that follows every link
// does: on generated machines of 1,000 and 8,000 drives (or the drive counts
// given), the array shape, each in a child process of its own, the tree is
// built from a discovery, then every resource is found by a first crawl
// from the storage root on, following the links of each answer; then every
// one is asked for again through the server's own REST answer, as many
// times as read some 100,000 resources, and measured. It prints the
// resources of one crawl (and the collections reached only through links,
// which are not answered by path), the measured crawls' wall and CPU time
// and the CPU time per resource, which should stay the same from one size to
// the next. The devices' command pauses pass on a fake clock.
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

#include <algorithm>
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
constexpr std::size_t kMeasuredResources = 100000;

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

struct Crawl {
    // The paths answered, in the order found.
    std::vector<std::string> paths;
    std::size_t linkOnly = 0;
    std::size_t bytes = 0;
};

// Asks for every resource once, following the links of each answer.
Crawl CrawlOnce()
{
    Crawl crawl;
    std::deque<std::string> next{kStorageRoot};
    std::unordered_set<std::string> seen{kStorageRoot};
    while (!next.empty()) {
        VWDCLIENT_PRIVATE::HTTPOutputAcceptor output;
        if (ARVORIS::ServeRestRequest("GET", next.front(), output) == 200)
            crawl.paths.push_back(next.front());
        else
            ++crawl.linkOnly;
        next.pop_front();
        crawl.bytes += output.Text().size();
        AddLinks(output.Text(), next, seen);
    }
    return crawl;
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

    const Crawl first = CrawlOnce();
    const std::size_t resources = first.paths.size();
    const std::size_t rounds = std::max<std::size_t>(1, kMeasuredResources / std::max<std::size_t>(resources, 1));
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (std::size_t round = 0; round < rounds; ++round) {
        for (const std::string& path : first.paths) {
            VWDCLIENT_PRIVATE::HTTPOutputAcceptor output;
            ARVORIS::ServeRestRequest("GET", path, output);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = CpuSeconds() - cpuBefore;
    const double read = static_cast<double>(resources * rounds);
    std::printf("%6d drives: %6zu resources (%zu link-only), %6.1f MiB, %3zu crawls: wall %6.2f s  cpu %6.2f s  "
                "%6.1f cpu us/resource\n",
                drives, resources, first.linkOnly, static_cast<double>(first.bytes) / (1 << 20), rounds, wall, cpu,
                cpu * 1e6 / read);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    if (!Bench::DriveCountsFromArguments(argc, argv, {1000, 8000}, sizes))
        return 2;
    return Bench::MeasureEachInAChild(sizes, MeasureOne);
}
