#pragma once
// The stripe limits a controller reports in IDENTIFY CONTROLLER: the largest
// full stripe it writes safely and the largest stripe per level group.
// "stripeLimits" of a controller description: {"safeFullStripeMiB",
// "raid01", "raid45", "raid6"}, each optional.
#include "platform/sim/JsonFields.h"

#include <cstdint>
#include <string>

namespace Sim {

class StructureBlock;

struct StripeLimits {
    std::uint32_t safeFullStripeMiB = 1024;
    std::uint16_t raid01 = 1024;
    std::uint16_t raid45 = 1024;
    std::uint16_t raid6 = 1024;
};

void ReadStripeLimits(const nlohmann::json& controller, const std::string& path, StripeLimits& limits);
// Written only where a limit differs from the default.
void WriteStripeLimits(const StripeLimits& limits, nlohmann::json& controller);
void FillStripeLimits(StructureBlock& identify, const StripeLimits& limits);

} // namespace Sim
