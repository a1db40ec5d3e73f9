#pragma once
// The conversions of sub-function 16 that change what a unit is: a volume
// or a physical drive back to plaintext, and a physical drive encoded. Each
// is requested, then in progress, then done on the machine's clock, as the
// volume encode is.
#include "platform/sim/ControllerCommands.h"

#include <cstdint>

namespace Sim {

class StructureBlock;
struct ArrayController;
struct DriveSecurity;
struct EncryptionState;
struct VolumeDetail;

// Kind 16, for a volume (dwDriveType 0) or a physical drive (1).
ControllerReply MakeUnitPlaintext(ArrayController& controller, EncryptionState& state, StructureBlock& block);
// Kinds 4 and 8 for a physical drive.
ControllerReply EncodeDrive(ArrayController& controller, EncryptionState& state, StructureBlock& block);

// Folds the conversions that have finished into the units' own state, so a
// new command starts from what each unit is now.
void SettleUnitConversions(ArrayController& controller);

// A volume on its way back to plaintext: both flag bytes as they read now.
std::uint8_t PlaintextConversionFlags(const VolumeDetail& detail);
std::uint8_t VolumeAdditionalEncryptionFlags(const VolumeDetail& detail);

// A physical drive's encryption as it reads now: the encrypted bit of the
// misc flags and the key-state byte.
bool DriveReadsEncrypted(const DriveSecurity& security);
std::uint8_t DriveEncryptionFlagsNow(const DriveSecurity& security);

} // namespace Sim
