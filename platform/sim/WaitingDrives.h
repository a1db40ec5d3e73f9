#pragma once
// Drives put into a running machine that the controller has not found yet:
// described among its physical drives with "waitingForRescan", they are kept
// apart and answer nothing until the controller resumes its background
// activity (0x99), which rescans its ports.
#include "platform/sim/MachineModel.h"

namespace Sim {

// Moves the drives marked waiting out of the controller's drives.
void ParkWaitingDrives(ArrayController& controller);

// The waiting drives join the controller's drives; true when there were any.
bool AdmitWaitingDrives(ArrayController& controller);

} // namespace Sim
