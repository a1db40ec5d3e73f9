#pragma once
// The expanders and enclosure processors of a simulated array controller:
// their description, their entries in the physical LUN report, their
// IDENTIFY PHYSICAL DRIVE answers, and the phys every identified device
// reports.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace Sim {

// The controller's "expanders" and "seps" lists.
void ReadControllerSasDevices(const nlohmann::json& controllerObject, const std::string& path,
                              ArrayController& controller, std::size_t adapterIndex);
void WriteControllerSasDevices(const ArrayController& controller, nlohmann::json& controllerObject);

const ControllerSasDevice* FindSasDevice(const ArrayController& controller, std::uint16_t index);
// The LUN report's device type: 5 for an expander, 6 for a SEP.
std::uint8_t SasDeviceType(const ControllerSasDevice& device);

ControllerReply IdentifySasDevice(const ArrayController& controller, const ControllerSasDevice& device);

// A drive's phys: SATA drives one, SAS drives two of which the second is not
// connected; the first is attached to its box's expander where there is one.
void FillDrivePhys(StructureBlock& status, const ArrayController& controller, const PhysicalDrive& drive);

} // namespace Sim
