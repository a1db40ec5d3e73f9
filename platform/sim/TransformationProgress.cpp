#include "platform/sim/TransformationProgress.h"

#include "common/Clock.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/VolumeRebuild.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Sim {

namespace {

constexpr std::uint64_t kMaxBlocksPerSecond = 0xFFFFFFFFull;
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

bool SharesDrive(const LogicalDrive& a, const LogicalDrive& b)
{
    auto holds = [](const LogicalDrive& ld, std::uint16_t d) {
        return std::find(ld.dataDrives.begin(), ld.dataDrives.end(), d) != ld.dataDrives.end() ||
               std::find(ld.originalDrives.begin(), ld.originalDrives.end(), d) != ld.originalDrives.end();
    };
    auto any = [&](const std::vector<std::uint16_t>& drives) {
        return std::any_of(drives.begin(), drives.end(), [&](std::uint16_t d) { return holds(b, d); });
    };
    return any(a.dataDrives) || any(a.originalDrives);
}

bool ArrayHasExpanding(const ArrayController& c, const LogicalDrive& ld)
{
    return std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(), [&](const LogicalDrive& other) {
        return other.unitStatus == kStatusExpanding && SharesDrive(other, ld);
    });
}

// The lowest-numbered volume waiting on the array of `ld`; null when none.
LogicalDrive* NextQueued(ArrayController& c, const LogicalDrive& ld)
{
    LogicalDrive* next = nullptr;
    for (LogicalDrive& other : c.logicalDrives)
        if (other.unitStatus == kStatusQueuedForExpansion && SharesDrive(other, ld) &&
            (next == nullptr || other.number < next->number))
            next = &other;
    return next;
}

void Finish(const ArrayController& c, LogicalDrive& ld)
{
    // The last data read from the layout left is checked too: a state saved
    // by an earlier build may hold a loss that layout could not bear.
    if (DataLost(c, ld)) {
        SettleVolumeState(c, ld);
        return;
    }
    ld.unitStatus = 0;
    ld.detail.blocksLeft = 0;
    ld.detail.hostBlocks = 0;
    // Drives of the old layout that the new one does not use are no longer
    // this volume's; once no volume of the array holds them they are unassigned.
    ld.originalDrives.clear();
    ld.originalLevel.reset();
    // A member lost meanwhile leaves the volume degraded or failed, or its
    // spare's rebuild, held back by the transformation, starts now.
    SettleVolumeState(c, ld);
}

// Runs one volume, then the volumes queued behind it, on `budget` blocks.
// Returns the blocks used.
std::uint64_t Run(ArrayController& c, LogicalDrive* ld, std::uint64_t budget)
{
    std::uint64_t used = 0;
    while (ld != nullptr) {
        const std::uint64_t take = std::min(budget - used, ld->detail.blocksLeft);
        ld->detail.blocksLeft -= take;
        used += take;
        if (ld->detail.blocksLeft != 0)
            break;
        Finish(c, *ld);
        // A rebuild held back by the transformation runs beside the next
        // one in the time left.
        if (ld->unitStatus == kStatusRecovering)
            AdvanceRebuild(c, *ld, budget - used);
        ld = NextQueued(c, *ld);
        if (ld != nullptr)
            ld->unitStatus = kStatusExpanding;
    }
    return used;
}

} // namespace

std::uint64_t BlocksIn(std::uint64_t elapsed, std::uint64_t rate)
{
    const std::uint64_t seconds = elapsed / Common::kFileTimePerSecond;
    if (seconds != 0 && seconds > kUnlimited / rate)
        return kUnlimited;
    const std::uint64_t whole = seconds * rate;
    const std::uint64_t part = (elapsed % Common::kFileTimePerSecond) * rate / Common::kFileTimePerSecond;
    return whole > kUnlimited - part ? kUnlimited : whole + part;
}

TransformationChange AdvanceTransformations(ArrayController& c)
{
    TransformationProgress& p = c.transformation;
    const std::uint64_t now = Common::GetClock().GetSystemTimeAsFileTime();
    if (p.appliedUpTo == 0 || now <= p.appliedUpTo || p.blocksPerSecond == 0) {
        p.appliedUpTo = now;
        return TransformationChange::None;
    }
    std::vector<std::uint8_t> statusesBefore;
    for (const LogicalDrive& ld : c.logicalDrives)
        statusesBefore.push_back(ld.unitStatus);
    // A queue whose running volume has gone (a description written so) starts.
    for (LogicalDrive& ld : c.logicalDrives)
        if (ld.unitStatus == kStatusQueuedForExpansion && !ArrayHasExpanding(c, ld))
            ld.unitStatus = kStatusExpanding;

    const std::uint64_t budget = BlocksIn(now - p.appliedUpTo, p.blocksPerSecond);
    std::uint64_t mostUsed = 0;
    bool running = false;
    bool moved = false;
    for (LogicalDrive& ld : c.logicalDrives) {
        // A rebuild runs at the same rate.
        if (ld.unitStatus == kStatusExpanding)
            mostUsed = std::max(mostUsed, Run(c, &ld, budget));
        else if (ld.unitStatus == kStatusRecovering)
            mostUsed = std::max(mostUsed, AdvanceRebuild(c, ld, budget));
        else
            continue;
        moved = true;
        running = running || ld.unitStatus == kStatusExpanding || ld.unitStatus == kStatusRecovering;
    }
    running = running || std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(),
                                     [](const LogicalDrive& ld) { return ld.unitStatus == kStatusExpanding; });
    // Keep the part of a block not yet moved, so frequent reads do not stall
    // a slow transformation.
    if (running && budget <= kUnlimited / Common::kFileTimePerSecond && budget == mostUsed)
        p.appliedUpTo += budget * Common::kFileTimePerSecond / p.blocksPerSecond;
    else
        p.appliedUpTo = now;
    if (!moved)
        return TransformationChange::None;
    for (std::size_t i = 0; i < c.logicalDrives.size(); ++i)
        if (c.logicalDrives[i].unitStatus != statusesBefore[i])
            return TransformationChange::Status;
    return TransformationChange::Progress;
}

void ReadTransformationProgress(const nlohmann::json& c, const std::string& path, ArrayController& controller)
{
    if (!Json::Has(c, "transformation"))
        return;
    const nlohmann::json& t = c.at("transformation");
    const std::string p = Json::Join(path, "transformation");
    Json::ExpectObject(t, p, {"blocksPerSecond"});
    controller.transformation.blocksPerSecond = Json::GetUInt(t, p, "blocksPerSecond", 0, kMaxBlocksPerSecond, 0);
}

void WriteTransformationProgress(const ArrayController& controller, nlohmann::json& c)
{
    if (controller.transformation.blocksPerSecond != 0)
        c["transformation"] = {{"blocksPerSecond", controller.transformation.blocksPerSecond}};
}

} // namespace Sim
