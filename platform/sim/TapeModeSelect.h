#pragma once
// MODE SELECT(6) of a simulated tape drive.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DiskScsi.h"

namespace Sim {

// Page 0x3E switches a drive with disaster recovery between tape and CD-ROM
// (saved with the state); a drive without it refuses the page.
ControllerReply AnswerTapeModeSelect(TapeDrive& tape, const ScsiCdb& command);

} // namespace Sim
