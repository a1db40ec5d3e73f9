/*
 * Takes volumes and physical drives back to plaintext and encodes physical drives, with no
 * background work: an accepted request stores its start time, and the phase is worked out from the
 * clock at each look. The settle functions write a finished conversion into the unit's own state
 * and zero its start time. The read functions give the finished result before that, changing
 * nothing. Requests test the stored start times, so SettleUnitConversions has to run first, or a
 * finished conversion still counts as under way and the request is refused.
 */
#include "platform/sim/UnitConversion.h"

#include "common/Clock.h"
#include "platform/sim/ControllerStatusModel.h"
#include "platform/sim/DriveSecurityModel.h"
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/EncryptionEngineParts.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolatileKeys.h"
#include "platform/sim/VolumeRekey.h"

namespace Sim {

namespace {

constexpr std::uint8_t kVolumeConversionBits = 0x3C; // rekey and encode, waiting and running

// Encodes and decodes, of volumes and drives alike, share these two durations, so a change to
// either moves them all.
ClockPhase PhaseOf(std::uint64_t startedAt)
{
    return PhaseOnClock(startedAt, kEncodeWaitSeconds, kEncodeRunSeconds);
}

// Drops the encrypted, key-wait and conversion bits and keeps the rest of the byte. Settling and
// reading both use it, so a finished decode looks the same before and after it is settled.
std::uint8_t PlaintextFlags(std::uint8_t flags)
{
    return static_cast<std::uint8_t>(flags & ~(kVolumeEncrypted | kVolumeKeyWait | kVolumeConversionBits));
}

// Looks at the stored times, not the phase: a conversion whose time is up still counts until
// SettleUnitConversions zeroes it.
bool DriveConverting(const DriveSecurity& s)
{
    return s.encodeStartedAt != 0 || s.decodeStartedAt != 0;
}

ControllerReply MakeVolumePlaintext(ArrayController& c, EncryptionState& e, std::uint64_t number)
{
    LogicalDrive* ld = c.FindLogicalDrive(static_cast<std::uint16_t>(number));
    if (ld == nullptr || (e.status & kEnabledBit) == 0)
        return Refused();
    VolumeDetail& d = ld->detail;
    // Without its key the data cannot be read back, and a volatile-key
    // action, a rekey or another conversion holds the volume.
    if (d.encodeStartedAt != 0 || d.decodeStartedAt != 0 || (d.encryptionFlags & kVolumeKeyWait) != 0 ||
        (VolatileKeyFlags(d) & kVolatileActionMask) != 0 || VolumeRekeyFlags(d) != 0)
        return Refused();
    // A plaintext volume (one just created, say) is marked to stay so.
    if ((d.encryptionFlags & kVolumeEncrypted) != 0)
        d.decodeStartedAt = Now();
    return ControllerReply::Done(true);
}

ControllerReply MakeDrivePlaintext(ArrayController& c, EncryptionState& e, std::uint64_t number)
{
    PhysicalDrive* drive = c.FindDrive(static_cast<std::uint16_t>(number));
    if (drive == nullptr || drive->failed || (e.status & kEnabledBit) == 0)
        return Refused();
    DriveSecurity& s = drive->details.security;
    // Only an encrypted drive with no conversion pending can start. EncodeDrive asks for the
    // opposite encryption state, so a drive never holds both start times through these two
    // requests.
    if (!s.encrypted || DriveConverting(s))
        return Refused();
    s.decodeStartedAt = Now();
    return ControllerReply::Done(true);
}

// A volume's conversion that has finished becomes what the volume is.
void SettleVolumeConversions(VolumeDetail& d)
{
    if (PhaseOf(d.encodeStartedAt) == ClockPhase::Done) {
        d.encryptionFlags = static_cast<std::uint8_t>(d.encryptionFlags | kVolumeEncrypted);
        d.encodeStartedAt = 0;
    }
    if (PhaseOf(d.decodeStartedAt) == ClockPhase::Done) {
        d.encryptionFlags = PlaintextFlags(d.encryptionFlags);
        // The volatile-key bits describe data keys that are gone with the encryption.
        // VolumeAdditionalEncryptionFlags reads as 0 from the same moment.
        d.additionalEncryptionFlags = 0;
        d.decodeStartedAt = 0;
    }
}

} // namespace

ControllerReply MakeUnitPlaintext(ArrayController& c, EncryptionState& e, StructureBlock& b)
{
    switch (b.Get("dwDriveType")) {
    case 0:
        return MakeVolumePlaintext(c, e, b.Get("dwIndex"));
    case 1:
        return MakeDrivePlaintext(c, e, b.Get("dwIndex"));
    default:
        return Refused();
    }
}

ControllerReply EncodeDrive(ArrayController& c, EncryptionState& e, StructureBlock& b)
{
    PhysicalDrive* drive = c.FindDrive(static_cast<std::uint16_t>(b.Get("dwIndex")));
    if (drive == nullptr || drive->failed || (e.status & kEnabledBit) == 0)
        return Refused();
    DriveSecurity& s = drive->details.security;
    if (s.encrypted || DriveConverting(s))
        return Refused();
    // The encrypted mark stays false until the encode is done and settled; until then
    // DriveReadsEncrypted answers from the clock.
    s.encodeStartedAt = Now();
    return ControllerReply::Done(true);
}

void SettleUnitConversions(ArrayController& c)
{
    for (LogicalDrive& ld : c.logicalDrives)
        SettleVolumeConversions(ld.detail);
    for (PhysicalDrive& drive : c.drives) {
        DriveSecurity& s = drive.details.security;
        if (PhaseOf(s.encodeStartedAt) == ClockPhase::Done) {
            s.encrypted = true;
            s.encodeStartedAt = 0;
        }
        if (PhaseOf(s.decodeStartedAt) == ClockPhase::Done) {
            // The key flags, key name and volatile-key settings go with the encryption. An encode
            // does not reset them, so any left here would reappear on the drive's next encode.
            s.encrypted = false;
            s.encryptionFlags = 0;
            s.encryptionKeyName.clear();
            s.volatileKeys = false;
            s.volatileKeysBackup = false;
            s.decodeStartedAt = 0;
        }
    }
}

// Settling comes first so that a conversion already finished keeps its result. What is still under
// way is then dropped without effect: an unfinished encode leaves the volume's flags unencrypted,
// an unfinished decode leaves them encrypted.
void EndVolumeEncryptionWork(VolumeDetail& d)
{
    SettleVolumeConversions(d);
    d.encodeStartedAt = 0;
    d.decodeStartedAt = 0;
    d.rekeyStartedAt = 0;
}

// A decode under way shows through the same waiting and running bits as an encode, but on top of
// the stored flags, so the volume still reads as encrypted until the decode is done.
std::uint8_t PlaintextConversionFlags(const VolumeDetail& d)
{
    switch (PhaseOf(d.decodeStartedAt)) {
    case ClockPhase::Waiting:
        return static_cast<std::uint8_t>(d.encryptionFlags | kVolumeEncodeWaiting);
    case ClockPhase::Running:
        return static_cast<std::uint8_t>(d.encryptionFlags | kVolumeEncodeRunning);
    case ClockPhase::Done:
        return PlaintextFlags(d.encryptionFlags);
    case ClockPhase::None:
        break;
    }
    return d.encryptionFlags;
}

std::uint8_t VolumeAdditionalEncryptionFlags(const VolumeDetail& d)
{
    // A plaintext volume has no data keys left to be volatile.
    return PhaseOf(d.decodeStartedAt) == ClockPhase::Done ? 0 : d.additionalEncryptionFlags;
}

bool DriveReadsEncrypted(const DriveSecurity& s)
{
    // A finished but unsettled conversion overrides the stored mark, which still holds the state
    // from before it.
    if (PhaseOf(s.encodeStartedAt) == ClockPhase::Done)
        return true;
    if (PhaseOf(s.decodeStartedAt) == ClockPhase::Done)
        return false;
    return s.encrypted;
}

std::uint8_t DriveEncryptionFlagsNow(const DriveSecurity& s)
{
    const ClockPhase encode = PhaseOf(s.encodeStartedAt);
    const ClockPhase decode = PhaseOf(s.decodeStartedAt);
    // A finished decode reads as 0, the value settling will store. A finished encode adds nothing
    // and falls through to the stored byte.
    if (decode == ClockPhase::Done)
        return 0;
    if (encode == ClockPhase::Waiting || encode == ClockPhase::Running || decode == ClockPhase::Waiting ||
        decode == ClockPhase::Running)
        return static_cast<std::uint8_t>(s.encryptionFlags | kDriveKeyPending);
    return s.encryptionFlags;
}

} // namespace Sim
