#pragma once
// A power loss in the middle of a command: what the interrupted command
// leaves behind, and a machine that answers nothing more until it is started
// again (a new process boots the state as saved).
#include "platform/sim/CommandLog.h"
#include "platform/sim/MachineState.h"

namespace Sim {

// Marks the machine without power, takes from every controller what it
// kept in memory only (volatile data keys, an entered controller password)
// and leaves the interrupted command's
// partial effect on `adapter` (may be null): a flash stopped while it wrote
// the image leaves that image invalid, to be tried at the next boot.
void LosePower(MachineState& state, Adapter* adapter, const CommandRecord& interrupted);

} // namespace Sim
