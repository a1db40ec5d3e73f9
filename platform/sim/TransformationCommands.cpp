// A transformation keeps the volume's original drives until the controller
// has moved the data: the new configuration answers at once, the volume
// reports itself expanding (volumes behind it queued) with the blocks still
// to move, and old and new drive sets coexist meanwhile.
#include "platform/sim/TransformationCommands.h"

#include "platform/sim/ConfigurationWriteLimits.h"
#include "platform/sim/ControllerDescription.h"
#include "platform/sim/RetiredVolumes.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/TransformationMemory.h"
#include "platform/sim/TransformationProgress.h"
#include "platform/sim/VolumeRebuild.h"

#include "devicemodel/structures/RefusalSense.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr const char* kConfig = "LOGICAL_DRIVE_CONFIG";
// In the 32-bit data offset this value means that the 64-bit field holds the offset.
constexpr std::uint64_t kNoValue32 = 0xFFFFFFFFull;
// The unit flags a host may change without transforming the volume.
constexpr std::uint8_t kHostUnitFlags = 0x09;

// The reason texts of ReadRequest and DriveProblem are only tested for null, so the host gets this
// same sense for each of them.
ControllerReply Refuse()
{
    return ControllerReply::Invalid(0x26, 0x02);  // parameter value invalid
}

bool Contains(const std::vector<std::uint16_t>& drives, std::uint16_t drive)
{
    return std::find(drives.begin(), drives.end(), drive) != drives.end();
}

bool Shares(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b)
{
    return std::any_of(a.begin(), a.end(), [&](std::uint16_t d) { return Contains(b, d); });
}

