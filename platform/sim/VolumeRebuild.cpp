#include "platform/sim/VolumeRebuild.h"

#include "platform/sim/DriveErase.h"
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/TransformationProgress.h"
#include "platform/sim/VolumeRedundancy.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Sim {

namespace {

bool Holds(const std::vector<std::uint16_t>& drives, std::uint16_t drive)
{
    return std::find(drives.begin(), drives.end(), drive) != drives.end();
}

bool Rebuilding(const LogicalDrive& ld)
{
    return ld.unitStatus == kStatusRecovering || ld.unitStatus == kStatusReadyForRecovery;
}

// The drive that holds the member's place: the spare that took it over, or
// the member itself.
std::uint16_t ActingDrive(const LogicalDrive& ld, std::uint16_t member)
{
    for (const auto& [spare, replaced] : ld.activeSpares)
        if (replaced == member)
            return spare;
    return member;
}

// A spare that stands in for a drive no longer a member is free again, and
// a drive that holds no member's place has nothing to be rebuilt.
void DropStaleRebuildDrives(const ArrayController& c, LogicalDrive& ld)
{
    std::erase_if(ld.activeSpares, [&](const auto& pair) { return !Holds(ld.dataDrives, pair.second); });
    std::erase_if(ld.detail.replacementDrives, [&](std::uint16_t drive) {
        const PhysicalDrive* found = c.FindDrive(drive);
        return found == nullptr || found->failed ||
               std::none_of(ld.dataDrives.begin(), ld.dataDrives.end(),
                            [&](std::uint16_t member) { return ActingDrive(ld, member) == drive; });
    });
    if (ld.detail.rebuildingDrive && !Holds(ld.detail.replacementDrives, *ld.detail.rebuildingDrive))
        ld.detail.rebuildingDrive.reset();
}

// The drives of `members` whose data the volume cannot read from them now:
// failed and not taken over, or taken over by a drive not yet rebuilt.
std::vector<std::uint16_t> LostAmong(const ArrayController& c, const LogicalDrive& ld,
                                     const std::vector<std::uint16_t>& members)
{
    std::vector<std::uint16_t> lost;
    for (auto member : members) {
        const std::uint16_t acting = ActingDrive(ld, member);
        const PhysicalDrive* drive = c.FindDrive(acting);
        if (drive == nullptr || drive->failed || Holds(ld.detail.replacementDrives, acting))
            lost.push_back(member);
    }
    return lost;
}

// The transformation ends: its progress and the layout it left go.
void EndTransformation(LogicalDrive& ld)
{
    ld.detail.blocksLeft = 0;
    ld.detail.hostBlocks = 0;
    ld.originalDrives.clear();
    ld.originalLevel.reset();
}

// The rebuild takes the first drive of the map from its start.
void BeginRecovery(const ArrayController& c, LogicalDrive& ld)
{
    ld.detail.rebuildingDrive.reset();
    if (!ld.detail.replacementDrives.empty())
        ld.detail.rebuildingDrive = ld.detail.replacementDrives.front();
    ld.detail.blocksLeft = ld.blocksPerDrive;
    ld.unitStatus = RebuildsAreManual(c) ? kStatusReadyForRecovery : kStatusRecovering;
}

} // namespace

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
    // A transformation or an erase in hand owns the volume's layout until it ends.
    if (ld.unitStatus == kStatusFailed || BusyWithOtherWork(ld) || !healthyKept || !layoutKept ||
        drives.size() != ld.dataDrives.size())
        return RebuildRequest::Refused;
    return RebuildRequest::Rebuild;
}

void StartRebuild(const ArrayController& c, LogicalDrive& ld, const std::vector<std::uint16_t>& drives,
                  const std::vector<std::uint16_t>& spares)
{
    std::vector<std::uint16_t> placed;
    for (auto drive : drives)
        if (!Holds(ld.dataDrives, drive))
            placed.push_back(drive);
    ld.dataDrives = drives;
    ld.spares = spares;
    ld.originalDrives.clear();
    ld.originalLevel.reset();
    DropStaleRebuildDrives(c, ld);
    if (Rebuilding(ld) && !ld.detail.rebuildingDrive && !ld.detail.replacementDrives.empty())
        BeginRecovery(c, ld);
    for (auto drive : placed)
        RebuildOnto(c, ld, drive);
}

bool RebuildsAreManual(const ArrayController& c)
{
    constexpr std::uint64_t kAutomaticRebuildDisabled = 1u << 2;
    const auto flags = Structures::ReadField("CONTROLLER_PARAMETERS", "dwMoreConfigFlags", c.parameters);
    return (flags.value_or(0) & kAutomaticRebuildDisabled) != 0;
}

void RebuildOnto(const ArrayController& c, LogicalDrive& ld, std::uint16_t drive)
{
    if (ld.unitStatus == kStatusFailed)
        return;
    if (!Holds(ld.detail.replacementDrives, drive))
        ld.detail.replacementDrives.push_back(drive);
    if (BusyWithOtherWork(ld) || Rebuilding(ld))
        return;
    BeginRecovery(c, ld);
}

