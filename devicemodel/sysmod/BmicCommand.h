#pragma once
// A controller command: one opcode with its targets and one controller
// structure. The command templates fill the request block; SendWithRetry
// carries the common send protocol and its retries.
#include <cstdint>

#include "common/CopyPtr.h"
#include "devicemodel/sysmod/SCSIStatus.h"

namespace Interface::SysMod {

class BMICDevice;

class BmicCommand : public SCSIStatus {
public:
    static constexpr std::uint8_t kDefaultRetryLimit = 60;
    static constexpr std::uint32_t kRetryPauseMilliseconds = 2000;

    BmicCommand() = default;
    ~BmicCommand() override = default;

    // Hook run once before the first attempt.
    virtual void Prepare(BMICDevice* transport);
    // One attempt.
    virtual bool Execute(BMICDevice& transport);
    // Hook run once after the last attempt, whatever the outcome.
    virtual void PostProcess();

    // 0 turns retries off.
    void SetRetryLimit(const std::uint8_t& limit) { retryLimit_ = limit; }
    std::uint8_t GetRetryLimit() const { return retryLimit_; }

    // Sends the command, retrying while the controller reports a unit
    // attention or a not-ready condition that clears by itself.
    bool SendWithRetry(BMICDevice* transport);

    Command::BMICRequest& Request() { return GetRequest()->bmic; }
    const Command::BMICRequest& Request() const { return GetRequest()->bmic; }

protected:
    // Hands the request to the transport once, with fresh status fields.
    bool Carry(BMICDevice& transport);

    // The data part of one attempt, once opcode, targets, direction and
    // block count are in the request: a data-in command learns its transfer
    // size (growing the buffer to it), then the buffer is attached and the
    // request carried. After a probe the attempt either ends with the probe's
    // result (when the buffer was large enough) or always sends again.
    template <class Structure>
    bool CarryWithData(BMICDevice& transport, Common::copy_ptr<Structure>& data,
                       std::uint32_t structureSize, std::uint32_t probeOffset, bool mayProbe,
                       bool sendAgainAfterProbe) {
        Command::BMICRequest& request = Request();
        request.data = nullptr;
        request.dataLength = 0;
        if (request.direction != Command::kDirectionNone) {
            if (request.direction == Command::kDirectionIn) {
                const TransferSize size = LearnTransferSize(transport, structureSize, probeOffset,
                                                            mayProbe, data.Bytes(), data.Size());
                if (data.Size() < size.bytes)
                    data = Common::copy_ptr<Structure>::MakeBytes(size.bytes);
                else if (size.probed && !sendAgainAfterProbe)
                    return size.probeResult;
            }
            request.data = data.Bytes();
            request.dataLength = static_cast<std::uint32_t>(data.Size());
        }
        return Carry(transport);
    }

private:
    // Sizes above this from a controller's answer are not believed.
    static constexpr std::uint32_t kMaxLearntTransferSize = 16u << 20;

    struct TransferSize {
        std::uint32_t bytes;  // bytes the command needs
        bool probed;          // one attempt was sent to learn them
        bool probeResult;     // that attempt's result
    };
    // The transfer size of a data-in command: the one the transport
    // remembers for the opcode, else the structure's own size, replaced by
    // the dwTotalStructureLength that one attempt with the present buffer
    // returns when probing is asked for (probeOffset 0: no probe).
    TransferSize LearnTransferSize(BMICDevice& transport, std::uint32_t structureSize,
                                   std::uint32_t probeOffset, bool mayProbe,
                                   std::uint8_t* buffer, std::uint64_t bufferSize);

    bool AnswerCallsForRetry() const;

    std::uint8_t retryLimit_ = kDefaultRetryLimit;
};

} // namespace Interface::SysMod
