/*
 * Carries out splits and joins on the simulated controller's list of volumes. JoinOrSplit finds
 * the target, checks the request's length and hands over to Split or Join by the action in
 * bBreakUpFlags. Both finish every check before they change a volume, so a refused request leaves
 * the controller as it was. A split adds a volume to the list and names the block copy in its
 * reply; a join removes one and leaves the copying to the target's rebuild state.
 */
#include "platform/sim/SplitMirrorCommands.h"

#include "platform/sim/ControllerDescription.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolumeRebuild.h"
#include "platform/sim/VolumeRedundancy.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr const char* kJoinSplitConfig = "LOGICAL_DRIVE_CONFIG";
constexpr std::uint64_t kBreakUpSplit = 1;
constexpr std::uint64_t kBreakUpJoin = 2;
constexpr std::uint64_t kBreakUpRollback = 14;
constexpr std::uint64_t kJoinSplitHiddenBit = 0x02;  // of bBIOSDisableFlag

ControllerReply RefuseJoinSplit()
{
    return ControllerReply::Invalid(0x26, 0x02);  // parameter value invalid
}

bool HoldsDrive(const std::vector<std::uint16_t>& drives, std::uint16_t drive)
{
    return std::find(drives.begin(), drives.end(), drive) != drives.end();
}

// The layout a request's fault tolerance mode gives on `drives`; false
// when the level is not possible there.
bool EncodeRequested(std::span<const std::uint8_t> in, std::size_t drives, RaidEncoding& encoding)
{
    const auto mode = static_cast<std::uint16_t>(Structures::ReadField(kJoinSplitConfig, "wFaultToleranceMode", in).value_or(0));
    const auto n = static_cast<std::uint16_t>(drives);
    const std::string level = RaidLevelOnDrives(mode, 2, n);
    // The level is encoded only once the mode has given a level name and that level leaves at
    // least one data drive on this many drives.
    return !level.empty() && DataDriveCount(level, n, 0) != 0 && EncodeRaidLevel(level, n, 0, encoding);
}

void ApplyEncoding(LogicalDrive& ld, const RaidEncoding& encoding)
{
    ld.faultToleranceMode = encoding.faultToleranceMode;
    ld.distributionMode = encoding.distributionMode;
    ld.drivesConsumed = encoding.drivesConsumed;
    // The encoding carries no parity groups, so a count left from the volume's earlier layout is
    // reset here.
    ld.parityGroups = 0;
}

// The request as the volume's kept configuration, with the request-only
// fields cleared and the signatures given.
std::vector<std::uint8_t> KeptConfiguration(std::span<const std::uint8_t> in, std::uint32_t signature,
                                            std::uint32_t otherSignature)
{
    StructureBlock b(kJoinSplitConfig, std::vector<std::uint8_t>(in.begin(), in.end()));
    // JoinOrSplit has refused anything shorter than the fixed part, so this only trims: what a
    // longer request carries behind it is not kept.
    b.Bytes().resize(b.FixedSize());
    b.Set("dwSignature", signature);
    b.Set("dwOtherVolumeSignature", otherSignature);
    b.Set("bBreakUpFlags", 0);
    b.Set("wOtherVolumeDriveNumber", 0);
    // The drive maps are answered from the volume's own drives.
    const std::vector<std::uint8_t> none(b.Field("pbBigDriveAssignmentMap").size(), 0);
    b.SetBytes("pbBigDriveAssignmentMap", none);
    b.SetBytes("pbBigSpareAssignmentMap", none);
    b.Set("dwDriveAssignmentMap", 0);
    b.Set("dwSpareAssignmentMap", 0);
    return b.Bytes();
}

// A half that is missing a drive or still being rebuilt holds no complete
// copy of the data: the controller does not split it.
bool MirrorIsWhole(const ArrayController& c, const LogicalDrive& ld)
{
    constexpr std::uint8_t kInterimRecovery = 3;
    constexpr std::uint8_t kReadyForRecovery = 4;
    // The status is checked as well as the drives, because a rebuild can be running while every
    // drive works, and its target does not hold all the data yet.
    if (ld.unitStatus == kStatusFailed || ld.unitStatus == kInterimRecovery || ld.unitStatus == kReadyForRecovery ||
        ld.unitStatus == kStatusRecovering)
        return false;
    return std::none_of(ld.dataDrives.begin(), ld.dataDrives.end(), [&](std::uint16_t index) {
        const PhysicalDrive* drive = c.FindDrive(index);
        // A number that leads to no drive counts as missing, just like a failed drive.
        return drive == nullptr || drive->failed;
    });
}

