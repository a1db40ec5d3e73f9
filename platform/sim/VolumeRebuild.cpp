#include "platform/sim/VolumeRebuild.h"

#include <algorithm>

namespace Sim {

RebuildRequest ClassifyRebuild(const ArrayController& c, const LogicalDrive& ld,
                               const std::vector<std::uint16_t>& drives, bool layoutKept)
{
    bool anyFailed = false;
    bool healthyKept = true;
    for (auto index : ld.dataDrives) {
        const PhysicalDrive* drive = c.FindDrive(index);
        if (drive != nullptr && drive->failed)
            anyFailed = true;
        else if (std::find(drives.begin(), drives.end(), index) == drives.end())
            healthyKept = false;
    }
    if (!anyFailed)
        return RebuildRequest::None;
    if (ld.unitStatus == kStatusFailed || !healthyKept || !layoutKept || drives.size() != ld.dataDrives.size())
        return RebuildRequest::Refused;
    return RebuildRequest::Rebuild;
}

void StartRebuild(LogicalDrive& ld, const std::vector<std::uint16_t>& drives, const std::vector<std::uint16_t>& spares)
{
    ld.dataDrives = drives;
    ld.spares = spares;
    ld.originalDrives.clear();
    ld.unitStatus = kStatusRecovering;
    ld.detail.blocksLeft = ld.blocksPerDrive;
}

void RecreateIfFailed(LogicalDrive& ld)
{
    if (ld.unitStatus == kStatusFailed) {
        ld.unitStatus = 0;
        ++ld.detail.contentsGeneration;
    }
}

} // namespace Sim
