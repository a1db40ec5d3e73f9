#pragma once
// The performance-monitoring commands of a simulated controller: start
// (A7h) and stop (A9h), both without data, and the sample (A8h); and the
// description's "performanceMonitoring" object.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/JsonFields.h"

#include <string>

namespace Sim {

class StructureBlock;

// Sets the "monitoring runs" task flag of IDENTIFY CONTROLLER.
void FillPerformanceMonitorFlag(StructureBlock& identify, const ArrayController& controller);

void ReadPerformanceMonitor(const nlohmann::json& c, const std::string& path, ArrayController& controller);
void WritePerformanceMonitor(const ArrayController& controller, nlohmann::json& c);

} // namespace Sim
