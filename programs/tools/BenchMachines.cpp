/*
 * Builds JSON descriptions of simulated storage machines by string concatenation and gives
 * benchmark programs the means to run over a list of machine sizes. The two public description
 * functions share the array controller text; the mixed one ends its list with a host bus adapter
 * and an NVMe drive. The texts are joined without escaping, so ids and names must stay free of
 * quotes and backslashes. A benchmark would first turn its arguments into drive counts, then have
 * each count measured in a forked child, where the peak memory reading belongs to that size alone.
 */
#include "programs/tools/BenchMachines.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace Bench {

namespace {

constexpr int kBoxes = 4;
// The boxes must divide the drives evenly: 100 over 4 gives 25 bays. With 3 boxes it would be 33,
// and drive 99 would land in a box 4 that is not listed.
constexpr int kBaysPerBox = kDrivesPerAdapter / kBoxes;

std::string AdapterDescription(int adapter)
{
    const std::string number = std::to_string(adapter);
    // Slots wrap after 64, so adapter 64 gets slot 1 again, while its bus number goes on to 65.
    // The adapter number in the id and serial number keeps controllers apart.
    std::string text = "{\"id\": \"slot" + number + "\", \"slot\": " + std::to_string(adapter % 64 + 1) +
                       ", \"pci\": {\"bus\": " + std::to_string(adapter + 1) +
                       "}, \"driver\": {\"service\": \"QSCISSS3\", \"version\": \"10.4.0.12\"}, \"controller\": {" +
                       "\"model\": \"MARROK\", \"serialNumber\": \"OBENCH" + number +
                       "\", \"firmwareVersion\": \"2.62\", \"maxLogicalDrives\": 32, \"maxPhysicalDrives\": 128, "
                       "\"ports\": [";
    for (int box = 1; box <= kBoxes; ++box)
        text += std::string(box > 1 ? ", " : "") + "{\"name\": \"" + std::to_string(box) + "I\", \"phyCount\": 4}";
    text += "], \"boxes\": [";
    // Each box names its port by the same "1I" to "4I" text that the ports list above gives.
    for (int box = 1; box <= kBoxes; ++box)
        text += std::string(box > 1 ? ", " : "") + "{\"number\": " + std::to_string(box) + ", \"port\": \"" +
                std::to_string(box) + "I\", \"bays\": " + std::to_string(kBaysPerBox) +
                ", \"productId\": \"OR-BP-25SFF\", \"serialNumber\": \"OBX" + number + "-" + std::to_string(box) +
                "\"}";
    text += "], \"physicalDrives\": [";
    // Indexes count from 0, boxes and bays from 1: drive 57 sits in box 57 / 25 + 1 = 3, bay 57 %
    // 25 + 1 = 8.
    for (int drive = 0; drive < kDrivesPerAdapter; ++drive)
        text += std::string(drive > 0 ? ", " : "") + "{\"index\": " + std::to_string(drive) +
                ", \"box\": " + std::to_string(drive / kBaysPerBox + 1) +
                ", \"bay\": " + std::to_string(drive % kBaysPerBox + 1) + ", \"sizeGiB\": 1200}";
    text += "], \"arrays\": [";
    for (int array = 0; array < kDrivesPerAdapter / kDrivesPerArray; ++array) {
        text += std::string(array > 0 ? ", " : "") + "{\"drives\": [";
        // Members are the drive indexes given above, in consecutive runs: array 3 takes drives 30
        // to 39, so no drive is in two arrays.
        for (int drive = 0; drive < kDrivesPerArray; ++drive)
            text += std::string(drive > 0 ? ", " : "") + std::to_string(array * kDrivesPerArray + drive);
        text += "], \"logicalDrives\": [{\"number\": " + std::to_string(array) +
                ", \"raid\": \"5\", \"stripSizeKiB\": 256, \"sizeGiB\": 500}]}";
    }
    return text + "]}}";
}

constexpr int kLowerExpanders = 4;
constexpr int kDrivesPerLowerExpander = 24;
// Drives behind the host bus adapter: four lower expanders full of drives and
// three drives on the upper one; the NVMe drive makes the hundred.
constexpr int kDirectExpanderDrives = kDrivesPerAdapter - 1 - kLowerExpanders * kDrivesPerLowerExpander;

std::string DriveLink(int phy, const std::string& id)
{
    return "{\"phy\": " + std::to_string(phy) + ", \"drive\": {\"id\": \"" + id + "\", \"sizeGiB\": 1800}}";
}

std::string EnclosureLink(int phy, const std::string& id, int bays)
{
    return "{\"phy\": " + std::to_string(phy) + ", \"virtual\": true, \"enclosure\": {\"id\": \"" + id +
           "\", \"productId\": \"SXB24 ENCL G2\", \"bays\": " + std::to_string(bays) + "}}";
}

// A host bus adapter whose drives sit behind two levels of expanders, each
// expander with its enclosure processor.
std::string HostBusAdapterDescription(int slot)
{
    std::string lower;
    for (int expander = 0; expander < kLowerExpanders; ++expander) {
        const std::string name = "lower" + std::to_string(expander);
        std::string links;
        for (int drive = 0; drive < kDrivesPerLowerExpander; ++drive)
            links += DriveLink(drive, name + "-hdd" + std::to_string(drive)) + ", ";
        // The enclosure takes phy 24, just after the drives on 0 to 23, hence the phyCount of 25.
        // Coming last, it also ends the list without a comma.
        links += EnclosureLink(kDrivesPerLowerExpander, name + "-sep", kDrivesPerLowerExpander);
        // Each lower expander hangs on two phys of the upper one: expander 2 uses 4 and 5.
        lower += "{\"phys\": [" + std::to_string(2 * expander) + ", " + std::to_string(2 * expander + 1) +
                 "], \"expander\": {\"id\": \"" + name +
                 "\", \"phyCount\": " + std::to_string(kDrivesPerLowerExpander + 1) + ", \"links\": [" + links +
                 "]}}, ";
    }
    // Phys 0 to 7 belong to the lower expanders, so the three direct drives take 8, 9 and 10.
    for (int drive = 0; drive < kDirectExpanderDrives; ++drive)
        lower += DriveLink(2 * kLowerExpanders + drive, "upper-hdd" + std::to_string(drive)) + ", ";
    // Phy 23 is the last of the upper expander's 24; more direct drives must stay below it.
    lower += EnclosureLink(23, "upper-sep", kDirectExpanderDrives);
    return "{\"id\": \"hba\", \"kind\": \"csmiHba\", \"slot\": " + std::to_string(slot) +
           ", \"pci\": {\"bus\": " + std::to_string(slot + 1) +
           ", \"vendorId\": \"1F3B\", \"deviceId\": \"0097\", \"subsystemVendorId\": \"1F3A\", \"subsystemId\": "
           "\"3090\"}, \"driver\": {\"service\": \"LSI_SAS2\", \"version\": \"2.51.26.0\"}, \"hba\": {\"phyCount\": 8, "
           "\"links\": [{\"phys\": [0, 1, 2, 3], \"expander\": {\"id\": \"upper\", \"phyCount\": 24, \"links\": [" +
           lower + "]}}]}}";
}

std::string NvmeDescription(int slot)
{
    return "{\"id\": \"nvme\", \"kind\": \"nvme\", \"slot\": " + std::to_string(slot) +
           ", \"pci\": {\"bus\": " + std::to_string(slot + 1) +
           ", \"vendorId\": \"1F3C\", \"deviceId\": \"0A54\", \"subsystemVendorId\": \"1F3A\", \"subsystemId\": "
           "\"0101\"}, \"driver\": {\"service\": \"STORNVME\", \"version\": \"10.0.17763.1\"}, "
           "\"nvme\": {\"sizeGiB\": 1600}}";
}

} // namespace

