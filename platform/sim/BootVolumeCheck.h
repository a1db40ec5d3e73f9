#pragma once
// The boot volumes of CONTROLLER_PARAMETERS: a controller keeps a boot
// identifier only when it names one of its volumes, remote volumes or drives
// shown to the operating system, or is all zeros (none).
#include "platform/sim/ControllerCommands.h"

#include <optional>
#include <span>

namespace Sim {

// A refusal when a boot identifier that differs from the stored one names
// nothing the controller can boot from.
std::optional<ControllerReply> RefuseBootIdentifiers(const ArrayController& controller,
                                                     std::span<const std::uint8_t> parameters);

} // namespace Sim