// The request names the drives that stay, and the others form the new volume. With mirror sets
// {0,2} and {1,3} and a map of 0 and 1, each set keeps one drive, the target goes on with 0 and 1,
// and the new volume gets 2 and 3 as RAID 0.
ControllerReply Split(ArrayController& c, LogicalDrive& ld, std::span<const std::uint8_t> in)
{
    auto read = [&](const char* field) { return Structures::ReadField(kJoinSplitConfig, field, in).value_or(0); };
    if (!MirrorIsWhole(c, ld))
        return ControllerReply::Invalid(0x2C); // command sequence error
    const std::vector<std::uint16_t> kept =
        ReadPhysicalMap(in, c, kJoinSplitConfig, "pbBigDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap");
    const std::vector<std::vector<std::uint16_t>> sets = MirrorSets(ld);
    if (sets.empty() || kept.size() != read("wAssignedDrives"))
        return RefuseJoinSplit();
    // One drive of each pair stays, or two of each triple.
    std::size_t counted = 0;
    for (const auto& set : sets) {
        const auto stay = std::count_if(set.begin(), set.end(), [&](std::uint16_t d) { return HoldsDrive(kept, d); });
        // Exactly one drive of each set has to leave. If a set kept all its drives, the new volume
        // would lack that set's part of the data; if it gave up more, the remaining drives would
        // not fit the target.
        if (stay != static_cast<std::ptrdiff_t>(set.size() - 1))
            return RefuseJoinSplit();
        counted += static_cast<std::size_t>(stay);
    }
    // Drives outside the volume's sets are never counted, so they show up as a difference: a map
    // of 0, 1 and 9 against the sets {0,2} and {1,3} counts 2 of 3 and is refused.
    if (counted != kept.size())
        return RefuseJoinSplit();
    const auto number = static_cast<std::uint16_t>(read("wOtherVolumeDriveNumber"));
    // The request chooses the new volume's number, which has to be below the controller's limit
    // and not in use.
    if (number >= c.maxLogicalDrives || c.FindLogicalDrive(number) != nullptr)
        return RefuseJoinSplit();
    RaidEncoding encoding{};
    if (!EncodeRequested(in, kept.size(), encoding))
        return RefuseJoinSplit();

    std::vector<std::uint16_t> rest;
    for (auto d : ld.dataDrives)
        if (!HoldsDrive(kept, d))
            rest.push_back(d);
    const auto otherSignature = static_cast<std::uint32_t>(read("dwOtherVolumeSignature"));
    // One drive of each pair or group goes: the new volume has no mirror.
    RaidEncoding single{};
    if (!EncodeRaidLevel("0", static_cast<std::uint16_t>(rest.size()), 0, single))
        return RefuseJoinSplit();
    LogicalDrive split;
    split.number = number;
    split.dataDrives = rest;
    ApplyEncoding(split, single);
    // The size, strip and offsets are taken over unchanged, because the drives that leave already
    // hold the data laid out that way.
    split.stripBlocks = ld.stripBlocks;
    split.blocks = ld.blocks;
    split.dataOffset = ld.dataOffset;
    split.blocksPerDrive = ld.blocksPerDrive;
    split.hidden = (read("bBIOSDisableFlag") & kJoinSplitHiddenBit) != 0;
    split.signature = otherSignature;
    // The number goes into the low bits of the last word, so volume 3 gives 0x5E000003.
    split.uniqueId = MakeLogicalDriveId(otherSignature, ~ld.signature, 0x5E000000u | number);
    split.storedConfig = KeptConfiguration(in, otherSignature, ld.signature);
    split.detail.otherSignature = ld.signature;

    // Nothing below refuses the request any more, so the target can be changed. Each of the two
    // volumes records the other's signature.
    ld.dataDrives = kept;
    ld.spares = ReadPhysicalMap(in, c, kJoinSplitConfig, "pbBigSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap");
    ApplyEncoding(ld, encoding);
    ld.activeSpares.clear();
    ld.storedConfig = KeptConfiguration(in, ld.signature, otherSignature);
    ld.detail.otherSignature = otherSignature;

    // The number is read before the list changes: adding and sorting can move the volumes, after
    // which `ld` may no longer refer to the source.
    const std::uint16_t source = ld.number;
    c.logicalDrives.push_back(std::move(split));
    std::sort(c.logicalDrives.begin(), c.logicalDrives.end(),
              [](const LogicalDrive& a, const LogicalDrive& b) { return a.number < b.number; });
    // Both halves held the same blocks: the new volume starts with them.
    ControllerReply reply = ControllerReply::Done(true);
    reply.volumeCopies.emplace_back(source, number);
    return reply;
}

