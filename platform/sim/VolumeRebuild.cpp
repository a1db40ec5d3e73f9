#include "platform/sim/VolumeRebuild.h"

#include "devicemodel/structures/StructureFieldAccess.h"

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

void StartRebuild(const ArrayController& c, LogicalDrive& ld, const std::vector<std::uint16_t>& drives,
                  const std::vector<std::uint16_t>& spares)
{
    ld.dataDrives = drives;
    ld.spares = spares;
    ld.originalDrives.clear();
    BeginRecovery(c, ld);
}

bool RebuildsAreManual(const ArrayController& c)
{
    constexpr std::uint64_t kAutomaticRebuildDisabled = 1u << 2;
    const auto flags = Structures::ReadField("CONTROLLER_PARAMETERS", "dwMoreConfigFlags", c.parameters);
    return (flags.value_or(0) & kAutomaticRebuildDisabled) != 0;
}

void BeginRecovery(const ArrayController& c, LogicalDrive& ld)
{
    ld.detail.blocksLeft = ld.blocksPerDrive;
    ld.unitStatus = RebuildsAreManual(c) ? kStatusReadyForRecovery : kStatusRecovering;
}

bool StartWaitingRebuilds(ArrayController& c)
{
    bool started = false;
    for (LogicalDrive& ld : c.logicalDrives) {
        if (ld.unitStatus != kStatusReadyForRecovery)
            continue;
        ld.unitStatus = kStatusRecovering;
        ld.detail.blocksLeft = ld.blocksPerDrive;
        started = true;
    }
    return started;
}

void RecreateIfFailed(LogicalDrive& ld)
{
    if (ld.unitStatus == kStatusFailed) {
        ld.unitStatus = 0;
        ++ld.detail.contentsGeneration;
    }
}

} // namespace Sim
