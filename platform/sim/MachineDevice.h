#pragma once
// An open node of the simulated machine (an adapter, a disk, a volume): its
// I/O controls go to the machine, which answers them under its lock.
#include "platform/Machine.h"
#include "platform/sim/Request.h"

namespace Sim {

class SimulatedMachine;

class MachineDevice : public win::Device {
public:
    MachineDevice(SimulatedMachine& machine, Endpoint endpoint) : machine_(machine), endpoint_(std::move(endpoint)) {}
    win::DWORD IoControl(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                         win::DWORD& bytesReturned) override;

private:
    SimulatedMachine& machine_;
    Endpoint endpoint_;
};

} // namespace Sim
