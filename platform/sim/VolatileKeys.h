#pragma once
// Volatile data keys of the simulated encryption engine: keys kept only in
// the controller's memory, switched on and off per unit, backed up to the
// key manager, restored from it and removed there (sub-function 34). A
// volume whose keys are volatile loses them at every power-on and waits
// for a restore.
#include "platform/sim/ControllerCommands.h"

#include <cstdint>

namespace Sim {

class StructureBlock;
struct ArrayController;
struct EncryptionState;
struct MachineDescription;
struct VolumeDetail;

// Bits of a volume's additional encryption flags (0x12); bits 2 to 4 hold
// the key action under way.
inline constexpr std::uint8_t kVolatileKeysOn = 0x01;
inline constexpr std::uint8_t kVolatileKeysBackedUp = 0x02;
inline constexpr std::uint8_t kVolatileActionMask = 0x1C;
inline constexpr unsigned kVolatileActionShift = 2;
// How long a backup, restore or removal runs on the machine's clock.
inline constexpr std::uint64_t kVolatileActionSeconds = 5;

// Sub-function 34: feature 0 sets (option 1) or clears (0) volatile keys of
// a logical (dwDriveType 0) or physical drive (1); feature 1 starts a key
// action on a volume (option 0 backup, 1 restore, 2 remove, 3 set with
// backup). Credentials were checked.
ControllerReply SetDriveFeatures(ArrayController& controller, EncryptionState& state, StructureBlock& block);

// The volume's additional encryption flags now: an action shows as busy
// until its time is up, then its effect shows.
std::uint8_t VolatileKeyFlags(const VolumeDetail& detail);
// A restore whose time is up gave the volume its key back.
bool VolatileKeyRestored(const VolumeDetail& detail);

// Writes the effects of the controller's finished key actions into its
// state; true when there was one.
bool SettleVolatileKeyActions(ArrayController& controller);

// Power-on: a finished action is kept, one cut short is lost, and every
// encrypted volume with volatile keys waits for its key.
void LoseVolatileKeysAtPowerOn(MachineDescription& machine);

} // namespace Sim
