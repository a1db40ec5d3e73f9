#pragma once
// The debug-log command (77h) of a simulated controller and the
// description's "debugLogs" object.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/JsonFields.h"

#include <string>

namespace Sim {

void ReadDebugLogs(const nlohmann::json& c, const std::string& path, ArrayController& controller);
void WriteDebugLogs(const ArrayController& controller, nlohmann::json& c);

} // namespace Sim