std::string MachineDescription(int drives)
{
    std::string text = "{\"name\": \"bench" + std::to_string(drives) + "\", \"adapters\": [";
    // The division drops a remainder: 250 drives would give two adapters, and fewer than 100 an
    // empty list.
    for (int adapter = 0; adapter < drives / kDrivesPerAdapter; ++adapter)
        text += std::string(adapter > 0 ? ", " : "") + AdapterDescription(adapter);
    return text + "]}";
}

std::string MixedMachineDescription(int drives)
{
    // One hundred drives are left to the host bus adapter (99) and the NVMe drive (1). For 300
    // drives, two controllers come first, and the other two adapters follow on buses 3 and 4.
    const int controllers = drives / kDrivesPerAdapter - 1;
    std::string text = "{\"name\": \"mixed" + std::to_string(drives) + "\", \"adapters\": [";
    for (int adapter = 0; adapter < controllers; ++adapter)
        text += AdapterDescription(adapter) + ", ";
    text += HostBusAdapterDescription(controllers) + ", " + NvmeDescription(controllers + 1);
    return text + "]}";
}

// Linux reports ru_maxrss in kilobytes. It is a high-water mark that never falls, so a small size
// measured after a large one in the same process would show the large one's peak.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int MeasureEachInAChild(const std::vector<int>& sizes, int (*measure)(int))
{
    int failures = 0;
    for (int size : sizes) {
        // Text still buffered at the fork would be copied into the child and could be printed
        // twice.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        // _Exit skips exit handlers and does not flush stdio, so `measure` must flush what it
        // prints. Only the low eight bits of its result reach the parent.
        if (child == 0)
            std::_Exit(measure(size));
        int status = 0;
        // Waiting here keeps the runs one after another, so they don't compete for the processor.
        // A child killed by a signal counts as a failure, and the remaining sizes still run.
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

bool DriveCountsFromArguments(int argc, char** argv, const std::vector<int>& fallback, std::vector<int>& sizes)
{
    sizes.clear();
    for (int i = 1; i < argc; ++i) {
        const int drives = std::atoi(argv[i]);
        // atoi gives 0 for text that is no number, which the lower bound refuses; 250 fails on the
        // remainder. Counts accepted before a bad one stay in `sizes`.
        if (drives < kDrivesPerAdapter || drives % kDrivesPerAdapter != 0) {
            std::fprintf(stderr, "usage: %s [drives ...] (each a multiple of %d)\n", argv[0], kDrivesPerAdapter);
            return false;
        }
        sizes.push_back(drives);
    }
    if (sizes.empty())
        sizes = fallback;
    return true;
}

} // namespace Bench
