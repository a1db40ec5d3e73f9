#pragma once
// The description keys of a controller's drive that set its status details.
#include "platform/sim/DriveStatusModel.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Sim {

std::vector<const char*> DriveStatusFieldNames();
void ReadDriveStatusDetails(const nlohmann::json& value, const std::string& path, DriveStatusDetails& details);
void WriteDriveStatusDetails(const DriveStatusDetails& details, nlohmann::json& value);

} // namespace Sim
