#pragma once
// A controller's firmware debug logs: the current state, the last crash
// dump and the shim log, each of a given size.
#include <cstdint>
#include <optional>

namespace Sim {

struct DebugLogs {
    std::uint32_t currentState = 0;
    std::uint32_t crashDump = 0;
    std::uint32_t shimLog = 0;
    // The log the last size query chose and whether it asked to clear the
    // crash dump once read; the chunk reads that follow read that log. Held
    // in memory only, like the controller's own request state.
    struct Selection {
        std::uint8_t type = 0;
        bool clear = false;
    };
    std::optional<Selection> selection;
};

} // namespace Sim
