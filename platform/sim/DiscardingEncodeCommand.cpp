// Kind 8 of the rekey sub-function: a volume encoded with a new key and
// without its data. A plaintext volume starts its encoding, an encrypted
// one is crypto-erased, and one waiting for a key that never came is taken
// back into service. The host then reads a new, zeroed disk.
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/EncryptionEngineParts.h"

#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

namespace Sim {

ControllerReply EncodeDiscardingData(ArrayController& c, EncryptionState& e, StructureBlock& b)
{
    LogicalDrive* ld =
        b.Get("dwDriveType") == 0 ? c.FindLogicalDrive(static_cast<std::uint16_t>(b.Get("dwIndex"))) : nullptr;
    if (ld == nullptr || (e.status & kEnabledBit) == 0)
        return Refused();
    const std::uint8_t flags = VolumeEncryptionFlags(ld->detail);
    if ((flags & (kVolumeEncodeWaiting | kVolumeEncodeRunning)) != 0)
        return Refused();
    if ((flags & kVolumeKeyWait) != 0) {
        ReleaseKeyWait(c, *ld);
    } else if ((flags & kVolumeEncrypted) == 0) {
        // Plaintext: it converts on the clock like any encoding.
        ld->detail.encodeStartedAt = Now();
    }
    ++ld->detail.contentsGeneration;
    return ControllerReply::Done(true);
}

} // namespace Sim
