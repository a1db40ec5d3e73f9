#pragma once
// What the parts of the simulated encryption engine share: the status-word
// bits, the volume encryption flags and status codes, the kinds of the
// rekey sub-function, and a few helpers over the set commands' buffers.
#include "platform/sim/ControllerCommands.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Sim {

class StructureBlock;
struct ArrayController;
struct LogicalDrive;
struct EncryptionState;

inline constexpr std::uint32_t kNoLoginRole = 0xFFFFFFFF;
inline constexpr unsigned kNoLoginEntry = 2;
inline constexpr std::uint8_t kRefusedCredentials = 0x26; // invalid field in parameter list

// Bits of the status word (dwEncryptionStatus).
inline constexpr std::uint32_t kEnabledBit = 1u << 0;
inline constexpr std::uint32_t kStandaloneBit = 1u << 2;
inline constexpr std::uint32_t kKeyCacheEnabledBit = 1u << 10;
inline constexpr std::uint32_t kCryptoPasswordSetBit = 1u << 11;
inline constexpr std::uint32_t kFirmwareLockedBit = 1u << 14;
inline constexpr std::uint32_t kUserPasswordSetBit = 1u << 12;
inline constexpr std::uint32_t kRecoveryParamsSetBit = 1u << 16;
inline constexpr std::uint32_t kMixedVolumesBit = 1u << 19;
inline constexpr std::uint32_t kSkipPasswordEnabledBit = 1u << 28;
inline constexpr std::uint32_t kLocalKekSetBit = 1u << 17;
inline constexpr std::uint32_t kRemoteKekSetBit = 1u << 27;
inline constexpr std::uint32_t kFactoryClearedBits =
    kEnabledBit | kStandaloneBit | kKeyCacheEnabledBit | kCryptoPasswordSetBit | kUserPasswordSetBit |
    kRecoveryParamsSetBit | kMixedVolumesBit | kSkipPasswordEnabledBit | kLocalKekSetBit | kRemoteKekSetBit |
    kFirmwareLockedBit;

// Page 7 codes of a key fetch.
inline constexpr std::uint8_t kFetchRunning = 2;
inline constexpr std::uint8_t kFetchDone = 3;
inline constexpr std::uint8_t kFetchUnknownKey = 4;
inline constexpr std::uint8_t kFetchNoConnection = 5;

// A volume's encryption flags (0x12), and how long an encode waits and runs.
inline constexpr std::uint8_t kVolumeEncrypted = 0x01;
inline constexpr std::uint8_t kVolumeKeyWait = 0x02;
inline constexpr std::uint8_t kVolumeEncodeWaiting = 0x10;
inline constexpr std::uint8_t kVolumeEncodeRunning = 0x20;
inline constexpr std::uint64_t kEncodeWaitSeconds = 1;
inline constexpr std::uint64_t kEncodeRunSeconds = 10;
// Volume status codes of encrypted volumes.
inline constexpr std::uint8_t kStatusWithoutKey = 20;
inline constexpr std::uint8_t kStatusEncryptionOff = 24;

// Encode kinds of sub-function 16 (keep the data, or start from zeros).
inline constexpr std::uint64_t kEncodeKeepingData = 4;
inline constexpr std::uint64_t kEncodeDiscardingData = 8;
// Back to plaintext, for a volume or a physical drive.
inline constexpr std::uint64_t kMakePlaintext = 16;

// The machine's clock as a file time.
std::uint64_t Now();
// Where work accepted at `startedAt` (a file time; 0 none) stands now: it
// waits `waitSeconds`, then runs `runSeconds`, then is done.
enum class ClockPhase {
    None,
    Waiting,
    Running,
    Done
};
ClockPhase PhaseOnClock(std::uint64_t startedAt, std::uint64_t waitSeconds, std::uint64_t runSeconds);
// What such work has still to do of a unit of `blocks` while it runs: its
// time left set against its run; nothing while it waits or once it is done.
std::optional<std::uint64_t> BlocksLeftOnClock(std::uint64_t startedAt, std::uint64_t waitSeconds,
                                               std::uint64_t runSeconds, std::uint64_t blocks);
// The unit that dwDriveType names, and a physical drive's key-state bit
// for a key made but not yet in use.
inline constexpr std::uint64_t kLogicalDriveUnit = 0;
inline constexpr std::uint64_t kPhysicalDriveUnit = 1;
inline constexpr std::uint8_t kDriveKeyPending = 0x10;
// A secret field's bytes up to the first zero.
std::span<const std::uint8_t> SecretBytes(StructureBlock& block, const char* field);
// The answer to a command whose credentials or state do not allow it.
ControllerReply Refused();

// A key-waiting volume that got its key, or a new one: it leaves the key
// wait and the failed state the missing key put it in, for the state its
// members give.
void ReleaseKeyWait(const ArrayController& controller, LogicalDrive& volume);

// Kind 8 of sub-function 16: the volume encoded anew without its data,
// whatever its key state.
ControllerReply EncodeDiscardingData(ArrayController& controller, EncryptionState& state, StructureBlock& block);

// Sub-function 16: a new key, or encryption, for one unit (dwKeyType says
// which, dwIndex and dwDriveType name the unit). Credentials were checked.
ControllerReply SetVolumeKey(ArrayController& controller, EncryptionState& state, StructureBlock& block);

// Sub-functions 23 (a foreign master key's name), 24 (fetch the keys again
// from the key manager) and 26 (the boot password of a locked controller).
ControllerReply SetKeyRecovery(ArrayController& controller, EncryptionState& state, std::uint32_t subFunction,
                               StructureBlock& block);
// Page 10 of a controller whose key manager is described.
void FillKeyManagerStatus(StructureBlock& answer, const EncryptionState& state);

} // namespace Sim
