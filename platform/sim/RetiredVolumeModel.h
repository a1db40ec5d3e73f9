#pragma once
// A logical drive the controller deleted whose blocks still lie on its
// drives: configured again with the very same layout, it finds its data
// (and its identity) again.
#include <cstdint>
#include <vector>

namespace Sim {

struct RetiredVolume {
    std::vector<std::uint16_t> dataDrives;
    std::uint64_t dataOffset = 0;
    std::uint16_t faultToleranceMode = 0;
    std::uint8_t parityGroups = 0;
    std::uint16_t stripBlocks = 0;
    std::uint64_t blocks = 0;
    std::uint64_t blocksPerDrive = 0;
    std::vector<std::uint8_t> uniqueId;
};

} // namespace Sim
