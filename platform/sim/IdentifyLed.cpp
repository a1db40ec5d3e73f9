#include "platform/sim/IdentifyLed.h"

#include "common/Clock.h"
#include "platform/sim/ControllerDescription.h"

namespace Sim {

namespace {

using Common::kFileTimePerSecond;

// In the unit of the state's duration.
std::uint64_t Elapsed(const IdentifyLedState& led)
{
    const std::uint64_t now = Common::GetClock().GetSystemTimeAsFileTime();
    const std::uint64_t unit = led.inTenths ? kFileTimePerSecond / 10 : kFileTimePerSecond;
    return now > led.startedAt ? (now - led.startedAt) / unit : 0;
}

} // namespace

void ReadIdentifyLed(const nlohmann::json& c, const std::string& path, ArrayController& controller)
{
    if (!Json::Has(c, "ledIdentify"))
        return;
    const nlohmann::json& led = c.at("ledIdentify");
    const std::string p = Json::Join(path, "ledIdentify");
    Json::ExpectObject(led, p, {"duration", "drives", "elapsed"});
    IdentifyLedState& state = controller.ledIdentify;
    state.durationSeconds = static_cast<std::uint32_t>(Json::GetUInt(led, p, "duration", 0, 0xFFFFFFFF, 0));
    state.drives = ReadDriveList(led, p, "drives", controller);
    const std::uint64_t elapsed = Json::GetUInt(led, p, "elapsed", 0, 0xFFFFFFFF, 0);
    const std::uint64_t now = Common::GetClock().GetSystemTimeAsFileTime();
    state.startedAt = now - std::min(now, elapsed * kFileTimePerSecond);
}

void WriteIdentifyLed(const ArrayController& controller, nlohmann::json& c)
{
    const IdentifyLedState& led = controller.ledIdentify;
    if (led.drives.empty() || led.inTenths)
        return;
    c["ledIdentify"] = {{"duration", led.durationSeconds}, {"drives", led.drives}, {"elapsed", Elapsed(led)}};
}

void FillIdentifyLedState(StructureBlock& block, const ArrayController& controller)
{
    const IdentifyLedState& led = controller.ledIdentify;
    const std::uint64_t elapsed = Elapsed(led);
    if (led.drives.empty() || (led.durationSeconds != 0 && elapsed >= led.durationSeconds))
        return;
    block.Set("dwDuration", led.durationSeconds);
    block.Set("dwElapsed", std::min<std::uint64_t>(elapsed, 0xFFFFFFFF));
    std::span<std::uint8_t> flags;
    if (controller.ExtendedPhysicalMaps())
        flags = block.Area(block.Get("wOffsetToExtendedMaintenanceFlags"), controller.maxPhysicalDrives);
    else
        flags = block.Field("pbMaintenanceFlags").first(controller.maxPhysicalDrives);
    for (std::uint16_t drive : led.drives) {
        if (drive < flags.size())
            flags[drive] = 1;
    }
}

} // namespace Sim