bool StartWaitingRebuilds(ArrayController& c)
{
    bool started = false;
    for (LogicalDrive& ld : c.logicalDrives) {
        if (ld.unitStatus != kStatusReadyForRecovery)
            continue;
        BeginRecovery(c, ld);
        ld.unitStatus = kStatusRecovering;
        started = true;
    }
    return started;
}

std::uint64_t AdvanceRebuild(const ArrayController& c, LogicalDrive& ld, std::uint64_t budget)
{
    std::uint64_t used = 0;
    while (ld.unitStatus == kStatusRecovering) {
        const std::uint64_t take = std::min(budget - used, ld.detail.blocksLeft);
        ld.detail.blocksLeft -= take;
        used += take;
        if (ld.detail.blocksLeft != 0)
            break;
        VolumeDetail& d = ld.detail;
        if (d.rebuildingDrive)
            std::erase(d.replacementDrives, *d.rebuildingDrive);
        else
            d.replacementDrives.clear();  // a rebuild described without its drive covered them all
        d.rebuildingDrive.reset();
        DropStaleRebuildDrives(c, ld);
        if (d.replacementDrives.empty()) {
            SettleVolumeState(c, ld);
            break;
        }
        // The next drive waiting is rebuilt from its start.
        d.rebuildingDrive = d.replacementDrives.front();
        d.blocksLeft = ld.blocksPerDrive;
        if (used == budget)
            break;
    }
    return used;
}

bool BusyWithOtherWork(const LogicalDrive& ld)
{
    return Transforming(ld) || ld.unitStatus == kStatusEraseInProgress;
}

bool Transforming(const LogicalDrive& ld)
{
    return ld.unitStatus == kStatusExpanding || ld.unitStatus == kStatusQueuedForExpansion;
}

std::vector<std::uint16_t> LostMembers(const ArrayController& c, const LogicalDrive& ld)
{
    return LostAmong(c, ld, ld.dataDrives);
}

std::vector<std::uint16_t> FailedDrivesRead(const ArrayController& c, const LogicalDrive& ld)
{
    std::vector<std::uint16_t> failed;
    auto add = [&](const std::vector<std::uint16_t>& drives) {
        for (auto index : drives) {
            const PhysicalDrive* drive = c.FindDrive(index);
            if (drive != nullptr && drive->failed && !Holds(failed, index))
                failed.push_back(index);
        }
    };
    add(ld.dataDrives);
    if (Transforming(ld))
        add(ld.originalDrives);
    return failed;
}

std::uint8_t AnsweredStatus(const ArrayController& c, const LogicalDrive& ld)
{
    if (!Transforming(ld))
        return ld.unitStatus;
    // Work on data already lost is found only in a state saved by a build
    // that did not weigh the layout left: it answers failed, and ends so.
    if (DataLost(c, ld))
        return kStatusFailed;
    const LogicalDrive former = FormerLayout(ld);
    const bool degraded = !LostMembers(c, ld).empty() || !LostAmong(c, ld, former.dataDrives).empty();
    return degraded ? kStatusInterimRecovery : ld.unitStatus;
}

bool DataLost(const ArrayController& c, const LogicalDrive& ld)
{
    if (LosesData(ld, LostMembers(c, ld)))
        return true;
    if (!Transforming(ld))
        return false;
    const LogicalDrive former = FormerLayout(ld);
    return LosesData(former, LostAmong(c, ld, former.dataDrives));
}

void SettleVolumeState(const ArrayController& c, LogicalDrive& ld)
{
    // Counted before the spares of members the transformation leaves are
    // dropped: until it ends, they hold that layout's data.
    const bool dataLost = DataLost(c, ld);
    DropStaleRebuildDrives(c, ld);
    const std::vector<std::uint16_t> lost = LostMembers(c, ld);
    if (dataLost) {
        // Nothing is left to move: the new layout stands, and the drives
        // only the old one used are free once no volume holds them.
        EndTransformation(ld);
        EndVolumeEncryptionWork(ld.detail);
        ld.unitStatus = kStatusFailed;
        ld.detail.replacementDrives.clear();
        ld.detail.rebuildingDrive.reset();
    } else if (lost.empty()) {
        ld.unitStatus = 0;
        ld.detail.blocksLeft = 0;
    } else if (!ld.detail.replacementDrives.empty()) {
        BeginRecovery(c, ld);
    } else {
        ld.unitStatus = kStatusInterimRecovery;
        ld.detail.blocksLeft = 0;
    }
}

void NameRebuildDrives(const ArrayController& c, LogicalDrive& ld)
{
    VolumeDetail& d = ld.detail;
    if (!Rebuilding(ld) || !d.replacementDrives.empty() || d.rebuildingDrive)
        return;
    for (const auto& [spare, replaced] : ld.activeSpares) {
        const PhysicalDrive* drive = c.FindDrive(spare);
        if (drive != nullptr && !drive->failed && Holds(ld.dataDrives, replaced) && !Holds(d.replacementDrives, spare))
            d.replacementDrives.push_back(spare);
    }
    if (!d.replacementDrives.empty())
        d.rebuildingDrive = d.replacementDrives.front();
}

void RecreateIfFailed(LogicalDrive& ld)
{
    if (ld.unitStatus == kStatusFailed) {
        ld.unitStatus = 0;
        ++ld.detail.contentsGeneration;
    }
}

} // namespace Sim
