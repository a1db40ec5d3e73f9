/*
 * Carries the states of a box's fans and power supplies from the machine's JSON to the bus
 * parameters answer and back to JSON. ReadBoxModules turns status words into numbers,
 * WriteBoxModules turns them back, and FillBoxZonesAndModules appends them to the answer. The
 * limit of 16 per kind, checked on reading, is what keeps the lists within the room that the
 * answer reserves.
 */
#include "platform/sim/BoxModules.h"

#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

#include <algorithm>
#include <string>

namespace Sim {

namespace {

using Json::json;

// The position of a word is its BoxModules::Status value, so the order here must follow that enum.
constexpr const char* kStatusNames[] = {"ok", "degraded", "failed", "missing"};
// Room for this many of each kind in every answer.
constexpr std::size_t kModuleSlots = 16;
constexpr std::size_t kCountBytes = 16;
// bMoreConnectionFlags: bays are numbered, not SCSI identifiers.
constexpr std::uint8_t kUsingBayNumbering = 0x04;
constexpr std::size_t kZonedBays = 128;

// Appends to `statuses` without clearing it. The code after each Json::Fail counts on that call
// not returning: an unknown word would otherwise be stored as 4.
void ReadStatuses(const json& object, const std::string& path, const char* key, std::vector<std::uint8_t>& statuses)
{
    const json& list = Json::GetArray(object, path, key);
    const std::string p = Json::Join(path, key);
    if (list.size() > kModuleSlots) {
        Json::Fail(p, "at most 16 modules are reported");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            Json::Fail(Json::Index(p, i), "a module status is one of \"ok\", \"degraded\", \"failed\", \"missing\"");
        }
        const std::string text = list[i].get<std::string>();
        const auto* found = std::find(std::begin(kStatusNames), std::end(kStatusNames), text);
        if (found == std::end(kStatusNames)) {
            Json::Fail(Json::Index(p, i), "a module status is one of \"ok\", \"degraded\", \"failed\", \"missing\"");
        }
        statuses.push_back(static_cast<std::uint8_t>(found - std::begin(kStatusNames)));
    }
}

json WriteStatuses(const std::vector<std::uint8_t>& statuses)
{
    json list = json::array();
    for (std::uint8_t status : statuses) {
        // The mask keeps the index within the four names.
        list.push_back(kStatusNames[status & 3]);
    }
    return list;
}

} // namespace

void ReadBoxModules(const json& object, const std::string& path, BoxModules& modules)
{
    ReadStatuses(object, path, "fans", modules.fans);
    ReadStatuses(object, path, "powerSupplies", modules.powerSupplies);
}

void WriteBoxModules(const BoxModules& modules, json& object)
{
    // An empty list is left out of the JSON instead of being written as an empty array.
    if (!modules.fans.empty()) {
        object["fans"] = WriteStatuses(modules.fans);
    }
    if (!modules.powerSupplies.empty()) {
        object["powerSupplies"] = WriteStatuses(modules.powerSupplies);
    }
}

void FillBoxZonesAndModules(StructureBlock& bus, const Box* box)
{
    // Placed in every answer, used only by a box that has modules.
    const std::size_t area = bus.Bytes().size();
    // Adds 16 + 2 * 16 = 48 zero bytes. This comes before any Field or Area view is taken, because
    // growing the buffer can move it.
    bus.Bytes().resize(area + kCountBytes + 2 * kModuleSlots, 0);
    if (box == nullptr) {
        return;
    }
    bus.Set("bMoreConnectionFlags", kUsingBayNumbering);
    auto zoned = bus.Field("pbZonedInEnclosureBayMap");
    // Bays are mapped from bit 0, and those past the 128th are left out.
    for (std::size_t bay = 0; bay < box->bays && bay < kZonedBays; ++bay) {
        SetMapBit(zoned, static_cast<std::uint32_t>(bay));
    }
    const BoxModules& modules = box->details.modules;
    if (modules.fans.empty() && modules.powerSupplies.empty()) {
        return;
    }
    // The offset is set only for a box with modules; otherwise the reserved bytes stay zero and
    // unreferenced.
    bus.Set("wOffsetToElementTypeModules", area);
    auto counts = bus.Area(area, kCountBytes + modules.fans.size() + modules.powerSupplies.size());
    counts[0] = static_cast<std::uint8_t>(modules.fans.size());
    counts[1] = static_cast<std::uint8_t>(modules.powerSupplies.size());
    // Supplies follow the last fan directly, not at a fixed slot: with 2 fans and 1 supply, the
    // fans are at bytes 16 and 17 of the area and the supply at 18.
    std::copy(modules.fans.begin(), modules.fans.end(), counts.begin() + kCountBytes);
    std::copy(modules.powerSupplies.begin(), modules.powerSupplies.end(),
              counts.begin() + static_cast<std::ptrdiff_t>(kCountBytes + modules.fans.size()));
}

} // namespace Sim
