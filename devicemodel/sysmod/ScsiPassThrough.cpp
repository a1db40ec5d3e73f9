#include "devicemodel/sysmod/ScsiPassThrough.h"

#include <cstring>

#include "common/Log.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/AacInterface.h"
#include "devicemodel/sysmod/CissPassThrough.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint32_t kPassThroughSenseSize = sizeof(win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE::Sense);
// Command statuses of the controller pass-through up to this one (success,
// target status, data underrun and overrun) mean the CDB reached the device.
constexpr std::uint16_t kCissLastCarriedStatus = 3;

win::UCHAR PassThroughDataDirection(std::uint32_t direction) {
    switch (direction) {
    case Command::kDirectionIn:
        return win::SCSI_IOCTL_DATA_IN;
    case Command::kDirectionOut:
    case Command::kDirectionInOut:
        return win::SCSI_IOCTL_DATA_OUT;
    default:
        return win::SCSI_IOCTL_DATA_UNSPECIFIED;
    }
}

bool SendWindowsScsiPassThrough(std::uint32_t& lowLevelError, const DeviceNodeHandle& node,
                                const std::string& transportAddress, std::uint32_t direction,
                                const std::uint8_t* cdb, std::uint8_t cdbLength, void* data,
                                std::uint32_t& dataLength, std::uint32_t timeout, std::uint8_t* sense,
                                std::uint32_t& senseLength, std::uint8_t& scsiStatus) {
    if (cdb == nullptr || cdbLength > sizeof(win::SCSI_PASS_THROUGH_DIRECT::Cdb)) {
        lowLevelError = win::ERROR_INVALID_PARAMETER;
        return false;
    }
    win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE request{};
    request.Request.Length = sizeof(win::SCSI_PASS_THROUGH_DIRECT);
    if (transportAddress.starts_with("SCSI"))
        ParseScsiAddress(transportAddress, request.Request.PathId, request.Request.TargetId, request.Request.Lun);
    request.Request.CdbLength = cdbLength;
    request.Request.SenseInfoLength = kPassThroughSenseSize;
    request.Request.DataIn = PassThroughDataDirection(direction);
    request.Request.DataTransferLength = dataLength;
    request.Request.TimeOutValue = timeout != 0 ? timeout : 1;
    request.Request.DataBuffer = data;
    request.Request.SenseInfoOffset = offsetof(win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE, Sense);
    std::memcpy(request.Request.Cdb, cdb, cdbLength);

    win::DWORD returned = 0;
    const bool sent = DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &request,
                                               sizeof request, &request, sizeof request, &returned, lowLevelError,
                                               kIoControlAttempts);
    scsiStatus = request.Request.ScsiStatus;
    if (sent && request.Request.DataTransferLength < dataLength)
        dataLength = request.Request.DataTransferLength;
    if (!sent) {
        Common::LogWithLevel(0x20, "Error Code: 0x%4X", lowLevelError);
        return false;
    }
    if (returned > sizeof(win::SCSI_PASS_THROUGH_DIRECT) && sense != nullptr && senseLength != 0) {
        if (senseLength > kPassThroughSenseSize) {
            std::memset(sense, 0, senseLength);
            senseLength = kPassThroughSenseSize;
        }
        std::memcpy(sense, request.Sense, senseLength);
    }
    return scsiStatus == 0;
}

} // namespace

bool SendScsiPassThrough(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, int addressKind,
                         const std::string& transportAddress, const std::string& secondAddress,
                         std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength, void* data,
                         std::uint32_t& dataLength, std::uint32_t timeout, std::uint8_t* sense,
                         std::uint32_t& senseLength, std::uint8_t& scsiStatus) {
    if (!node.IsOpen()) {
        lowLevelError = static_cast<std::uint32_t>(node.openError);
        return false;
    }
    if (addressKind == kKindCissController) {
        if (!transportAddress.starts_with("CISS"))
            return false;
        std::uint8_t lun[8] = {};
        if (transportAddress.size() > 5)
            ::CopyHexPairsToBuffer(transportAddress.substr(5), lun, sizeof lun);
        IoControlContext context(1);
        std::uint16_t commandStatus = 0;
        const bool sent = SendCissRequest(context, node, lun, direction, cdb, cdbLength, timeout, data, dataLength,
                                          sense, senseLength, scsiStatus, commandStatus);
        lowLevelError = context.lastError;
        // Statuses above 3 (invalid request, aborted, time-out ...) mean the
        // controller did not carry the CDB: no SCSI status tells of it.
        return sent && commandStatus <= kCissLastCarriedStatus;
    }
    if (addressKind == kKindAacController)
        return SendScsiThroughAac(node, transportAddress, secondAddress, direction, cdb, cdbLength, data, dataLength,
                                  sense, senseLength, scsiStatus);
    return SendWindowsScsiPassThrough(lowLevelError, node, transportAddress, direction, cdb, cdbLength, data,
                                      dataLength, timeout, sense, senseLength, scsiStatus);
}

bool RescanBus(const DeviceNodeHandle& node) {
    if (!node.IsOpen())
        return false;
    std::uint32_t error = 0;
    win::DWORD returned = 0;
    return DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_RESCAN_BUS, nullptr, 0, nullptr, 0, &returned, error,
                                    kIoControlAttempts);
}

} // namespace Interface::SysMod
