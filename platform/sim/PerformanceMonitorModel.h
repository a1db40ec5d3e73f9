#pragma once
// A controller's performance monitoring: whether it runs, how long it has
// counted since the counters were last reset, and the layout its samples
// take.
#include <cstdint>

namespace Sim {

struct PerformanceMonitor {
    bool running = false;
    // Monitored seconds counted before the current run (since the last reset).
    std::uint64_t countedSeconds = 0;
    // When the current run started, as a file time of the process's clock.
    std::uint64_t startedAt = 0;
    // The sample structure's version: 100 to 110 change the record layout.
    std::uint32_t version = 110;
    // A faulty firmware: from version 105 on its area offsets point past the
    // structure it returns.
    bool offsetsBeyondAnswer = false;
};

} // namespace Sim
