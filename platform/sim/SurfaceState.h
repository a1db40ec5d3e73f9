#pragma once
// A logical drive's background surface analysis as SURFACE_STATUS reports
// it: the parity initialisation, uncorrected errors and the pass counters.
// Described under a logical drive's "surface" key; the default is a
// completed initialisation without errors.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Sim {

struct SurfaceState {
    std::string parityInitialization = "completed"; // completed, inProgress, notStarted, failed
    std::uint8_t percent = 100; // of an initialisation in progress
    std::string uncorrectedErrors = "none"; // none, current, previous, both
    std::uint32_t passTime = 0;
    std::uint32_t passCount = 0;
    std::uint32_t blocksReassigned = 0;
};

struct ArrayController;
struct LogicalDrive;
class StructureBlock;

void ReadSurfaceState(const nlohmann::json& object, const std::string& path, SurfaceState& state);
// Writes the key only when the state differs from the default.
void WriteSurfaceState(const SurfaceState& state, nlohmann::json& entry);
// The per-logical-drive parts of the controller's SURFACE_STATUS.
void FillSurfaceStatus(StructureBlock& b, const ArrayController& c);

} // namespace Sim
