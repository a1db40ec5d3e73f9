#pragma once
// What a simulated controller says it can do: the features its description
// names, turned into the feature bits of IDENTIFY CONTROLLER, the field
// overrides applied last, and the mode it takes at the next restart.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

class StructureBlock;

// Reads "features", "identify" and "pendingMode" of a controller description;
// call after the controller's parameters are known.
void ReadControllerFeatures(const nlohmann::json& description, const std::string& path, ArrayController& controller);
// Writes "features" and "identify" back (the pending mode lives in the
// parameters).
void WriteControllerFeatures(const ArrayController& controller, nlohmann::json& description);

// A mode of the description ("raid", "hba", "mixed"); refuses other texts,
// naming `path`.
std::uint8_t ReadControllerMode(const std::string& text, const std::string& path);

// The feature names a description may give.
std::vector<std::string> ControllerFeatureNames();

// Finishes an IDENTIFY CONTROLLER block: feature bits, marketing revision,
// power-up NVRAM flags, lengths and limits, then the overrides.
void FinishIdentifyBlock(StructureBlock& block, const ArrayController& controller);

} // namespace Sim