// Takes copies because it sorts them; the order of the drives does not matter here, unlike in a
// plain comparison of two lists.
bool SameDrives(std::vector<std::uint16_t> a, std::vector<std::uint16_t> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Both ranges exclude their end, so neighbours may touch: a volume at offset 1000 does not overlap
// one that covers blocks 0 to 999.
bool Overlaps(const LogicalDrive& other, std::uint64_t offset, std::uint64_t blocksPerDrive)
{
    return offset < other.dataOffset + other.blocksPerDrive && other.dataOffset < offset + blocksPerDrive;
}

// The volume's drives now and, while it transforms, before.
std::vector<std::uint16_t> AllDrives(const LogicalDrive& ld)
{
    std::vector<std::uint16_t> drives = ld.dataDrives;
    for (auto d : ld.originalDrives)
        if (!Contains(drives, d))
            drives.push_back(d);
    return drives;
}

// The host's request in decoded form. It is filled and checked completely before anything is
// copied into the logical drive.
struct Requested {
    std::vector<std::uint16_t> drives;
    std::vector<std::uint16_t> spares;
    RaidEncoding encoding{};
    std::uint8_t parityGroups = 0;
    std::uint16_t stripBlocks = 0;
    std::uint64_t blocks = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    std::uint8_t unitFlags = 0;
};

// Null when the request describes a layout; else why not.
const char* ReadRequest(const ArrayController& c, std::span<const std::uint8_t> in, Requested& r)
{
    // A field that cannot be read counts as zero, which the checks on drive count, strip size and
    // volume size then turn into a refusal.
    auto read = [&](const char* field) { return Structures::ReadField(kConfig, field, in).value_or(0); };
    r.drives = ReadPhysicalMap(in, c, kConfig, "pbBigDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap");
    r.spares = ReadPhysicalMap(in, c, kConfig, "pbBigSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap");
    // ReadPhysicalMap drops numbers at or beyond the controller's limit, so a map naming such a
    // drive no longer matches its count and is refused.
    if (r.drives.empty() || r.drives.size() != read("wAssignedDrives"))
        return "assigned drives and drive map disagree";
    r.parityGroups = static_cast<std::uint8_t>(read("bNumberOfParityGroups"));
    const auto n = static_cast<std::uint16_t>(r.drives.size());
    const std::string level = RaidLevelOnDrives(static_cast<std::uint16_t>(read("wFaultToleranceMode")),
                                                static_cast<std::uint8_t>(read("bDataDistributionMode")), n);
    // Data drives exclude the redundancy, and zero is rejected before BlocksPerDrive uses the
    // count below.
    const std::uint16_t data = DataDriveCount(level, n, r.parityGroups);
    if (level.empty() || data == 0 || !EncodeRaidLevel(level, n, r.parityGroups, r.encoding))
        return "RAID level not possible on these drives";
    r.stripBlocks = static_cast<std::uint16_t>(read("wDistribution"));
    if (r.stripBlocks == 0)
        return "no strip size";
    const std::uint64_t cylinders = read("logicalDriveParamTable.wMaxCylinders");
    const std::uint64_t geometry =
        cylinders * read("logicalDriveParamTable.bMaxHeads") * read("logicalDriveParamTable.bSectorsPerTrack");
    // Below 0xFFFF cylinders a nonzero geometry wins over the 64-bit count: 1000 cylinders, 255
    // heads and 32 sectors give 8160000 blocks. At 0xFFFF, the most the 16-bit field holds, the
    // 64-bit count stands unless it is zero.
    r.blocks = read("qwBigBlocksInLogicalDrive");
    // A volume below one cylinder has no geometry: its 32-bit count then.
    if (r.blocks == 0 || (cylinders != 0xFFFF && geometry != 0))
        r.blocks = geometry != 0 ? geometry : read("dwBlocksOnVolume");
    if (r.blocks == 0)
        return "no size";
    r.dataOffset = read("dwDataOffset");
    if (r.dataOffset == kNoValue32)
        r.dataOffset = read("qwExtendedOffsetToData");
    r.blocksPerDrive = BlocksPerDrive(r.blocks, r.stripBlocks, data);
    r.unitFlags = static_cast<std::uint8_t>(read("bMoreUnitFlags"));
    return nullptr;
}

// Returns null when the requested drives and extent are free for this volume. It checks the drives
// themselves first, then every other volume, whose place depends on whether it shares drives with
// this one.
const char* DriveProblem(const ArrayController& c, const LogicalDrive& ld, const Requested& r)
{
    const std::vector<std::uint16_t> own = AllDrives(ld);
    // Starts at the largest value and shrinks to the smallest drive, which bounds the extent
    // because each drive holds the same range.
    std::uint64_t capacity = ~0ull;
    for (auto index : r.drives) {
        const PhysicalDrive* drive = c.FindDrive(index);
        if (drive == nullptr || drive->failed)
            return "missing or failed data drive";
        if (Contains(r.spares, index))
            return "a drive is data drive and spare";
        capacity = std::min(capacity, drive->blocks);
    }
    // The offset is tested first so that the subtraction cannot wrap. With a capacity of 1000 and
    // an offset of 900, 200 blocks per drive exceed the remaining 100.
    if (r.dataOffset > capacity || r.blocksPerDrive > capacity - r.dataOffset)
        return "larger than its drives";
    for (const auto& other : c.logicalDrives) {
        if (other.number == ld.number)
            continue;
        const std::vector<std::uint16_t> theirs = AllDrives(other);
        // Tested before any of the skips below, so a spare of another volume is refused whichever
        // array that volume belongs to.
        for (auto spare : other.spares)
            if (Contains(r.drives, spare))
                return "a spare as data drive";
        // A volume on its way to other drives has left this array already.
        const bool leaving = !other.originalDrives.empty() && !Shares(other.dataDrives, own);
        // Such a volume matters only when the request wants the drives it is moving to.
        if (leaving && !Shares(other.dataDrives, r.drives))
            continue;
        // No drive in common, old or new, means another array; if the request does not touch its
        // drives either, it is no obstacle.
        if (!Shares(theirs, own)) {
            if (!Shares(theirs, r.drives))
                continue;
            // Moving onto another array takes all of its drives, behind or
            // between its volumes.
            if (!other.originalDrives.empty() || !SameDrives(other.dataDrives, r.drives))
                return "drives of another array";
            // Sharing the whole array is allowed as long as the block ranges on its drives stay
            // apart.
            if (Overlaps(other, r.dataOffset, r.blocksPerDrive))
                return "overlaps another logical drive";
            continue;
        }
        // Within one array, a volume may only follow a neighbour that is already moving. If that
        // one goes from drives 0 and 1 to 0, 1 and 2, a request for 0, 1 and 2 passes and one for
        // 0, 1 and 3 is refused.
        if (!other.originalDrives.empty() && other.dataDrives != r.drives)
            return "the array is already transforming to other drives";
        if (Shares(other.dataDrives, r.drives) && Overlaps(other, r.dataOffset, r.blocksPerDrive))
            return "overlaps another logical drive";
    }
    return nullptr;
}

// Counts only volumes that are expanding, not queued ones, and compares old and new drives of
// both, so volumes that share a drive at any stage wait for each other.
bool AnotherExpanding(const ArrayController& c, const LogicalDrive& ld)
{
    const std::vector<std::uint16_t> own = AllDrives(ld);
    return std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(), [&](const LogicalDrive& other) {
        return other.number != ld.number && other.unitStatus == kStatusExpanding && Shares(AllDrives(other), own);
    });
}

