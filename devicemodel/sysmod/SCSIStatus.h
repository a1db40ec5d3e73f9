#pragma once
// Base of controller and SCSI command objects: the outcome of the last send
// and the request block handed to the transport.
#include <cstdint>
#include <cstring>
#include <string>

#include "devicemodel/sysmod/CommandRequest.h"

namespace Interface::SysMod {

class SCSIStatus {
public:
    SCSIStatus();
    virtual ~SCSIStatus() = default;

    std::int32_t GetLowLevelStatus() const { return lowLevelStatus_; }
    std::uint16_t GetCommandStatus() const { return commandStatus_; }
    std::uint8_t GetScsiStatus() const { return scsiStatus_; }
    std::uint8_t GetSenseKey() const { return senseKey_; }
    std::uint8_t GetASC() const { return asc_; }
    std::uint8_t GetASCQ() const { return ascq_; }
    // Sense bytes 15..17; filled by the SCSI family only.
    const std::uint8_t* GetSenseKeySpecific() const { return senseKeySpecific_; }
    // True when the status describes the device's own answer; false when
    // the command failed before the device answered.
    bool HasDeviceStatus() const { return senseStatus_; }

    // Translation of the status into an attribute-value text.
    bool HasStatusValue() const;
    std::string GetStatusValue() const;

    void SetNoCacheStore(const bool& value) { noCacheStore_ = value; }
    void SetBypassCache(const bool& value) { bypassCache_ = value; }
    void SetTimeout(const std::uint32_t& seconds) { timeout_ = seconds; }
    bool GetNoCacheStore() const { return noCacheStore_; }
    bool GetBypassCache() const { return bypassCache_; }
    std::uint32_t GetTimeout() const { return timeout_; }

    Command::RequestBlock* GetRequest() { return &request_; }
    const Command::RequestBlock* GetRequest() const { return &request_; }

protected:
    // Start of a send: clear the status, attach the caller's zeroed sense
    // buffer and copy the time-out into the request.
    template <class Request>
    void BeginSend(Request& request, std::uint8_t (&sense)[Command::kSenseBufferSize]) {
        ClearStatus();
        std::memset(sense, 0, sizeof sense);
        request.sense = sense;
        request.senseLength = Command::kSenseBufferSize;
        request.timeout = timeout_;
    }

    // Before each time a send hands the request down (a send may do so more
    // than once): fresh status fields and the whole sense buffer offered.
    template <class Request>
    static void ResetForCarry(Request& request) {
        request.lowLevelStatus = 0;
        request.commandStatus = 0;
        request.scsiStatus = 0;
        if (request.sense != nullptr)
            request.senseLength = Command::kSenseBufferSize;
    }

    // End of a send: take the status from the request and decide the result.
    template <class Request>
    bool ConcludeSend(Request& request, bool transportResult, bool withSenseKeySpecific) {
        const bool result = Conclude(transportResult, request.lowLevelStatus, request.commandStatus,
                                     request.scsiStatus, request.sense, request.senseLength,
                                     withSenseKeySpecific);
        // The sense buffer belonged to this send only.
        request.sense = nullptr;
        return result;
    }

    void ClearStatus();

    // The command judged the exchange a failure by itself (an unusable
    // answer, an image it cannot send) although the device reported none.
    void MarkLocalFailure() { localFailure_ = true; }

private:
    bool Conclude(bool transportResult, std::int32_t lowLevelStatus, std::uint16_t commandStatus,
                  std::uint8_t scsiStatus, const std::uint8_t* sense, std::uint32_t senseLength,
                  bool withSenseKeySpecific);

    bool senseStatus_ = true;
    bool localFailure_ = false;
    std::int32_t lowLevelStatus_ = 0;
    std::uint16_t commandStatus_ = 0;
    std::uint8_t scsiStatus_ = 0;
    std::uint8_t senseKey_ = 0;
    std::uint8_t asc_ = 0;
    std::uint8_t ascq_ = 0;
    std::uint8_t senseKeySpecific_[3] = {};
    Command::RequestBlock request_;
    bool noCacheStore_ = false;
    bool bypassCache_ = false;
    std::uint32_t timeout_ = 0;
};

} // namespace Interface::SysMod
