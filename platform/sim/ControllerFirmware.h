#pragma once
// The firmware block of a controller's description and state, and the boot
// that a reset or a new process runs.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/MachineModel.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Sim {

void ReadControllerFirmware(const nlohmann::json& c, const std::string& path, ArrayController& controller);
void WriteControllerFirmware(const ArrayController& controller, nlohmann::json& c);

// Boots the image chosen for the next boot. A single image left invalid by
// an interrupted flash brings the controller up failed.
void BootControllerFirmware(Adapter& adapter);

// An image the controller cannot use: COMMAND SEQUENCE ERROR, under the
// command status a refused flash carries.
ControllerReply FlashRefused();

} // namespace Sim
