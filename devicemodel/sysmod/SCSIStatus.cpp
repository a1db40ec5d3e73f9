#include "devicemodel/sysmod/SCSIStatus.h"

#include <algorithm>
#include <string_view>

#include "devicemodel/sysmod/StatusTables.h"

namespace Interface::SysMod {

SCSIStatus::SCSIStatus() {
    std::memset(&request_, 0, sizeof request_);
}

void SCSIStatus::ClearStatus() {
    senseStatus_ = true;
    localFailure_ = false;
    lowLevelStatus_ = 0;
    commandStatus_ = 0;
    scsiStatus_ = 0;
    senseKey_ = 0;
    asc_ = 0;
    ascq_ = 0;
    std::memset(senseKeySpecific_, 0, sizeof senseKeySpecific_);
}

bool SCSIStatus::Conclude(bool transportResult, std::int32_t lowLevelStatus,
                          std::uint16_t commandStatus, std::uint8_t scsiStatus,
                          const std::uint8_t* sense, std::uint32_t senseLength,
                          bool withSenseKeySpecific) {
    if (lowLevelStatus != 0) {
        lowLevelStatus_ = lowLevelStatus;
        senseStatus_ = false;
        return false;
    }
    if (commandStatus == 0 && scsiStatus == 0) {
        // A refusal below the device (no driver answer, an address the
        // dispatch does not know) leaves every status at 0; it must not be
        // read as the device's clean answer.
        if (!transportResult)
            senseStatus_ = false;
        return transportResult;
    }
    commandStatus_ = commandStatus;
    scsiStatus_ = scsiStatus;
    if (sense != nullptr && senseLength > 1) {
        // Only bytes the device returned count; the rest of the buffer may
        // hold an earlier attempt's sense.
        const std::uint32_t valid = std::min(senseLength, Command::kSenseBufferSize);
        auto byteAt = [&](std::uint32_t i) -> std::uint8_t { return i < valid ? sense[i] : 0; };
        senseKey_ = byteAt(2) & 0x0F;
        asc_ = byteAt(12);
        ascq_ = byteAt(13);
        if (withSenseKeySpecific) {
            senseKeySpecific_[0] = byteAt(15);
            senseKeySpecific_[1] = byteAt(16);
            senseKeySpecific_[2] = byteAt(17);
        }
    }
    // An underrun or overrun is a clean exchange, but not when the command
    // could not use what came back.
    return (commandStatus == 2 || commandStatus == 3) && !localFailure_;
}

bool SCSIStatus::HasStatusValue() const {
    if (!senseStatus_)
        return true;
    return FindSenseStatusValue(commandStatus_, scsiStatus_, senseKey_, asc_, ascq_) != nullptr;
}

std::string SCSIStatus::GetStatusValue() const {
    if (senseStatus_) {
        const char* text = FindSenseStatusValue(commandStatus_, scsiStatus_, senseKey_, asc_, ascq_);
        // The device's status may read as success while the command itself
        // rejected the answer.
        if (text == nullptr || (localFailure_ && std::string_view(text) == kStatusSuccessText))
            return kStatusFailureText;
        return text;
    }
    // Without a driver error the send either failed on its own judgement or
    // never reached the device; neither is a success (the low-level table
    // maps 0 to success).
    if (lowLevelStatus_ == 0)
        return localFailure_ ? kStatusFailureText : kStatusCommunicationErrorText;
    const char* text = FindLowLevelStatusValue(lowLevelStatus_);
    return text != nullptr ? text : kStatusCommunicationErrorText;
}

} // namespace Interface::SysMod
