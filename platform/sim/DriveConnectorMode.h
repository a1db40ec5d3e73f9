#pragma once
// A drive whose own connector mode differs from the mode of the port it
// hangs on: "connectorMode" ("raid", "hba" or "mixed") in its description.
// Without it the drive reports its port's mode.
#include "platform/sim/DriveStatusModel.h"
#include "platform/sim/JsonFields.h"

#include <string>

namespace Sim {

class StructureBlock;

inline constexpr const char* kDriveConnectorModeField = "connectorMode";

void ReadDriveConnectorMode(const nlohmann::json& description, const std::string& path, DriveStatusDetails& details);
void WriteDriveConnectorMode(const DriveStatusDetails& details, nlohmann::json& description);
// After the port's mode is filled in: the drive's own, when it has one.
void FillDriveConnectorMode(StructureBlock& status, const DriveStatusDetails& details);

} // namespace Sim
