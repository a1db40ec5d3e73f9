#pragma once
// The change-configuration command (0x54): transforms an existing logical
// drive onto other drives, another level, parity-group count, stripe or
// offset.
#include "platform/sim/ControllerCommands.h"

namespace Sim {

void AddTransformationHandlers(ControllerHandlerTable& table);

} // namespace Sim
