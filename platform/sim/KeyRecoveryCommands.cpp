// Sub-functions 23, 24 and 26 of the simulated encryption engine: where the
// keys of waiting volumes and a boot-locked controller come from, and page
// 10, which tells how the key manager is doing.
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/EncryptionEngineParts.h"

#include "platform/sim/MachineModel.h"
#include "platform/sim/SecretDigest.h"
#include "platform/sim/StructureBlock.h"

#include <algorithm>

namespace Sim {

namespace {

// Boot password status (page 6): locked at start-up.
constexpr std::uint16_t kBootWaitsBit = 1u << 1;
constexpr std::size_t kUnlockPasswordWidth = 32;

// Page 10 codes.
constexpr std::uint8_t kRetrievalNeeded = 1;
constexpr std::uint8_t kRetrievalRequested = 2;
constexpr std::uint8_t kRetrievalValid = 3;
constexpr std::uint8_t kConnectedAlone = 4;
constexpr std::uint8_t kUnreachableAlone = 5;

bool WaitsForKey(const LogicalDrive& volume)
{
    return (volume.detail.encryptionFlags & kVolumeKeyWait) != 0;
}

ControllerReply ImportForeignKey(ArrayController& c, EncryptionState& e, StructureBlock& b)
{
    const auto name = SecretBytes(b, "bKeyName");
    if ((e.status & (kEnabledBit | kStandaloneBit)) != (kEnabledBit | kStandaloneBit) || name.empty())
        return Refused();
    bool opened = false;
    for (LogicalDrive& volume : c.logicalDrives) {
        if (!WaitsForKey(volume) || !SecretMatches(name, volume.detail.foreignKeyDigest))
            continue;
        ReleaseKeyWait(c, volume);
        // Its keys are this controller's now.
        volume.detail.foreignKeyDigest.clear();
        opened = true;
    }
    // A name that opens nothing is no master key of any volume here.
    return opened ? ControllerReply::Done(true) : Refused();
}

ControllerReply RescanKeys(ArrayController& c, EncryptionState& e)
{
    if ((e.status & (kEnabledBit | kStandaloneBit)) != kEnabledBit)
        return Refused();
    if (!e.keyManagerReachable) {
        e.lastRetrieval = kRetrievalNeeded;
        ControllerReply reply = Refused();
        reply.stateChanged = true;
        return reply;
    }
    bool stillWaiting = false;
    for (LogicalDrive& volume : c.logicalDrives) {
        if (!WaitsForKey(volume))
            continue;
        if (volume.detail.managerKey && *volume.detail.managerKey < e.managedKeys.size()) {
            ReleaseKeyWait(c, volume);
            volume.detail.managerKey.reset();
        } else {
            stillWaiting = true;
        }
    }
    e.lastRetrieval = stillWaiting ? kRetrievalNeeded : kRetrievalValid;
    return ControllerReply::Done(true);
}

// A wrong password costs an attempt; none left, nothing is compared.
ControllerReply UnlockVolumes(EncryptionState& e, StructureBlock& b)
{
    const unsigned attempts = e.bootPasswordStatus >> EncryptionState::kBootAttemptsShift;
    if ((e.bootPasswordStatus & kBootWaitsBit) == 0 || attempts == 0 || e.bootPasswordDigest.empty())
        return Refused();
    const auto bytes = SecretBytes(b, "bBootPassword");
    const auto password = bytes.first(std::min(bytes.size(), kUnlockPasswordWidth));
    const auto keep = static_cast<std::uint16_t>(e.bootPasswordStatus & ((1u << EncryptionState::kBootAttemptsShift) - 1));
    if (password.empty() || !SecretMatches(password, e.bootPasswordDigest)) {
        e.bootPasswordStatus = static_cast<std::uint16_t>(keep | ((attempts - 1) << EncryptionState::kBootAttemptsShift));
        ControllerReply reply = Refused();
        reply.stateChanged = true;
        return reply;
    }
    const unsigned restored = std::max<unsigned>(attempts, e.bootAttemptLimit);
    e.bootPasswordStatus = static_cast<std::uint16_t>((keep & ~kBootWaitsBit) | (restored << EncryptionState::kBootAttemptsShift));
    return ControllerReply::Done(true);
}

} // namespace

ControllerReply SetKeyRecovery(ArrayController& c, EncryptionState& e, std::uint32_t subFunction, StructureBlock& b)
{
    switch (subFunction) {
    case 23:
        return ImportForeignKey(c, e, b);
    case 24:
        return RescanKeys(c, e);
    default:
        return UnlockVolumes(e, b);
    }
}

void FillKeyManagerStatus(StructureBlock& b, const EncryptionState& e)
{
    b.Set("bConnectionStatus", e.keyManagerReachable ? kConnectedAlone : kUnreachableAlone);
    std::uint8_t retrieval = kRetrievalValid;
    if (e.keyFetchReadyAt != 0 && Now() < e.keyFetchReadyAt)
        retrieval = kRetrievalRequested;
    else if (e.lastRetrieval != 0)
        retrieval = e.lastRetrieval;
    b.Set("bRetreivalStatus", retrieval);
}

} // namespace Sim
