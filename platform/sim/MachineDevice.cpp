/*
 * Hands each I/O control to the simulated machine together with the node's endpoint, and returns
 * the machine's result unchanged.
 */
#include "platform/sim/MachineDevice.h"

#include "platform/sim/SimulatedMachine.h"

namespace Sim {

win::DWORD MachineDevice::IoControl(win::DWORD code, std::span<const std::uint8_t> input,
                                    std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    return machine_.HandleIoControl(endpoint_, code, input, output, bytesReturned);
}

} // namespace Sim
