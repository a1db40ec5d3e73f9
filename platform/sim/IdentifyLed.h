#pragma once
// The controller description's "ledIdentify" object and the answer to SENSE
// MAINTENANCE built from it. Elapsed time is the process clock's, so a test's
// fake clock moves it.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

#include <string>

namespace Sim {

// {"duration": seconds, "drives": [indices], "elapsed": seconds so far};
// throws DescriptionError.
void ReadIdentifyLed(const nlohmann::json& controllerObject, const std::string& path, ArrayController& controller);
// Writes the object back with the time elapsed by now; nothing when no drive
// identifies.
void WriteIdentifyLed(const ArrayController& controller, nlohmann::json& controllerObject);

// Duration, elapsed time (in the duration's unit) and one flag byte per
// identifying drive (offset 8 up to 128 drives, else the extended area the
// block already has). An identification whose duration has run out answers
// as none.
void FillIdentifyLedState(StructureBlock& block, const ArrayController& controller);

} // namespace Sim
