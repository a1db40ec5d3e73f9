// Sub-function 34 of the simulated encryption engine: volatile data keys,
// and their backup, restore and removal on the machine's clock.
#include "platform/sim/VolatileKeys.h"

#include "common/Clock.h"
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/EncryptionEngineParts.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

// The status codes of the actions under way (bits 2 to 4).
constexpr std::uint8_t kBackupRunning = 1;
constexpr std::uint8_t kBackupAndSetRunning = 2;
constexpr std::uint8_t kRestoreRunning = 3;
constexpr std::uint8_t kRemoveRunning = 4;

// The action code sits in bits 2 to 4, and 0 there means that no action is under way. Flags of
// 0x0D, for example, give (0x0D & 0x1C) >> 2 = 3, a restore, with volatile keys on in bit 0.
std::uint8_t RunningAction(const VolumeDetail& d)
{
    return static_cast<std::uint8_t>((d.additionalEncryptionFlags & kVolatileActionMask) >> kVolatileActionShift);
}

// The zero test matters because a start time of 0 means none, yet would count as long past. An
// action is done from the exact moment its 5 seconds are up.
bool ActionDone(const VolumeDetail& d)
{
    return d.volatileActionStartedAt != 0 &&
           Now() >= d.volatileActionStartedAt + kVolatileActionSeconds * Common::kFileTimePerSecond;
}

// The flags once the action under way has ended.
std::uint8_t FlagsAfterAction(const VolumeDetail& d)
{
    // The action bits go in every case. A backup started with keys on takes 0x05 to 0x03. A
    // restore changes no other bit here; its effect is the key wait that SettleAction releases.
    std::uint8_t flags = static_cast<std::uint8_t>(d.additionalEncryptionFlags & ~kVolatileActionMask);
    switch (RunningAction(d)) {
    case kBackupRunning:
        return static_cast<std::uint8_t>(flags | kVolatileKeysBackedUp);
    case kBackupAndSetRunning:
        return static_cast<std::uint8_t>(flags | kVolatileKeysOn | kVolatileKeysBackedUp);
    case kRemoveRunning:
        return static_cast<std::uint8_t>(flags & ~kVolatileKeysBackedUp);
    default:
        return flags;
    }
}

// Writes a finished action's effect into the volume's state.
bool SettleAction(const ArrayController& c, LogicalDrive& volume)
{
    VolumeDetail& d = volume.detail;
    if (!ActionDone(d))
        return false;
    // Has to be read before the next two assignments, since it depends on both the action bits and
    // the start time that they clear.
    const bool restored = VolatileKeyRestored(d);
    d.additionalEncryptionFlags = FlagsAfterAction(d);
    d.volatileActionStartedAt = 0;
    if (restored)
        ReleaseKeyWait(c, volume);
    return true;
}

ControllerReply SwitchDriveKeys(ArrayController& c, std::uint64_t option, std::uint64_t number)
{
    PhysicalDrive* drive = c.FindDrive(static_cast<std::uint16_t>(number));
    // The cast above keeps only the low 16 bits, so without the range test number 0x10001 would
    // reach drive 1.
    if (drive == nullptr || number > 0xFFFF || !drive->details.security.encrypted || option > 1)
        return Refused();
    // A physical drive switches at once, with no timed action. Switching off also forgets the
    // backup, as it does for a volume.
    drive->details.security.volatileKeys = option == 1;
    if (option == 0)
        drive->details.security.volatileKeysBackup = false;
    return ControllerReply::Done(true);
}

ControllerReply SwitchVolumeKeys(LogicalDrive& volume, std::uint64_t option)
{
    VolumeDetail& d = volume.detail;
    // A volume waiting for its key cannot give up keys it does not hold.
    if (option > 1 || (option == 0 && (VolumeEncryptionFlags(d) & kVolumeKeyWait) != 0))
        return Refused();
    // Switching on keeps an existing backup mark; switching off clears both bits, so 0x03 becomes
    // 0x00. The caller has already made sure that no action is in bits 2 to 4.
    d.additionalEncryptionFlags =
        option == 1
            ? static_cast<std::uint8_t>(d.additionalEncryptionFlags | kVolatileKeysOn)
            : static_cast<std::uint8_t>(d.additionalEncryptionFlags & ~(kVolatileKeysOn | kVolatileKeysBackedUp));
    return ControllerReply::Done(true);
}

