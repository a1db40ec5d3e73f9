// FAIL PHYSICAL DRIVE (0xF1): the host tells the controller to treat a drive
// as failed. The drive stays failed, in this process and the next, until it
// is replaced. Each volume on it loses a member: it runs degraded, a spare of
// its array takes the drive's place and rebuilds on the machine clock, or,
// past what its level can lose, it fails.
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
constexpr std::uint8_t kStatusInterimRecovery = 3; // degraded, no rebuild running

bool Holds(const std::vector<std::uint16_t>& drives, std::uint16_t drive)
{
    return std::find(drives.begin(), drives.end(), drive) != drives.end();
}

bool IsActiveSpare(const ArrayController& c, std::uint16_t drive)
{
    return std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(), [drive](const LogicalDrive& ld) {
        return std::any_of(ld.activeSpares.begin(), ld.activeSpares.end(),
                           [drive](const auto& pair) { return pair.first == drive; });
    });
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

std::vector<std::uint16_t> FailedMembers(const ArrayController& c, const LogicalDrive& ld)
{
    std::vector<std::uint16_t> failed;
    for (std::uint16_t index : ld.dataDrives) {
        const PhysicalDrive* drive = c.FindDrive(index);
        if (drive == nullptr || drive->failed)
            failed.push_back(index);
    }
    return failed;
}

// The volume's answer to losing `failed`, a member of its.
void LoseMember(ArrayController& c, LogicalDrive& ld, const PhysicalDrive& failed, std::optional<std::uint16_t>& spare)
{
    if (LosesData(ld, FailedMembers(c, ld))) {
        ld.unitStatus = kStatusFailed;
        return;
    }
    // The volumes of an array share its spares: the one chosen for the
    // first volume serves the others too.
    if (!spare)
        if (const PhysicalDrive* free = FreeSpare(c, ld))
            spare = free->index;
    if (!spare || !Holds(ld.spares, *spare)) {
        if (ld.unitStatus == 0)
            ld.unitStatus = kStatusInterimRecovery;
        return;
    }
    ld.activeSpares.emplace_back(*spare, failed.index);
    BeginRecovery(c, ld);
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
    for (LogicalDrive& ld : c.logicalDrives)
        if (Holds(ld.dataDrives, index))
            LoseMember(c, ld, *drive, spare);
    return ControllerReply::Done(true);
}

} // namespace

void AddDriveFailHandlers(ControllerHandlerTable& table)
{
    table[{0xF1, true}] = FailPhysicalDrive;
}

} // namespace Sim
