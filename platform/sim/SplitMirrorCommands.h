#pragma once
// The join-and-split command (0x5E) of mirrored logical drives: a split
// breaks a mirror into the target, which keeps the drives its configuration
// names, and a new volume on the other drives; a join (or a roll-back, which
// the simulator handles alike: the target's data wins) merges a second
// volume's drives into the target as its mirror.
#include "platform/sim/ControllerCommands.h"

namespace Sim {

void AddSplitMirrorHandlers(ControllerHandlerTable& table);

} // namespace Sim