// The key actions talk to the key manager: remote mode only, with the
// manager in reach.
ControllerReply StartKeyAction(const EncryptionState& e, LogicalDrive& volume, std::uint64_t option)
{
    VolumeDetail& d = volume.detail;
    if ((e.status & kStandaloneBit) != 0 || !e.keyManagerReachable)
        return Refused();
    const bool on = (d.additionalEncryptionFlags & kVolatileKeysOn) != 0;
    const bool backedUp = (d.additionalEncryptionFlags & kVolatileKeysBackedUp) != 0;
    // Stays 0 when the option is unknown or the volume's flags do not allow it, and 0 is refused
    // below.
    std::uint8_t running = 0;
    switch (option) {
    case 0:
        running = on ? kBackupRunning : 0;
        break;
    case 1:
        // A restore needs a backup to read from. Once a removal has finished, the backup mark is
        // gone and a restore is refused until a new backup is made.
        running = on && backedUp ? kRestoreRunning : 0;
        break;
    case 2:
        running = backedUp ? kRemoveRunning : 0;
        break;
    case 3:
        // Needs neither flag beforehand, as it sets both, but only when the action finishes.
        running = kBackupAndSetRunning;
        break;
    default:
        break;
    }
    if (running == 0)
        return Refused();
    // The on and backed-up bits stay as they were beside the action code, so readers see the old
    // state until the time is up.
    d.additionalEncryptionFlags = static_cast<std::uint8_t>((d.additionalEncryptionFlags & ~kVolatileActionMask) |
                                                            (running << kVolatileActionShift));
    d.volatileActionStartedAt = Now();
    return ControllerReply::Done(true);
}

} // namespace

ControllerReply SetDriveFeatures(ArrayController& c, EncryptionState& e, StructureBlock& b)
{
    const std::uint64_t feature = b.Get("wFeature");
    const std::uint64_t option = b.Get("wOption");
    const std::uint64_t number = b.Get("dwDriveNumber");
    const std::uint64_t type = b.Get("dwDriveType");
    if ((e.status & kEnabledBit) == 0)
        return Refused();
    if (type == 1)
        return feature == 0 ? SwitchDriveKeys(c, option, number) : Refused();
    LogicalDrive* volume =
        type == 0 && number <= 0xFFFF ? c.FindLogicalDrive(static_cast<std::uint16_t>(number)) : nullptr;
    if (volume == nullptr || (VolumeEncryptionFlags(volume->detail) & kVolumeEncrypted) == 0)
        return Refused();
    // Ends an action whose time is up, so that it does not block this request. The result is kept
    // even if the request is then refused.
    SettleAction(c, *volume);
    // One key action at a time per volume.
    if (RunningAction(volume->detail) != 0)
        return Refused();
    if (feature == 0)
        return SwitchVolumeKeys(*volume, option);
    if (feature == 1)
        return StartKeyAction(e, *volume, option);
    return Refused();
}

// Gives the flags as SettleAction would store them, without storing them, so a plain read leaves
// the state alone.
std::uint8_t VolatileKeyFlags(const VolumeDetail& d)
{
    return ActionDone(d) ? FlagsAfterAction(d) : d.additionalEncryptionFlags;
}

// True only between the end of a restore and its settling, which clears the action bits.
bool VolatileKeyRestored(const VolumeDetail& d)
{
    return RunningAction(d) == kRestoreRunning && ActionDone(d);
}

bool SettleVolatileKeyActions(ArrayController& controller)
{
    bool settled = false;
    // SettleAction stands first in the expression because || would skip it for the remaining
    // volumes once one had settled.
    for (LogicalDrive& volume : controller.logicalDrives)
        settled = SettleAction(controller, volume) || settled;
    return settled;
}

void LoseVolatileKeysAtPowerOn(MachineDescription& machine)
{
    for (Adapter& adapter : machine.adapters) {
        if (!adapter.controller)
            continue;
        for (LogicalDrive& volume : adapter.controller->logicalDrives) {
            // Comes before the cut-short test below, which would otherwise throw away a finished
            // action as well.
            SettleAction(*adapter.controller, volume);
            VolumeDetail& d = volume.detail;
            if (d.volatileActionStartedAt != 0) {
                // Only the action code is dropped, so the earlier flags stand. A set with backup
                // cut short on a volume without volatile keys leaves them off, and the volume does
                // not wait.
                d.additionalEncryptionFlags =
                    static_cast<std::uint8_t>(d.additionalEncryptionFlags & ~kVolatileActionMask);
                d.volatileActionStartedAt = 0;
            }
            // Volatile keys stay switched on, so even a volume restored just before waits again
            // after each power-on. Its backup mark is kept too, which the next restore needs.
            if ((d.additionalEncryptionFlags & kVolatileKeysOn) != 0 &&
                (VolumeEncryptionFlags(d) & kVolumeEncrypted) != 0)
                d.encryptionFlags = static_cast<std::uint8_t>(d.encryptionFlags | kVolumeKeyWait);
        }
    }
}

} // namespace Sim
