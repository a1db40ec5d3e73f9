#pragma once
// The settable controller parameters (CONTROLLER_PARAMETERS) that a
// simulated controller starts with.
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <vector>

namespace Sim {

struct ControllerSettings {
    std::uint8_t rebuildPriority = 2;
    std::uint8_t expandPriority = 1;
    std::uint16_t queueDepth = 0;  // 0: automatic
    std::uint8_t postPromptTimeout = 5;
    bool predictiveSpareRebuild = false;  // else legacy spares
    bool manualRebuild = false;  // rebuilds wait for START REBUILD
    // Logical drive numbers, counted from 1; 0: none. They name volumes
    // read after the settings, so ApplyBootVolumeSettings sets them.
    std::uint16_t primaryBootVolume = 0;
    std::uint16_t secondaryBootVolume = 0;
};

std::vector<std::uint8_t> DefaultControllerParameters(const ArrayController& controller,
                                                      const ControllerSettings& settings);

} // namespace Sim
