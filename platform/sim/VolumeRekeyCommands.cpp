// Rekeying volumes and drives on the simulated encryption engine.
#include "platform/sim/VolumeRekey.h"

#include "common/Clock.h"
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/EncryptionEngineParts.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolatileKeys.h"

namespace Sim {

namespace {

constexpr std::uint8_t kRekeyWaitingFlag = 0x04;
constexpr std::uint8_t kRekeyRunningFlag = 0x08;
constexpr std::uint8_t kStatusRekeying = 23;
constexpr std::uint8_t kStatusRekeyRequested = 26;

// A finished rekey leaves nothing to show.
ClockPhase RekeyPhaseOf(std::uint64_t startedAt)
{
    // Only the start time is stored and the phase is worked out at each call, so no step has to
    // run when a rekey ends. With 1 second of waiting and 60 of running, it is over about 61
    // seconds after its start.
    const ClockPhase phase = PhaseOnClock(startedAt, kRekeyWaitSeconds, kRekeyRunSeconds);
    // Done is folded into None so that a unit rekeyed once can be rekeyed again: the checks below
    // accept a unit only in phase None.
    return phase == ClockPhase::Done ? ClockPhase::None : phase;
}

// Bits 2-4 of the additional flags: a volatile-key backup, restore or
// removal under way.
bool VolatileKeyActionBusy(const VolumeDetail& d)
{
    return (VolatileKeyFlags(d) & kVolatileActionMask) != 0;
}

// The one test for both the controller and the unit rekey: the volume is encrypted, is not waiting
// for its key, has no rekey waiting or running, and has no volatile-key action under way.
bool VolumeTakesRekey(const LogicalDrive& ld)
{
    const VolumeDetail& d = ld.detail;
    const std::uint8_t flags = VolumeEncryptionFlags(d);
    return (flags & kVolumeEncrypted) != 0 && (flags & kVolumeKeyWait) == 0 &&
           RekeyPhaseOf(d.rekeyStartedAt) == ClockPhase::None && !VolatileKeyActionBusy(d);
}

ControllerReply RekeyController(ArrayController& c)
{
    // All or nothing: a controller rekey is refused while any volume could
    // not take part.
    bool any = false;
    for (const LogicalDrive& ld : c.logicalDrives) {
        // A volume without encryption neither blocks the rekey nor takes part in it.
        if ((VolumeEncryptionFlags(ld.detail) & kVolumeEncrypted) == 0)
            continue;
        // This pass only checks; start times are written after it has passed every volume. With
        // two encrypted volumes, one of them already rekeying, the request is refused and the
        // other keeps its old start time.
        if (!VolumeTakesRekey(ld))
            return Refused();
        any = true;
    }
    // A controller with no encrypted volume has nothing to rekey, which is answered as a refusal
    // and not as an empty success.
    if (!any)
        return Refused();
    // The clock is read once, so all volumes share one start time and move from waiting to running
    // together.
    const std::uint64_t now = Now();
    for (LogicalDrive& ld : c.logicalDrives)
        if ((VolumeEncryptionFlags(ld.detail) & kVolumeEncrypted) != 0)
            ld.detail.rekeyStartedAt = now;
    return ControllerReply::Done(true);
}

ControllerReply RekeyUnit(ArrayController& c, StructureBlock& b)
{
    const std::uint64_t unitType = b.Get("dwDriveType");
    const auto index = static_cast<std::uint16_t>(b.Get("dwIndex"));
    if (unitType == kLogicalDriveUnit) {
        LogicalDrive* ld = c.FindLogicalDrive(index);
        if (ld == nullptr || !VolumeTakesRekey(*ld))
            return Refused();
        ld->detail.rekeyStartedAt = Now();
        return ControllerReply::Done(true);
    }
    if (unitType == kPhysicalDriveUnit) {
        PhysicalDrive* drive = c.FindDrive(index);
        // A drive has fewer conditions than a volume: it must be known, encrypted and not already
        // rekeying.
        if (drive == nullptr || !drive->details.security.encrypted ||
            RekeyPhaseOf(drive->details.security.rekeyStartedAt) != ClockPhase::None)
            return Refused();
        drive->details.security.rekeyStartedAt = Now();
        return ControllerReply::Done(true);
    }
    return Refused();
}

} // namespace

ControllerReply RekeyUnits(ArrayController& c, EncryptionState& e, StructureBlock& b)
{
    // Checked before the kind is looked at, so with encryption off neither kind touches a start
    // time.
    if ((e.status & kEnabledBit) == 0)
        return Refused();
    // Every kind but 1 is taken as a unit rekey, so the caller must pass on kinds 1 and 2 only.
    return b.Get("dwKeyType") == kRekeyControllerKind ? RekeyController(c) : RekeyUnit(c, b);
}

std::uint8_t VolumeRekeyFlags(const VolumeDetail& d)
{
    switch (RekeyPhaseOf(d.rekeyStartedAt)) {
    case ClockPhase::Waiting:
        return kRekeyWaitingFlag;
    case ClockPhase::Running:
        return kRekeyRunningFlag;
    default:
        return 0;
    }
}

std::optional<std::uint8_t> VolumeRekeyStatus(const VolumeDetail& d)
{
    switch (RekeyPhaseOf(d.rekeyStartedAt)) {
    case ClockPhase::Waiting:
        return kStatusRekeyRequested;
    case ClockPhase::Running:
        return kStatusRekeying;
    default:
        // No value means the rekey has no say in the unit status, before the first one as well as
        // after the last has ended.
        return std::nullopt;
    }
}

std::optional<std::uint64_t> VolumeRekeyBlocksLeft(const VolumeDetail& d, std::uint64_t blocks)
{
    // Uses the same start, wait and run as RekeyPhaseOf, so the blocks left agree with the flags
    // and the status; change the times for all of them together.
    return BlocksLeftOnClock(d.rekeyStartedAt, kRekeyWaitSeconds, kRekeyRunSeconds, blocks);
}

std::uint8_t DriveRekeyFlags(const DriveSecurity& s)
{
    // Waiting and running look the same on a drive, unlike on a volume, where each has its own
    // flag.
    return RekeyPhaseOf(s.rekeyStartedAt) == ClockPhase::None ? 0 : kDriveKeyPending;
}

} // namespace Sim
