#pragma once
// INJECT FAULT (0xFA): the controller's firmware locks up (or loops) once
// the time the request names has passed, and answers nothing after that.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/MachineModel.h"

namespace Sim {

ControllerReply InjectFirmwareFault(Adapter& adapter, const ControllerRequest& request);

// The adapter's controller was armed and its time has come.
bool FirmwareFaultStruck(const Adapter& adapter);

} // namespace Sim
