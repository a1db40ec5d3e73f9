#pragma once
// Deferred drive-firmware updates of an array controller: 0x36 collects a
// package's 32768-byte segments for a drive (count and number in CDB bytes 3
// and 4), 0x37 with the value 2 queues it after checking its signature, its
// four CRC-32s and the drive its request block names, and 0x27 answers the
// drive's 156-byte record. At power-on the controller runs every queued
// package: the drive takes the image under its own download rules and the
// record shows the outcome and the update's date and time.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/MachineModel.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Sim {

void AddDeferredUpdateHandlers(ControllerHandlerTable& table);

// Power-on.
void RunDeferredUpdates(ArrayController& controller);

// "ddffVersion" (four characters) and "deferredUpdates" of a controller.
void ReadDeferredUpdates(const nlohmann::json& c, const std::string& path, ArrayController& controller);
void WriteDeferredUpdates(const ArrayController& controller, nlohmann::json& c);

} // namespace Sim
