// Sub-function 16 of the simulated encryption engine: encoding, rekeying
// and erasing units, each running on the machine's clock.
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/EncryptionEngineParts.h"

#include "common/Clock.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/UnitConversion.h"
#include "platform/sim/VolatileKeys.h"
#include "platform/sim/VolumeRebuild.h"
#include "platform/sim/VolumeRekey.h"

namespace Sim {

namespace {

// The unit statuses of a volume being encoded.
constexpr std::uint8_t kStatusEncryptionMigration = 22;
// Answered while an encode still waits; kStatusEncryptionMigration follows once it runs.
// EncryptedVolumeStatus chooses between them by the clock.
constexpr std::uint8_t kStatusEncodeRequested = 25;

// Encoding a plaintext volume while encryption is on: the volume waits, then
// converts on the machine's clock.
ControllerReply EncodeVolume(ArrayController& c, EncryptionState& e, StructureBlock& b)
{
    LogicalDrive* ld =
        b.Get("dwDriveType") == 0 ? c.FindLogicalDrive(static_cast<std::uint16_t>(b.Get("dwIndex"))) : nullptr;
    // The null test comes first because the later ones read the volume. A volume already
    // encrypted, or with an encode start time set, is refused, so a repeated request cannot
    // restart the clock.
    if (ld == nullptr || (e.status & kEnabledBit) == 0 || (ld->detail.encryptionFlags & kVolumeEncrypted) != 0 ||
        ld->detail.encodeStartedAt != 0)
        return Refused();
    // The start time is all that is stored. Flags, status and blocks left are worked out from it
    // whenever they are asked for.
    ld->detail.encodeStartedAt = Now();
    return ControllerReply::Done(true);
}

} // namespace

// Only a failed volume is settled again. Settling one in the middle of a rebuild would send it
// through BeginRecovery and start that rebuild over.
void ReleaseKeyWait(const ArrayController& c, LogicalDrive& volume)
{
    volume.detail.encryptionFlags = static_cast<std::uint8_t>(volume.detail.encryptionFlags & ~kVolumeKeyWait);
    if (volume.unitStatus == kStatusFailed)
        SettleVolumeState(c, volume);
}

ControllerReply SetVolumeKey(ArrayController& c, EncryptionState& e, StructureBlock& b)
{
    // Runs before the switch so that the handlers judge the units as this leaves them;
    // EncodeVolume, for one, decides by encryptionFlags and encodeStartedAt.
    SettleUnitConversions(c);
    switch (b.Get("dwKeyType")) {
    case kEncodeKeepingData:
    case kEncodeDiscardingData:
        if (b.Get("dwDriveType") == kPhysicalDriveUnit)
            return EncodeDrive(c, e, b);
        return b.Get("dwKeyType") == kEncodeKeepingData ? EncodeVolume(c, e, b) : EncodeDiscardingData(c, e, b);
    case kRekeyControllerKind:
    case kRekeyUnitKind:
        return RekeyUnits(c, e, b);
    case kMakePlaintext:
        return MakeUnitPlaintext(c, e, b);
    default:
        // Other kinds are taken as sent; their effects are not modelled.
        return ControllerReply::Done();
    }
}

// Works out the answered flags without changing the stored ones. A decode start time overrides
// everything else; otherwise the rekey flags and the encode phase are added to the stored flags.
std::uint8_t VolumeEncryptionFlags(const VolumeDetail& d)
{
    if (d.decodeStartedAt != 0)
        return PlaintextConversionFlags(d);
    // A finished restore gave a volatile volume its key back.
    const std::uint8_t restored =
        VolatileKeyRestored(d) ? static_cast<std::uint8_t>(d.encryptionFlags & ~kVolumeKeyWait) : d.encryptionFlags;
    const auto own = static_cast<std::uint8_t>(restored | VolumeRekeyFlags(d));
    switch (PhaseOnClock(d.encodeStartedAt, kEncodeWaitSeconds, kEncodeRunSeconds)) {
    case ClockPhase::None:
        return own;
    case ClockPhase::Waiting:
        return static_cast<std::uint8_t>(own | kVolumeEncodeWaiting);
    case ClockPhase::Running:
        return static_cast<std::uint8_t>(own | kVolumeEncodeRunning);
    case ClockPhase::Done:
        break;
    }
    // The encode has run its time, so the volume answers as encrypted even if its stored flags do
    // not say so yet.
    return static_cast<std::uint8_t>(own | kVolumeEncrypted);
}

// Gives no value when encryption has nothing to say about the status. The order of the tests
// decides which condition wins: a missing key is answered before encryption being off.
std::optional<std::uint8_t> EncryptedVolumeStatus(const EncryptionState& e, const VolumeDetail& d)
{
    switch (PhaseOnClock(d.encodeStartedAt, kEncodeWaitSeconds, kEncodeRunSeconds)) {
    case ClockPhase::Waiting:
        return kStatusEncodeRequested;
    case ClockPhase::Running:
        return kStatusEncryptionMigration;
    default:
        break;
    }
    // Uses the worked-out flags, not d.encryptionFlags, so an encode that finished on the clock
    // counts.
    const std::uint8_t flags = VolumeEncryptionFlags(d);
    if ((flags & kVolumeEncrypted) == 0)
        return std::nullopt;
    if ((flags & kVolumeKeyWait) != 0)
        return kStatusWithoutKey;
    // The standalone bit selects which of the two key bits must be set; the other one is ignored.
    const bool local = (e.status & kStandaloneBit) != 0;
    if ((e.status & (local ? kLocalKekSetBit : kRemoteKekSetBit)) == 0)
        return kStatusWithoutKey;
    if ((e.status & kEnabledBit) == 0)
        return kStatusEncryptionOff;
    return VolumeRekeyStatus(d);
}

// Uses the same wait and run times as the flags and the status, so all three agree on the phase.
std::optional<std::uint64_t> VolumeEncodeBlocksLeft(const VolumeDetail& d, std::uint64_t blocks)
{
    return BlocksLeftOnClock(d.encodeStartedAt, kEncodeWaitSeconds, kEncodeRunSeconds, blocks);
}

} // namespace Sim
