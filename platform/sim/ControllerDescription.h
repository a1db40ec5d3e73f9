#pragma once
// One array controller of a machine description, read and written in the
// description's own form. The state store keeps controllers in this form, so
// a saved state goes through the same checks as a description.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <string>

namespace Sim {

// Reads the "controller" object of an adapter; throws DescriptionError.
ArrayController ReadControllerDescription(const nlohmann::json& value, const std::string& path,
                                          const Adapter& adapter, std::size_t adapterIndex);

// The controller as a "controller" object that ReadControllerDescription
// reads back to the same state.
nlohmann::json WriteControllerDescription(const ArrayController& controller);

// A list of the controller's drive indices under `key`: each one a known
// drive, none twice; throws DescriptionError.
std::vector<std::uint16_t> ReadDriveList(const nlohmann::json& object, const std::string& path, const char* key,
                                         const ArrayController& controller);

// Blocks that a logical drive of `blocks` occupies on each member drive.
std::uint64_t BlocksPerDrive(std::uint64_t blocks, std::uint16_t stripBlocks, std::uint16_t dataDrives);

} // namespace Sim
