#pragma once
// The NVMe admin commands a simulated NVMe drive answers: Identify
// (controller, namespace, active namespace list) and Get Log Page (error
// information, SMART / health information, firmware slots).
#include "platform/sim/MachineModel.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Sim {

struct NvmeCompletion {
    std::uint16_t status = 0;  // status code | status code type << 8; 0 = success
    std::vector<std::uint8_t> data;
};

NvmeCompletion AnswerNvmeAdmin(const NvmeDrive& drive, const std::array<std::uint32_t, 16>& command,
                               std::size_t dataLength);

} // namespace Sim
