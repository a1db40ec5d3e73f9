#pragma once
// A box's fan and power-supply modules as its bus parameters report them:
// one 2-bit status each, after a block of counts placed behind the fixed
// structure.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sim {

class StructureBlock;
struct Box;

struct BoxModules {
    enum Status : std::uint8_t {
        Ok = 0,
        Degraded = 1,
        Failed = 2,
        Missing = 3
    };
    std::vector<std::uint8_t> fans; // Status values
    std::vector<std::uint8_t> powerSupplies; // Status values
};

// "fans" and "powerSupplies": lists of "ok", "degraded", "failed" or
// "missing", at most 16 each.
void ReadBoxModules(const nlohmann::json& object, const std::string& path, BoxModules& modules);
void WriteBoxModules(const BoxModules& modules, nlohmann::json& object);

// The bay numbering flag, the zoned-in bays and the module area of a box's
// SENSE BUS PARAMETERS answer; `box` is null for a box number the
// controller does not have. Every answer is sized for 16 fans and 16
// supplies, so one controller's answers keep one transfer size.
void FillBoxZonesAndModules(StructureBlock& bus, const Box* box);

} // namespace Sim
