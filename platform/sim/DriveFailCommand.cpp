// FAIL PHYSICAL DRIVE (0xF1): the host tells the controller to treat a drive
// as failed. The drive stays failed, in this process and the next, until it
// is replaced. Each volume the drive served loses that member, whether the
// drive was a member, a spare standing in for one, a drive being rebuilt,
// or a drive of the layout a transformation moves the data from: past what
// its level (or that layout's) can lose the volume fails; else a free spare
// of its array takes a member's place and joins the rebuild, or the volume
// runs degraded. Work that owns the volume's status (a transformation, an
// erase) runs on, and the volume takes the state its members give when it
// ends.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolumeRebuild.h"
#include "platform/sim/VolumeRedundancy.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <optional>

namespace Sim {

namespace {

constexpr const char* kFail = "FAIL_PHYSICAL_DRIVE_OPERATION";

bool Holds(const std::vector<std::uint16_t>& drives, std::uint16_t drive)
{
    return std::find(drives.begin(), drives.end(), drive) != drives.end();
}

bool StandsIn(const LogicalDrive& ld, std::uint16_t drive)
{
    return std::any_of(ld.activeSpares.begin(), ld.activeSpares.end(),
                       [drive](const auto& pair) { return pair.first == drive; });
}

bool IsActiveSpare(const ArrayController& c, std::uint16_t drive)
{
    return std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(),
                       [drive](const LogicalDrive& ld) { return StandsIn(ld, drive); });
}

// The spare of `ld` that can take a member's place: healthy, not in use for
// another drive, and large enough for the volume's part of a member.
const PhysicalDrive* FreeSpare(const ArrayController& c, const LogicalDrive& ld)
{
    for (std::uint16_t index : ld.spares) {
        const PhysicalDrive* spare = c.FindDrive(index);
        if (spare != nullptr && !spare->failed && !IsActiveSpare(c, index) &&
            spare->blocks >= ld.dataOffset + ld.blocksPerDrive)
            return spare;
    }
    return nullptr;
}

// The members `failed` held the place of in `ld`: itself when a member, the
// members it stood in for when an active spare (whose places it gives up).
std::vector<std::uint16_t> PlacesGivenUp(LogicalDrive& ld, std::uint16_t failed)
{
    std::vector<std::uint16_t> places;
    for (const auto& [spare, replaced] : ld.activeSpares)
        if (spare == failed)
            places.push_back(replaced);
    std::erase_if(ld.activeSpares, [failed](const auto& pair) { return pair.first == failed; });
    if (Holds(ld.dataDrives, failed) && !Holds(places, failed))
        places.push_back(failed);
    return places;
}

// The volume's answer to losing `failed`, which served it.
void LoseDrive(ArrayController& c, LogicalDrive& ld, std::uint16_t failed, std::optional<std::uint16_t>& spare)
{
    const std::vector<std::uint16_t> places = PlacesGivenUp(ld, failed);
    VolumeDetail& d = ld.detail;
    const bool inHand = d.rebuildingDrive == failed;
    std::erase(d.replacementDrives, failed);
    if (inHand) {
        // The rebuild goes on with the next drive waiting, from its start,
        // or has nothing left to rebuild.
        d.rebuildingDrive.reset();
        const bool rebuilding = ld.unitStatus == kStatusRecovering || ld.unitStatus == kStatusReadyForRecovery;
        if (rebuilding && !d.replacementDrives.empty()) {
            d.rebuildingDrive = d.replacementDrives.front();
            d.blocksLeft = ld.blocksPerDrive;
        } else if (rebuilding) {
            ld.unitStatus = kStatusInterimRecovery;
            d.blocksLeft = 0;
        }
    }
    if (ld.unitStatus == kStatusFailed)
        return;
    if (DataLost(c, ld)) {
        SettleVolumeState(c, ld);
        return;
    }
    // The volumes of an array share its spares: the one chosen for the
    // first volume serves the others too. A drive the transformation
    // leaves gets none: its data is read from the others until the end.
    for (std::uint16_t place : places) {
        if (!Holds(ld.dataDrives, place))
            continue;
        if (!spare)
            if (const PhysicalDrive* free = FreeSpare(c, ld))
                spare = free->index;
        if (!spare || !Holds(ld.spares, *spare) || StandsIn(ld, *spare))
            continue;
        ld.activeSpares.emplace_back(*spare, place);
        RebuildOnto(c, ld, *spare);
    }
    if (!BusyWithOtherWork(ld) && ld.unitStatus != kStatusRecovering && ld.unitStatus != kStatusReadyForRecovery)
        SettleVolumeState(c, ld);
}

ControllerReply FailPhysicalDrive(Adapter& adapter, const ControllerRequest& request)
{
    if (request.dataOut.size() < StructureBlock(kFail).FixedSize())
        return ControllerReply::Invalid(0x26);
    const auto index =
        static_cast<std::uint16_t>(Structures::ReadField(kFail, "wPhysicalDrive", request.dataOut).value_or(0));
    ArrayController& c = *adapter.controller;
    PhysicalDrive* drive = c.FindDrive(index);
    if (drive == nullptr)
        return ControllerReply::Invalid(0x26, 0x02);
    if (drive->failed)
        return ControllerReply::Done();
    drive->failed = true;
    std::optional<std::uint16_t> spare;
    for (LogicalDrive& ld : c.logicalDrives) {
        const bool leftByTransformation = Transforming(ld) && Holds(ld.originalDrives, index);
        if (Holds(ld.dataDrives, index) || leftByTransformation || Holds(ld.detail.replacementDrives, index) ||
            StandsIn(ld, index))
            LoseDrive(c, ld, index, spare);
    }
    return ControllerReply::Done(true);
}

} // namespace

void AddDriveFailHandlers(ControllerHandlerTable& table)
{
    table[{0xF1, true}] = FailPhysicalDrive;
}

} // namespace Sim
