#include "platform/sim/AcceleratedPath.h"

#include <algorithm>

namespace Sim {

const char* AcceleratedPathProblem(const ArrayController& c, const LogicalDrive& ld)
{
    if (!ld.accelerated) {
        return nullptr;
    }
    if (std::find(c.features.begin(), c.features.end(), "ioBypass") == c.features.end()) {
        return "no accelerated I/O path on this controller";
    }
    for (auto index : ld.dataDrives) {
        const PhysicalDrive* drive = c.FindDrive(index);
        if (drive == nullptr || !drive->ssd) {
            return "accelerated I/O path on drives that are not solid-state";
        }
    }
    return nullptr;
}

} // namespace Sim
