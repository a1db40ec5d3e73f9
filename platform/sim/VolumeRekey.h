#pragma once
// The rekey kinds of the simulated engine's sub-function 16: a new data key
// for every encrypted volume of the controller (kind 1) or for one unit
// (kind 2; dwDriveType 0 a logical drive, 1 a physical drive). A rekey
// waits, then runs, on the machine's clock; the data stays readable.
#include "platform/sim/ControllerCommands.h"

#include <cstdint>
#include <optional>

namespace Sim {

class StructureBlock;
struct ArrayController;
struct DriveSecurity;
struct EncryptionState;
struct VolumeDetail;

inline constexpr std::uint64_t kRekeyControllerKind = 1;
inline constexpr std::uint64_t kRekeyUnitKind = 2;
inline constexpr std::uint64_t kRekeyWaitSeconds = 1;
inline constexpr std::uint64_t kRekeyRunSeconds = 60;

// Kinds 1 and 2. Refused: an unknown or unencrypted unit, a unit without
// its key, one already rekeying, one whose volatile keys are being backed
// up or restored, and any unit while encryption is off.
ControllerReply RekeyUnits(ArrayController& controller, EncryptionState& state, StructureBlock& block);

// A volume's rekey flags of the 0x12 encryption byte: waiting (0x04), then
// running (0x08), then none.
std::uint8_t VolumeRekeyFlags(const VolumeDetail& detail);
// The unit status a rekeying volume reads with: requested, then rekeying.
std::optional<std::uint8_t> VolumeRekeyStatus(const VolumeDetail& detail);
// What a running rekey has still to do of a volume of `blocks`: its time
// left set against its run; nothing while it waits or once it is done.
std::optional<std::uint64_t> VolumeRekeyBlocksLeft(const VolumeDetail& detail, std::uint64_t blocks);
// A drive's encryption flags while rekeyed: its new key generated and not
// yet saved (bit 4).
std::uint8_t DriveRekeyFlags(const DriveSecurity& security);

} // namespace Sim
