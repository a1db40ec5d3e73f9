// The delays of the controller's background activities: surface analysis
// with its parallel scan count (SET SURFACE DELAY, answered back by SENSE
// SURFACE STATUS) and the monitor-and-performance delay (SET MNP DELAY,
// answered by SENSE MNP STATUS); and the limits the controller keeps on the
// tuning fields of its parameters.
#include "platform/sim/BootVolumeCheck.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <array>
#include <string>

namespace Sim {

namespace {

constexpr std::uint16_t kMaxSurfaceDelayTenths = 300;
constexpr std::uint16_t kMaxMnpDelayMinutes = 1440;
constexpr std::uint8_t kParameterListInvalid = 0x26;
constexpr std::uint8_t kValueInvalid = 0x02;
// bNVRAMFlags bits 2 and 3 select HBA mode for the next start.
constexpr std::uint64_t kHbaModeFlags = 0x0C;
// bConnectorMode: array 0, HBA 1, mixed 2 for each of 16 connections.
constexpr int kConnectorModeCount = 16;
constexpr std::uint64_t kMixedConnectorMode = 2;

ControllerReply SetSurfaceDelay(Adapter& adapter, const ControllerRequest& request)
{
    const std::span<const std::uint8_t> in = request.dataOut;
    if (in.size() < 3) {
        return ControllerReply::Invalid(kParameterListInvalid);
    }
    const auto delay = static_cast<std::uint16_t>(in[0] | (in[1] << 8));
    const std::uint8_t count = in[2];
    if (delay > kMaxSurfaceDelayTenths || count > adapter.controller->maxParallelScanLimit) {
        return ControllerReply::Invalid(kParameterListInvalid, kValueInvalid);
    }
    adapter.controller->surfaceDelay = delay;
    // A count of 0 sets none: the delay alone changes.
    if (count != 0) {
        adapter.controller->parallelScanLimit = count;
    }
    return ControllerReply::Done(true);
}

ControllerReply SetMnpDelay(Adapter& adapter, const ControllerRequest& request)
{
    const std::span<const std::uint8_t> in = request.dataOut;
    if (in.size() < 2) {
        return ControllerReply::Invalid(kParameterListInvalid);
    }
    const auto delay = static_cast<std::uint16_t>(in[0] | (in[1] << 8));
    if (delay > kMaxMnpDelayMinutes) {
        return ControllerReply::Invalid(kParameterListInvalid, kValueInvalid);
    }
    adapter.controller->mnpDelay = delay;
    return ControllerReply::Done(true);
}

bool IsQueueDepth(std::uint64_t depth)
{
    constexpr std::array<std::uint64_t, 6> kDepths = {2, 4, 8, 16, 32, 0xFFFF};
    return std::find(kDepths.begin(), kDepths.end(), depth) != kDepths.end();
}

} // namespace

std::optional<ControllerReply> RefuseControllerParameters(const ArrayController& controller,
                                                          std::span<const std::uint8_t> parameters)
{
    const char* S = "CONTROLLER_PARAMETERS";
    auto field = [&](std::span<const std::uint8_t> bytes, const char* name) {
        return Structures::ReadField(S, name, bytes).value_or(0);
    };
    // What the controller holds comes back unchanged in every write; only a
    // new value is checked.
    const std::uint64_t depth = field(parameters, "wQueueDepth");
    if (depth != field(controller.parameters, "wQueueDepth") && !IsQueueDepth(depth)) {
        return ControllerReply::Invalid(kParameterListInvalid, kValueInvalid);
    }
    const std::uint64_t scheduler = field(parameters, "wElevatorLatencySetting");
    if (scheduler != field(controller.parameters, "wElevatorLatencySetting") && scheduler > 5) {
        return ControllerReply::Invalid(kParameterListInvalid, kValueInvalid);
    }
    // HBA mode hides every logical drive from the host: the controller
    // refuses to newly select it while it holds any.
    const std::uint64_t hbaBits = field(parameters, "bNVRAMFlags") & kHbaModeFlags;
    const std::uint64_t heldHbaBits = field(controller.parameters, "bNVRAMFlags") & kHbaModeFlags;
    if ((hbaBits & ~heldHbaBits) != 0 && !controller.logicalDrives.empty()) {
        return ControllerReply::Invalid(kParameterListInvalid, kValueInvalid);
    }
    for (int connection = 0; connection < kConnectorModeCount; ++connection) {
        const std::string mode = "bConnectorMode[" + std::to_string(connection) + "]";
        const std::uint64_t value = field(parameters, mode.c_str());
        if (value != field(controller.parameters, mode.c_str()) && value > kMixedConnectorMode) {
            return ControllerReply::Invalid(kParameterListInvalid, kValueInvalid);
        }
    }
    return RefuseBootIdentifiers(controller, parameters);
}

void AddBackgroundDelayHandlers(ControllerHandlerTable& table)
{
    table[{0x60, true}] = SetSurfaceDelay;
    table[{0x62, true}] = SetMnpDelay;
}

} // namespace Sim
