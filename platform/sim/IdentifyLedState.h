#pragma once
// A controller's drive identification (drive LEDs blinking), as a host's
// SET MAINTENANCE would have started it.
#include <cstdint>
#include <vector>

namespace Sim {

struct IdentifyLedState {
    // Seconds (tenths when inTenths) it was started for; 0 blinks until stopped.
    std::uint32_t durationSeconds = 0;
    // Drive indices whose LED blinks; empty: no identification.
    std::vector<std::uint16_t> drives;
    // When it started, as a file time of the process's clock.
    std::uint64_t startedAt = 0;
    // Started by the host's SET MAINTENANCE: the duration (and the elapsed
    // time answered) count tenths of a second, as the host wrote them, and
    // the state lives in memory only.
    bool inTenths = false;
};

} // namespace Sim