// All refusals come before the first write to the logical drive, so a refused request leaves it
// unchanged. After that the request ends in one of three ways: a rebuild, a change of flags alone,
// or a transformation.
ControllerReply ChangeConfiguration(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    const std::uint16_t number = request.LogicalDrive();
    if (number >= c.maxLogicalDrives)
        return ControllerReply::Invalid(0x24);
    LogicalDrive* ld = c.FindLogicalDrive(number);
    const std::span<const std::uint8_t> in = request.dataOut;
    // The length check also covers the copy into storedConfig below, which takes exactly the fixed
    // size.
    if (ld == nullptr || in.size() < StructureBlock(kConfig).FixedSize())
        return Refuse();
    Requested r;
    if (ReadRequest(c, in, r) != nullptr)
        return Refuse();
    // Asked before DriveProblem, which refuses failed drives too but only with the general sense;
    // here the host learns the specific cause.
    if (const std::uint8_t why = FailedDataDriveRefusal(c, r.drives))
        return ControllerReply::Invalid(Structures::kAscInvalidParameterField, why);
    if (DriveProblem(c, *ld, r) != nullptr)
        return Refuse();
    // A volume never shrinks in place: the host's blocks past the new end
    // would be lost.
    if (r.blocks < ld->blocks)
        return Refuse();
    const auto n = static_cast<std::uint16_t>(r.drives.size());
    const std::string level = RaidLevelOnDrives(r.encoding.faultToleranceMode, r.encoding.distributionMode, n);
    if (!StripeChangeFits(c, *ld, level, n, r.parityGroups, r.stripBlocks))
        return Refuse();
    // A volume that merely grows or moves to other drives skips the configuration limits; they are
    // checked when the strip size or the fault tolerance changes.
    const bool restriped = r.stripBlocks != ld->stripBlocks || r.encoding.faultToleranceMode != ld->faultToleranceMode;
    if (restriped && ConfigurationLimitProblem(c, r.drives, level, r.stripBlocks, in) != nullptr)
        return Refuse();
    // Leaves the drive list out on purpose: ClassifyRebuild receives the drives separately and
    // learns here whether everything else stayed the same.
    const bool layoutKept = r.blocks == ld->blocks && r.dataOffset == ld->dataOffset && r.parityGroups == ld->parityGroups &&
                            r.encoding.faultToleranceMode == ld->faultToleranceMode && r.stripBlocks == ld->stripBlocks;
    const RebuildRequest rebuild = ClassifyRebuild(c, *ld, r.drives, layoutKept);
    if (rebuild == RebuildRequest::Refused)
        return Refuse();

    // The drive lists are compared in order, so the same drives in another sequence count as a
    // change.
    const bool transforms = r.drives != ld->dataDrives || r.blocks != ld->blocks ||
                            r.encoding.faultToleranceMode != ld->faultToleranceMode ||
                            r.parityGroups != ld->parityGroups || r.stripBlocks != ld->stripBlocks ||
                            r.dataOffset != ld->dataOffset;
    // Other bits are masked off: 0x0F becomes 0x09, which sets both flags. They take effect even
    // when nothing is transformed.
    const std::uint8_t flags = r.unitFlags & kHostUnitFlags;
    ld->roamingSpares = (flags & 0x01) != 0;
    ld->accelerated = (flags & 0x08) != 0;
    ld->hidden = (Structures::ReadField(kConfig, "bBIOSDisableFlag", in).value_or(0) & 0x02) != 0;
    ld->storedConfig.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(StructureBlock(kConfig).FixedSize()));
    ld->detail.staleFailedDrives.clear();
    // Returns before the layout fields are assigned, leaving the drives and spares to
    // StartRebuild.
    if (rebuild == RebuildRequest::Rebuild) {
        StartRebuild(c, *ld, r.drives, r.spares);
        return ControllerReply::Done(true);
    }
    if (!transforms)
        return ControllerReply::Done(true);

    // A change while the volume transforms moves on from the same layout.
    if (!Transforming(*ld))
        ld->originalLevel = FormerLevel{ld->faultToleranceMode, ld->distributionMode, ld->drivesConsumed, ld->parityGroups};
    // Must run before dataDrives is overwritten, and only for the first move: going from 0, 1 to
    // 0, 1, 2 and then on to 0, 1, 2, 3 keeps 0, 1 as the original drives. Growth on the same
    // drives leaves the list empty.
    if (ld->originalDrives.empty() && r.drives != ld->dataDrives)
        ld->originalDrives = ld->dataDrives;
    ld->dataDrives = r.drives;
    ld->spares = r.spares;
    ld->faultToleranceMode = r.encoding.faultToleranceMode;
    ld->distributionMode = r.encoding.distributionMode;
    ld->drivesConsumed = r.encoding.drivesConsumed;
    ld->parityGroups = r.parityGroups;
    ld->stripBlocks = r.stripBlocks;
    if (r.blocks > ld->blocks && ld->detail.hostBlocks == 0)
        ld->detail.hostBlocks = ld->blocks;
    // The previous size has to be saved in hostBlocks before this line. While that value is
    // nonzero, further growth does not replace it, so 1000 blocks growing to 2000 and then 3000
    // keep 1000.
    ld->blocks = r.blocks;
    ld->dataOffset = r.dataOffset;
    ld->blocksPerDrive = r.blocksPerDrive;
    // Called after the new drives and extent are in place, since it is handed the volume itself
    // and not the request.
    ForgetCoveredRetiredVolumes(c, *ld);
    // A rebuild in hand starts again on the new layout once the data has
    // moved; its drives stay in the replacement map meanwhile.
    ld->detail.rebuildingDrive.reset();
    ld->unitStatus = AnotherExpanding(c, *ld) ? kStatusQueuedForExpansion : kStatusExpanding;
    // Counted per drive, not for the whole volume, and set to the full new extent, so a change
    // during a transformation starts the count again.
    ld->detail.blocksLeft = r.blocksPerDrive;
    return ControllerReply::Done(true);
}

} // namespace

void AddTransformationHandlers(ControllerHandlerTable& table)
{
    // The handler dereferences the adapter's controller at once, so this entry may only be
    // dispatched for an adapter that has one.
    table[{0x54, true}] = ChangeConfiguration;
}

} // namespace Sim
