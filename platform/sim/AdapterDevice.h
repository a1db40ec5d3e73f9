#pragma once
// An open adapter of the simulated machine, and the handling of one I/O
// control sent to it: the miniport requests of the array driver (controller
// pass-through, CSMI information), the storage property query and the bus
// rescan. Each request is logged and may be hit by an armed fault.
#include "platform/Machine.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/MachineModel.h"

#include <optional>

namespace Sim {

class SimulatedMachine;

class AdapterDevice : public win::Device {
public:
    AdapterDevice(SimulatedMachine& machine, std::size_t index) : machine_(machine), index_(index) {}
    win::DWORD IoControl(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                         win::DWORD& bytesReturned) override;

private:
    SimulatedMachine& machine_;
    std::size_t index_;
};

// One request; runs under the machine's lock.
class AdapterRequest {
public:
    AdapterRequest(Adapter& adapter, CommandLog& log, FaultInjector& faults);
    win::DWORD Run(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                   win::DWORD& bytesReturned);
    bool StateChanged() const { return stateChanged_; }
    // How long a request hit by "no answer" waits before it fails.
    std::uint32_t TimeoutMilliseconds() const { return timeoutMs_; }

private:
    win::DWORD Dispatch(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                        win::DWORD& bytesReturned);
    win::DWORD Miniport(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, win::DWORD& bytesReturned);
    void CissDataRequest(std::span<std::uint8_t> buffer);
    void CissNoDataRequest(std::span<std::uint8_t> buffer);
    void CsmiInformation(std::span<std::uint8_t> buffer, bool legacySignature);
    win::DWORD PropertyQuery(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                             win::DWORD& bytesReturned);
    // Runs a controller command or a SCSI command to a LUN, with the fault.
    ControllerReply Execute(const std::uint8_t lun[8], std::span<const std::uint8_t> cdb,
                            std::span<const std::uint8_t> dataOut, std::size_t dataInLength);
    std::uint16_t FaultUnit() const;

    Adapter& adapter_;
    CommandLog& log_;
    FaultInjector& faults_;
    CommandRecord record_;
    std::optional<Fault> fault_;
    bool stateChanged_ = false;
    std::uint32_t timeoutMs_ = 0;
    std::uint32_t requestTimeoutSeconds_ = 0;
};

} // namespace Sim
