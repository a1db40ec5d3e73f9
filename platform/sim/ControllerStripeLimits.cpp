#include "platform/sim/ControllerStripeLimits.h"

#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

constexpr const char* kStripeLimitsKey = "stripeLimits";

} // namespace

void ReadStripeLimits(const nlohmann::json& controller, const std::string& path, StripeLimits& limits)
{
    if (!Json::Has(controller, kStripeLimitsKey))
        return;
    const nlohmann::json& object = controller.at(kStripeLimitsKey);
    const std::string p = Json::Join(path, kStripeLimitsKey);
    Json::ExpectObject(object, p, {"safeFullStripeMiB", "raid01", "raid45", "raid6"});
    const StripeLimits defaults;
    limits.safeFullStripeMiB = static_cast<std::uint32_t>(
        Json::GetUInt(object, p, "safeFullStripeMiB", 0, 0xFFFFFFFF, defaults.safeFullStripeMiB));
    limits.raid01 = static_cast<std::uint16_t>(Json::GetUInt(object, p, "raid01", 0, 0xFFFF, defaults.raid01));
    limits.raid45 = static_cast<std::uint16_t>(Json::GetUInt(object, p, "raid45", 0, 0xFFFF, defaults.raid45));
    limits.raid6 = static_cast<std::uint16_t>(Json::GetUInt(object, p, "raid6", 0, 0xFFFF, defaults.raid6));
}

void WriteStripeLimits(const StripeLimits& limits, nlohmann::json& controller)
{
    const StripeLimits defaults;
    nlohmann::json object = nlohmann::json::object();
    if (limits.safeFullStripeMiB != defaults.safeFullStripeMiB)
        object["safeFullStripeMiB"] = limits.safeFullStripeMiB;
    if (limits.raid01 != defaults.raid01)
        object["raid01"] = limits.raid01;
    if (limits.raid45 != defaults.raid45)
        object["raid45"] = limits.raid45;
    if (limits.raid6 != defaults.raid6)
        object["raid6"] = limits.raid6;
    if (!object.empty())
        controller[kStripeLimitsKey] = object;
}

void FillStripeLimits(StructureBlock& identify, const StripeLimits& limits)
{
    identify.Set("dwMaximumSafeFullStripeSizeMB", limits.safeFullStripeMiB);
    identify.Set("wMaximumRAID01StripeSize", limits.raid01);
    identify.Set("wMaximumRAID45StripeSize", limits.raid45);
    identify.Set("wMaximumRAID6StripeSize", limits.raid6);
}

} // namespace Sim
