#pragma once
// How far the controller has moved the data of its transforming logical
// drives. The simulator has no background work: the progress is derived
// from the process clock whenever a command reaches the controller, so a
// test's fake clock moves it.
#include "platform/sim/JsonFields.h"

#include <cstdint>
#include <string>

namespace Sim {

struct ArrayController;

// Unit status of a logical drive whose data the controller is moving, and
// of one waiting behind another volume of its array.
inline constexpr std::uint8_t kStatusExpanding = 10;
inline constexpr std::uint8_t kStatusQueuedForExpansion = 12;

struct TransformationProgress {
    // Blocks per drive moved each second; 0 holds every transformation.
    std::uint64_t blocksPerSecond = 0;
    // File time up to which progress has been applied; 0 before the first
    // command.
    std::uint64_t appliedUpTo = 0;
    // The same for erases and sanitizes (DriveErase.h), which run at the same rate.
    std::uint64_t erasesAppliedUpTo = 0;
};

// What a step of the background work changed.
enum class TransformationChange {
    None,
    // Only the blocks left: what follows from the time alone.
    Progress,
    // A volume's status too (one finished, the next queued one started).
    Status,
};

// Moves every transformation and rebuild on by the time since the last
// call. A volume done gives up the drives it no longer uses and takes the
// state its members give (a rebuild held back by the transformation starts
// then); the next volume queued on its array starts with the time left over.
TransformationChange AdvanceTransformations(ArrayController& controller);

// Blocks per drive the controller works through in `elapsed` (file time)
// at `rate` blocks a second (not 0), saturating.
std::uint64_t BlocksIn(std::uint64_t elapsed, std::uint64_t rate);

// "transformation": {"blocksPerSecond": n} of a controller description;
// throws DescriptionError.
void ReadTransformationProgress(const nlohmann::json& controllerObject, const std::string& path,
                                ArrayController& controller);
void WriteTransformationProgress(const ArrayController& controller, nlohmann::json& controllerObject);

} // namespace Sim
