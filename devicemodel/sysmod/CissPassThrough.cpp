#include "devicemodel/sysmod/CissPassThrough.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/ScratchBytes.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CommandTrace.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "platform/MiniportIoctl.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr std::size_t kCissFixedSize = sizeof(win::CISS_REQUEST);
constexpr std::uint32_t kCissNoDataArea = 8;
constexpr std::uint8_t kMaxCdbLength = 16;
// The controller command CDB states its transfer in bytes 7 and 8.
constexpr std::uint32_t kMaxCdbTransferLength = 0xFFFF;

win::ULONG CissDirection(std::uint32_t direction) {
    switch (direction) {
    case Command::kDirectionIn:
        return win::CISS_DIRECTION_FROM_DEVICE;
    case Command::kDirectionOut:
    case Command::kDirectionInOut:
        return win::CISS_DIRECTION_TO_DEVICE;
    case Command::kDirectionNone:
        return win::CISS_DIRECTION_NO_DATA;
    default:
        return win::CISS_DIRECTION_NONE_GIVEN;
    }
}

} // namespace

void BuildControllerCommandCdb(const Command::BMICRequest& request, std::uint8_t (&cdb)[10]) {
    const std::uint32_t transfer = request.blockCount != 0 ? request.blockCount : request.dataLength & 0xFFFF;
    cdb[0] = request.direction == Command::kDirectionIn ? 0x26 : 0x27;
    cdb[1] = static_cast<std::uint8_t>(request.target16 & 0xFF);
    StoreBigEndian(cdb + 2, 4, request.target);
    cdb[6] = request.opcode;
    StoreBigEndian(cdb + 7, 2, transfer);
    cdb[9] = static_cast<std::uint8_t>(request.target16 >> 8);
}

bool ControllerCdbExpresses(const Command::BMICRequest& request) {
    return request.blockCount != 0 || request.dataLength <= kMaxCdbTransferLength;
}

bool SendCissRequest(IoControlContext& context, const DeviceNodeHandle& node, const std::uint8_t (&lun)[8],
                     std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t,
                     void* data, std::uint32_t dataLength, std::uint8_t* sense, std::uint32_t& senseLength,
                     std::uint8_t& scsiStatus, std::uint16_t& commandStatus) {
    if (!node.IsOpen()) {
        context.lastError = static_cast<std::uint32_t>(node.openError);
        return false;
    }
    context.lastError = 0;
    if (IsTraceEnabled())
        TraceScsiPassThroughRequest(direction, cdb, cdbLength, dataLength, senseLength);

    const bool sendsData = direction == Command::kDirectionOut || direction == Command::kDirectionInOut;
    const bool readsData = direction == Command::kDirectionIn || direction == Command::kDirectionInOut;
    const std::uint32_t areaLength =
        direction == Command::kDirectionNone && dataLength == 0 ? kCissNoDataArea : dataLength;
    bool success = false;
    const bool missingData = data == nullptr && dataLength != 0 && (sendsData || readsData);
    if (cdb == nullptr || cdbLength > kMaxCdbLength || missingData || areaLength > 0xFFFFFFFFu - kCissFixedSize) {
        context.lastError = win::ERROR_INVALID_PARAMETER;
    } else {
        thread_local Common::ScratchSlot slot;
        Common::ScratchBytes buffer(slot, kCissFixedSize + areaLength);
        win::CISS_REQUEST request{};
        WriteMiniportHeader(reinterpret_cast<std::uint8_t*>(&request), win::CISS_SIGNATURE,
                            win::CISS_TIMEOUT_SECONDS, win::CISS_CONTROL_CODE_DATA,
                            static_cast<std::uint32_t>(buffer.size() - sizeof(win::SRB_IO_CONTROL)));
        std::memcpy(request.LunAddress, lun, sizeof request.LunAddress);
        request.Timeout = win::CISS_TIMEOUT_SECONDS;
        request.CdbLength = cdbLength;
        std::memcpy(request.Cdb, cdb, cdbLength);
        request.Direction = CissDirection(direction);
        std::memcpy(buffer.data(), &request, sizeof request);
        if (sendsData && dataLength != 0)
            std::memcpy(buffer.data() + kCissFixedSize, data, dataLength);

        const auto size = static_cast<win::DWORD>(buffer.size());
        win::DWORD returned = 0;
        const bool sent = DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_MINIPORT, buffer.data(), size,
                                                   buffer.data(), size, &returned, context.lastError,
                                                   kIoControlAttempts);
        success = sent && ReadMiniportReturnCode(buffer.data()) == 0;
        if (success) {
            std::memcpy(&request, buffer.data(), sizeof request);
            if (readsData && dataLength != 0)
                std::memcpy(data, buffer.data() + kCissFixedSize, dataLength);
            scsiStatus = request.ScsiStatus;
            commandStatus = request.CommandStatus;
            if (sense != nullptr) {
                const auto copied = std::min<std::uint32_t>(senseLength, win::CISS_SENSE_LENGTH);
                std::memcpy(sense, request.SenseData, copied);
                senseLength = copied;
            }
        }
        // What went out may have been a password or a key.
        if (sendsData)
            Structures::SecureZero(buffer.data(), buffer.size());
    }
    if (IsTraceEnabled())
        TraceScsiPassThroughResult(success, cdb, cdbLength, areaLength, context.lastError);
    return success;
}

bool SendCissNoDataRequest(IoControlContext& context, const DeviceNodeHandle& node, const std::uint8_t (&lun)[8],
                           const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t,
                           std::uint16_t& commandStatus) {
    if (!node.IsOpen()) {
        context.lastError = static_cast<std::uint32_t>(node.openError);
        return false;
    }
    context.lastError = 0;
    if (cdb == nullptr || cdbLength > kMaxCdbLength) {
        context.lastError = win::ERROR_INVALID_PARAMETER;
        return false;
    }
    win::CISS_NO_DATA_REQUEST request{};
    auto* bytes = reinterpret_cast<std::uint8_t*>(&request);
    WriteMiniportHeader(bytes, win::CISS_SIGNATURE, win::CISS_TIMEOUT_SECONDS, win::CISS_CONTROL_CODE_NO_DATA,
                        sizeof request - sizeof(win::SRB_IO_CONTROL));
    std::memcpy(request.LunAddress, lun, sizeof request.LunAddress);
    std::memcpy(request.Cdb, cdb, cdbLength);
    win::DWORD returned = 0;
    const bool sent = DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_MINIPORT, &request, sizeof request,
                                               &request, sizeof request, &returned, context.lastError,
                                               kIoControlAttempts);
    if (!sent || request.Header.ReturnCode != 0)
        return false;
    commandStatus = request.CommandStatus;
    return true;
}

} // namespace Interface::SysMod
