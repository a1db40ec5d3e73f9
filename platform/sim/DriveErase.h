#pragma once
// Erases that a controller runs on its drives and volumes (0xE4), and the
// sanitizes that its drives run themselves. Each starts queued and then
// erases at the controller's background rate (TransformationProgress), so a
// test's clock moves it and a rate of 0 holds it; a finished erase leaves
// its blocks empty.
#include "platform/sim/BlockStore.h"
#include "platform/sim/MachineModel.h"

#include <cstdint>

namespace Sim {

// Unit status of a volume given to an erase.
inline constexpr std::uint8_t kStatusEraseInProgress = 15;

// States of an erase-state word (bits 0-2).
inline constexpr std::uint8_t kEraseQueued = 1;
inline constexpr std::uint8_t kEraseRunning = 2;
inline constexpr std::uint8_t kEraseCompleted = 3;

// A data drive or a spare of one of the controller's volumes.
bool DriveHoldsVolumeData(const ArrayController& controller, std::uint16_t drive);

// A drive behind `controller` starts sanitizing itself; false, and nothing
// started, for a drive of a volume or one that is sanitizing already. A new
// sanitize leaves an earlier one's failure mode. `unrestricted`: a failure
// may be left with the exit command.
bool StartDriveSanitize(const ArrayController& controller, PhysicalDrive& drive, bool unrestricted);

// Moves every erase and sanitize of an array controller on by the time since
// the last call, and empties the blocks of those that finish. True when
// anything changed, so the state (and the blocks) are saved.
bool AdvanceErases(Adapter& adapter, BlockStore& blocks);

} // namespace Sim
