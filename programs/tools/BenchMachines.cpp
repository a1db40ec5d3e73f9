#include "programs/tools/BenchMachines.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace Bench {

namespace {

constexpr int kBoxes = 4;
constexpr int kBaysPerBox = kDrivesPerAdapter / kBoxes;

std::string AdapterDescription(int adapter)
{
    const std::string number = std::to_string(adapter);
    std::string text = "{\"id\": \"slot" + number + "\", \"slot\": " + std::to_string(adapter % 64 + 1) +
                       ", \"pci\": {\"bus\": " + std::to_string(adapter + 1) +
                       "}, \"driver\": {\"service\": \"QSCISSS3\", \"version\": \"10.4.0.12\"}, \"controller\": {" +
                       "\"model\": \"MARROK\", \"serialNumber\": \"OBENCH" + number +
                       "\", \"firmwareVersion\": \"2.62\", \"maxLogicalDrives\": 32, \"maxPhysicalDrives\": 128, "
                       "\"ports\": [";
    for (int box = 1; box <= kBoxes; ++box)
        text += std::string(box > 1 ? ", " : "") + "{\"name\": \"" + std::to_string(box) + "I\", \"phyCount\": 4}";
    text += "], \"boxes\": [";
    for (int box = 1; box <= kBoxes; ++box)
        text += std::string(box > 1 ? ", " : "") + "{\"number\": " + std::to_string(box) + ", \"port\": \"" +
                std::to_string(box) + "I\", \"bays\": " + std::to_string(kBaysPerBox) +
                ", \"productId\": \"OR-BP-25SFF\", \"serialNumber\": \"OBX" + number + "-" + std::to_string(box) +
                "\"}";
    text += "], \"physicalDrives\": [";
    for (int drive = 0; drive < kDrivesPerAdapter; ++drive)
        text += std::string(drive > 0 ? ", " : "") + "{\"index\": " + std::to_string(drive) +
                ", \"box\": " + std::to_string(drive / kBaysPerBox + 1) +
                ", \"bay\": " + std::to_string(drive % kBaysPerBox + 1) + ", \"sizeGiB\": 1200}";
    text += "], \"arrays\": [";
    for (int array = 0; array < kDrivesPerAdapter / kDrivesPerArray; ++array) {
        text += std::string(array > 0 ? ", " : "") + "{\"drives\": [";
        for (int drive = 0; drive < kDrivesPerArray; ++drive)
            text += std::string(drive > 0 ? ", " : "") + std::to_string(array * kDrivesPerArray + drive);
        text += "], \"logicalDrives\": [{\"number\": " + std::to_string(array) +
                ", \"raid\": \"5\", \"stripSizeKiB\": 256, \"sizeGiB\": 500}]}";
    }
    return text + "]}}";
}

} // namespace

std::string MachineDescription(int drives)
{
    std::string text = "{\"name\": \"bench" + std::to_string(drives) + "\", \"adapters\": [";
    for (int adapter = 0; adapter < drives / kDrivesPerAdapter; ++adapter)
        text += std::string(adapter > 0 ? ", " : "") + AdapterDescription(adapter);
    return text + "]}";
}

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
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0)
            std::_Exit(measure(size));
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace Bench
