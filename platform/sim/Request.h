#pragma once
// One I/O control sent to a node of the simulated machine (an adapter, a
// disk or a volume), handled under the machine's lock: it is described in
// the command log, may be hit by an armed fault, and is answered by the
// road its code and signature select (the *Road.cpp files), which ask the
// devices through AnswerScsi and the device families' own answer functions.
#include "platform/Machine.h"
#include "platform/MiniportIoctl.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DiskScsi.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/MachineState.h"
#include "platform/sim/ScsiTargets.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace Sim {

// What an open device path of the simulated machine leads to.
struct Endpoint {
    enum class Kind {
        Adapter,  // its storage-port interface
        Disk,     // an operating-system disk (interface path or \\.\PhysicalDriveN)
        Volume,
    };
    Kind kind = Kind::Adapter;
    std::size_t adapter = 0;
    std::uint32_t disk = 0;
    std::string volume;
};

class Request {
public:
    Request(MachineState& state, CommandLog& log, FaultInjector& faults, Endpoint endpoint);

    win::DWORD Run(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                   win::DWORD& bytesReturned);

    // Saves a change a command made to the state, the disks' contents or
    // both, before the device answers: false, with the reason, when the
    // change cannot be kept.
    using ChangeKeeper = std::function<bool(bool stateChanged, bool blocksChanged, std::string& reason)>;
    void SetChangeKeeper(ChangeKeeper keeper) { keeper_ = std::move(keeper); }
    // The keeper refused the change: the controller answered an error and
    // the machine is to go back to its saved state.
    bool ChangeRefused() const { return changeRefused_; }
    // The keeper saved the change (nothing is left to save).
    bool ChangeKept() const { return changeKept_; }

    bool StateChanged() const { return stateChanged_; }
    bool BlocksChanged() const { return blocksChanged_; }
    // Background work moved on and nothing else changed with it.
    bool ProgressMoved() const { return progressMoved_; }
    // How long a request hit by "no answer" waits before it fails.
    std::uint32_t TimeoutMilliseconds() const { return timeoutMs_; }
    // The gate the answer waits behind; null when the command is not held.
    std::shared_ptr<CommandHold> Hold() const { return FaultIs(Fault::Type::Hold) ? fault_->hold : nullptr; }

    // For the roads.
    MachineState& State() { return state_; }
    const Endpoint& Target() const { return endpoint_; }
    // The adapter the node belongs to; null for a volume.
    Adapter* NodeAdapter();
    std::size_t NodeAdapterIndex() const { return adapterIndex_; }
    CommandRecord& Record() { return record_; }
    const std::optional<Fault>& ArmedFault() const { return fault_; }
    bool FaultIs(Fault::Type type) const { return fault_ && fault_->type == type; }
    void StateHasChanged() { stateChanged_ = true; }
    void BlocksHaveChanged() { blocksChanged_ = true; }
    // Hands what the request changed so far to the keeper, before the device
    // answers; false when it was refused (the answer is then an error).
    bool KeepChanges();
    // A miniport road whose answer ends before the request area does: the
    // I/O control returns only `bytes`.
    void CutAnswer(std::size_t bytes) { answerBytes_ = bytes; }

    // Answers a SCSI command (a controller command included) from the device
    // that `target` names, with the armed fault applied: a CHECK CONDITION,
    // an aborted ATA command, a cut transfer.
    ControllerReply AnswerScsi(const ScsiTarget& target, const ScsiCdb& command);
    // The disk answering for a target, for the roads that speak ATA or
    // NVMe to it; the unit has no drive when the target is not a drive.
    DiskUnit Unit(const ScsiTarget& target);

private:
    win::DWORD Dispatch(win::DWORD code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                        win::DWORD& bytesReturned);
    ControllerReply Route(const ScsiTarget& target, const ScsiCdb& command);
    // Carries out the copies of the logical drives' contents a handler asked for.
    void CopyVolumeContents(const Adapter& adapter, ControllerReply& reply);
    std::uint16_t FaultUnit() const;

    MachineState& state_;
    CommandLog& log_;
    FaultInjector& faults_;
    Endpoint endpoint_;
    std::size_t adapterIndex_ = 0;
    bool hasAdapter_ = false;
    CommandRecord record_;
    std::optional<Fault> fault_;
    bool stateChanged_ = false;
    bool blocksChanged_ = false;
    bool progressMoved_ = false;
    ChangeKeeper keeper_;
    bool changeRefused_ = false;
    bool changeKept_ = false;
    std::uint32_t timeoutMs_ = 0;
    std::uint32_t requestTimeoutSeconds_ = 0;
    std::optional<std::size_t> answerBytes_;
};

// The roads. Each answers the requests of one driver interface and returns
// the Windows result of the I/O control.
win::DWORD AnswerCissRoad(Request& request, const win::SRB_IO_CONTROL& header, std::span<std::uint8_t> buffer);
win::DWORD AnswerCsmiRoad(Request& request, const win::SRB_IO_CONTROL& header, std::span<std::uint8_t> buffer);
win::DWORD AnswerNvmeRoad(Request& request, std::span<std::uint8_t> buffer);
win::DWORD AnswerAacRoad(Request& request, win::DWORD controlCode, std::span<const std::uint8_t> input,
                         std::span<std::uint8_t> output, win::DWORD& bytesReturned);
win::DWORD AnswerScsiPassThrough(Request& request, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                 win::DWORD& bytesReturned);
win::DWORD AnswerAtaPassThrough(Request& request, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                win::DWORD& bytesReturned);
win::DWORD AnswerDiskIoControl(Request& request, win::DWORD code, std::span<const std::uint8_t> input,
                               std::span<std::uint8_t> output, win::DWORD& bytesReturned);
win::DWORD AnswerPropertyQuery(Request& request, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                               win::DWORD& bytesReturned);

// The miniport header of a request buffer: whether it carries a signature,
// and the driver's return code in it.
bool SignatureIs(std::span<const std::uint8_t> request, const char (&signature)[8]);
void SetReturnCode(std::span<std::uint8_t> buffer, win::ULONG code);
win::ULONG ReturnCodeOf(std::span<const std::uint8_t> buffer);

// Fills the record with what a request asks, before it is answered (the
// faults are chosen by it).
void DescribeRequest(const MachineState& state, const Endpoint& endpoint, win::DWORD code,
                     std::span<const std::uint8_t> input, CommandRecord& record);

} // namespace Sim