ControllerReply Join(ArrayController& c, LogicalDrive& target, std::span<const std::uint8_t> in)
{
    auto read = [&](const char* field) { return Structures::ReadField(kJoinSplitConfig, field, in).value_or(0); };
    const auto number = static_cast<std::uint16_t>(read("wOtherVolumeDriveNumber"));
    const LogicalDrive* other = c.FindLogicalDrive(number);
    // The drives of both volumes become halves of one mirror, so size, offset and strip have to
    // agree. A volume cannot be joined to itself.
    if (other == nullptr || other->number == target.number || other->blocks != target.blocks ||
        other->dataOffset != target.dataOffset || other->stripBlocks != target.stripBlocks)
        return RefuseJoinSplit();
    for (auto d : other->dataDrives)
        if (HoldsDrive(target.dataDrives, d))
            return RefuseJoinSplit();
    std::vector<std::uint16_t> joined = target.dataDrives;
    joined.insert(joined.end(), other->dataDrives.begin(), other->dataDrives.end());
    std::sort(joined.begin(), joined.end());
    const std::vector<std::uint16_t> requested =
        ReadPhysicalMap(in, c, kJoinSplitConfig, "pbBigDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap");
    RaidEncoding encoding{};
    // The request has to name exactly the drives of both volumes. Joining {0,1} with {2,3} takes a
    // map of 0, 1, 2 and 3 and a wAssignedDrives of 4; the comparison depends on order, hence the
    // sort above.
    if (requested != joined || joined.size() != read("wAssignedDrives") || !EncodeRequested(in, joined.size(), encoding))
        return RefuseJoinSplit();

    target.dataDrives = joined;
    ApplyEncoding(target, encoding);
    // The level is decoded from the target itself, so the new encoding has to be applied first.
    // The rebuild below takes its length from this value.
    target.blocksPerDrive = BlocksPerDrive(target.blocks, target.stripBlocks,
                                           DataDriveCount(DecodeRaidLevel(target), static_cast<std::uint16_t>(joined.size()), 0));
    target.hidden = (read("bBIOSDisableFlag") & kJoinSplitHiddenBit) != 0;
    target.storedConfig = KeptConfiguration(in, target.signature, 0);
    target.detail.otherSignature = 0;
    // The new mirror half is copied onto in the background, drive after
    // drive, like a rebuild.
    VolumeDetail& d = target.detail;
    for (auto drive : other->dataDrives)
        if (!HoldsDrive(d.replacementDrives, drive))
            d.replacementDrives.push_back(drive);
    // A rebuild that is already running keeps its drive and its remaining blocks, and the added
    // drives wait behind it in the list. Otherwise the first listed drive starts with all its
    // blocks left to copy.
    if (target.unitStatus != kStatusRecovering || !d.rebuildingDrive) {
        d.rebuildingDrive = d.replacementDrives.front();
        d.blocksLeft = target.blocksPerDrive;
    }
    target.unitStatus = kStatusRecovering;
    // This comes last because `other` and `target` were found in this list, and erasing can move
    // or destroy what they point to.
    c.logicalDrives.erase(std::remove_if(c.logicalDrives.begin(), c.logicalDrives.end(),
                                         [number](const LogicalDrive& ld) { return ld.number == number; }),
                          c.logicalDrives.end());
    return ControllerReply::Done(true);
}

ControllerReply JoinOrSplit(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    if (request.LogicalDrive() >= c.maxLogicalDrives)
        return ControllerReply::Invalid(0x24);
    LogicalDrive* ld = c.FindLogicalDrive(request.LogicalDrive());
    const std::span<const std::uint8_t> in = request.dataOut;
    // The length is checked before any field is read, so Split and Join can count on a complete
    // fixed part.
    if (ld == nullptr || in.size() < StructureBlock(kJoinSplitConfig).FixedSize())
        return RefuseJoinSplit();
    const std::uint64_t action = Structures::ReadField(kJoinSplitConfig, "bBreakUpFlags", in).value_or(0);
    if (action == kBreakUpSplit)
        return Split(c, *ld, in);
    if (action == kBreakUpJoin || action == kBreakUpRollback)
        return Join(c, *ld, in);
    return RefuseJoinSplit();
}

} // namespace

void AddSplitMirrorHandlers(ControllerHandlerTable& table)
{
    table[{0x5E, true}] = JoinOrSplit;
}

} // namespace Sim
