#pragma once
// The drive description's optional "errorLog" object and "cachedDiagnostics"
// flag:
//   "errorLog": {"errorsLogged": 70, "entries": [{"opcode": 40, "senseKey": 3,
//                "asc": 17, "ascq": 0, "block": 4096, "time": 600}, ...]}
// "errorsLogged" defaults to the number of entries and may not be below it;
// the entries repeat, a block further on each round, when it is above.
// "mnpStatistics": {"sinceFactory": "<512 bytes in hex>", "sinceReset": ...}
// holds a copy of the drive's statistics once the host has written it.
#include "platform/sim/JsonFields.h"
#include "platform/sim/PhysicalDriveModel.h"

#include <string>

namespace Sim {

void ReadDriveDiagnostics(const nlohmann::json& d, const std::string& p, PhysicalDrive& drive);
void WriteDriveDiagnostics(const PhysicalDrive& drive, nlohmann::json& d);

} // namespace Sim
