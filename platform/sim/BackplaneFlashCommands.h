#pragma once
// Firmware downloads the controller passes on to what sits between it and
// its drives (opcode 0x6C with a target): a drive's carrier (drive number
// low byte << 24 | 0x10000, high byte in CDB byte 9) and a backplane's PIC
// (box index << 24 | 0x20000, the box's place as its bus parameters
// address it). Each checks the image for its kind and model and runs the
// new application version at once; a flash cut by a power loss leaves it
// in its bootloader, where it takes a new flash.
#include "platform/sim/CommandLog.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/MachineModel.h"

#include <string>

namespace Sim {

// The model in the header of every carrier's image.
inline const std::string kCarrierFirmwareModel = "ORRIN CARRIER";

ControllerReply FlashBackplaneDevice(Adapter& adapter, const ControllerRequest& request);

// What a flash interrupted by a power loss leaves of its carrier or PIC.
void LoseBackplaneFlash(Adapter& adapter, const CommandRecord& interrupted);

} // namespace Sim
