#include "devicemodel/sysmod/BmicCommand.h"

#include <algorithm>

#include "common/Clock.h"
#include "common/Log.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

void BmicCommand::Prepare(BMICDevice*) {}

bool BmicCommand::Execute(BMICDevice& transport) {
    return Carry(transport);
}

bool BmicCommand::Carry(BMICDevice& transport) {
    ResetForCarry(Request());
    Request().timeout = GetTimeout();
    return transport.Send(*this);
}

void BmicCommand::PostProcess() {}

bool BmicCommand::AnswerCallsForRetry() const {
    const Command::BMICRequest& request = Request();
    if (request.scsiStatus != 2 || request.sense == nullptr)
        return false;
    const std::uint32_t valid = std::min(request.senseLength, Command::kSenseBufferSize);
    const std::uint8_t senseKey = valid > 2 ? (request.sense[2] & 0x0F) : 0;
    const std::uint8_t asc = valid > 12 ? request.sense[12] : 0;
    if (senseKey == 6) // unit attention
        return true;
    // Not ready or illegal request while the logical unit becomes ready.
    return (senseKey == 2 || senseKey == 5) && asc == 0x04;
}

BmicCommand::TransferSize BmicCommand::LearnTransferSize(BMICDevice& transport,
                                                         std::uint32_t structureSize,
                                                         std::uint32_t probeOffset, bool mayProbe,
                                                         std::uint8_t* buffer,
                                                         std::uint64_t bufferSize) {
    Command::BMICRequest& request = Request();
    TransferSize size{transport.GetTransferSize(request.opcode), false, false};
    if (size.bytes != 0)
        return size;
    size.bytes = structureSize;
    transport.SetTransferSize(request.opcode, size.bytes);
    if (probeOffset == 0 || !mayProbe)
        return size;
    request.data = buffer;
    request.dataLength = static_cast<std::uint32_t>(bufferSize);
    size.probed = true;
    size.probeResult = Carry(transport);
    if (!size.probeResult || buffer == nullptr || probeOffset + 4 > bufferSize)
        return size;
    const std::uint32_t total = LoadLittleEndian32(buffer + probeOffset);
    if (total != 0 && total <= kMaxLearntTransferSize) {
        size.bytes = total;
        transport.SetTransferSize(request.opcode, size.bytes);
    }
    return size;
}

bool BmicCommand::SendWithRetry(BMICDevice* transport) {
    std::uint8_t sense[Command::kSenseBufferSize];
    Command::BMICRequest& request = Request();
    BeginSend(request, sense);
    if (transport == nullptr) {
        // No controller above the device: nothing can carry the command.
        return ConcludeSend(request, false, false);
    }
    Prepare(transport);
    bool result = false;
    unsigned attempts = 0;
    do {
        result = Execute(*transport);
        ++attempts;
        if (retryLimit_ == 0 || !AnswerCallsForRetry())
            break;
        Common::Log("BMIC COMMAND RETRY");
        Common::GetClock().Sleep(kRetryPauseMilliseconds);
    } while (attempts <= retryLimit_);
    PostProcess();
    return ConcludeSend(request, result, false);
}

} // namespace Interface::SysMod
