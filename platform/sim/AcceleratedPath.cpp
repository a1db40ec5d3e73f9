/*
 * Decides whether a logical drive may use the accelerated path, stopping at the first condition
 * that fails.
 */
#include "platform/sim/AcceleratedPath.h"

#include "devicemodel/structures/RefusalSense.h"

#include <algorithm>

namespace Sim {

std::uint8_t AcceleratedPathRefusal(const ArrayController& c, const LogicalDrive& ld)
{
    if (!ld.accelerated) {
        return 0;
    }
    if (std::find(c.features.begin(), c.features.end(), "ioBypass") == c.features.end()) {
        return Structures::kAscqNoAcceleratedPath;
    }
    for (auto index : ld.dataDrives) {
        // A data drive index that finds no drive refuses the path just as a drive that is not
        // solid-state does.
        const PhysicalDrive* drive = c.FindDrive(index);
        if (drive == nullptr || !drive->ssd) {
            return Structures::kAscqAcceleratedPathOffSolidState;
        }
    }
    return 0;
}

} // namespace Sim
