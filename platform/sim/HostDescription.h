#pragma once
// What a machine description says of the host itself: the operating
// system's identity ("osVersion": "major.minor", default "10.0", and the
// "os" object: "build", "servicePack", "architecture", "productType",
// "productInfo", "serverR2", "currentVersion", "systemDirectory"), the free
// bytes of its drive roots ("freeBytes": {"C:": n}) and what WMI answers
// ("computerModel"; "wmi": false makes every query fail), and whether
// the user is an administrator ("administrator": true or false; absent,
// whether the process runs as root) and the computer's name ("hostName";
// empty: a machine whose name cannot be read; absent, the process's own),
// and the firmware's environment variables ("firmwareVariables":
// {"NAME": "hex digit pairs"}; absent, a firmware without variables).
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

namespace Sim {

// Throws DescriptionError for a version that is not two decimal numbers
// joined by a dot, and for an identity field out of its range.
void ReadHostDescription(const nlohmann::json& document, MachineDescription& machine);

// The "firmwareVariables" object of a description or a state file at
// `path`; nothing when it is absent. Throws DescriptionError when malformed.
std::optional<std::map<std::string, std::vector<std::uint8_t>>> ReadFirmwareVariables(const nlohmann::json& document,
                                                                                      const std::string& path);
nlohmann::json WriteFirmwareVariables(const std::map<std::string, std::vector<std::uint8_t>>& variables);

} // namespace Sim
