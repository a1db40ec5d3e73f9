#pragma once
// What a controller keeps about one of its drives for diagnosis: the ring
// of the drive's logged errors and its monitor-and-performance statistics.
#include <array>
#include <cstdint>
#include <vector>

namespace Sim {

struct DriveErrorLogEntry {
    std::uint8_t opcode = 0x28; // the SCSI command that failed
    std::uint8_t senseKey = 3;
    std::uint8_t asc = 0x11;
    std::uint8_t ascq = 0;
    std::uint32_t block = 0;
    std::uint32_t time = 0; // minutes of drive service when it was logged
};

struct DriveDiagnostics {
    // The errors as logged, oldest first; error k lands in ring slot k % 64
    // and is entry k % size of this list. Empty: no error logged.
    std::vector<DriveErrorLogEntry> errorLog;
    std::uint32_t errorsLogged = 0; // may pass the 64 the ring holds
    // The controller lost touch with the drive: the log and the statistics
    // come from its cache, with a check condition 5/3A/00.
    bool cachedAnswers = false;
    // Statistics since the factory (0) and since the last reset (1), once
    // written; empty: made from the drive's hours.
    std::array<std::vector<std::uint8_t>, 2> mnpStatistics;
};

} // namespace Sim
