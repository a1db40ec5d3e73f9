#include "devicemodel/sysmod/CsmiRequests.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "common/ScratchBytes.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/CommandTrace.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "platform/MiniportIoctl.h"
#include "platform/MiniportLayouts.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr int kCsmiLogMask = 0x40;
constexpr std::uint32_t kMiniportHeaderSize = sizeof(win::SRB_IO_CONTROL);

// One information request in the context's request area.
bool SendCsmiInformationRequest(IoControlContext& context, const DeviceNodeHandle& node, std::uint32_t opcode,
                                std::uint32_t size, std::uint32_t length) {
    std::memset(context.requestArea, 0, sizeof context.requestArea);
    if (!node.IsOpen())
        return false;
    context.lastError = 0;
    WriteMiniportHeader(context.requestArea,
                        context.useLegacyCsmiSignature != 0 ? win::CSMI_SIGNATURE_LEGACY : win::CSMI_SIGNATURE_ALL,
                        win::CSMI_TIMEOUT_SECONDS, opcode, length);
    win::DWORD returned = 0;
    return DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_MINIPORT, context.requestArea, size,
                                    context.requestArea, size, &returned, context.lastError, kIoControlAttempts);
}

} // namespace

std::uint32_t CsmiSspFlags(std::uint32_t direction, bool inOutAsReadWrite) {
    namespace Ssp = win::CsmiSspLayout;
    switch (direction) {
    case Command::kDirectionIn:
        return Ssp::kFlagRead;
    case Command::kDirectionOut:
        return Ssp::kFlagWrite;
    case Command::kDirectionInOut:
        return inOutAsReadWrite ? Ssp::kFlagReadWrite : Ssp::kFlagWrite;
    case Command::kDirectionNone:
        return Ssp::kFlagUnspecified;
    default:
        return 0;
    }
}

bool SendCsmiRequest(IoControlContext& context, const DeviceNodeHandle& node, std::uint32_t opcode,
                     std::uint8_t* buffer, std::uint32_t size, std::uint32_t& returnCode) {
    Common::LogWithLevel(kCsmiLogMask, "CSMI(Opcode: 0x%08X) BS:%d", opcode, static_cast<int>(size));
    if (!node.IsOpen()) {
        context.lastError = static_cast<std::uint32_t>(node.openError);
        Common::LogWithLevel(kCsmiLogMask, "CSMI(Opcode: 0x%08X) Failed. LLError: 0x%08X", opcode, context.lastError);
        return false;
    }
    context.lastError = 0;
    WriteMiniportHeader(buffer, win::CSMI_SIGNATURE_SAS, win::CSMI_TIMEOUT_SECONDS, opcode,
                        size - kMiniportHeaderSize);
    win::DWORD returned = 0;
    const bool sent = DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_MINIPORT, buffer, size, buffer, size,
                                               &returned, context.lastError, kIoControlAttempts);
    returnCode = ReadMiniportReturnCode(buffer);
    Common::LogWithLevel(kCsmiLogMask, "CSMI(Opcode: 0x%08X) Status: %s, ReturnCode: 0x%08X, LLError: 0x%08X",
                         opcode, sent ? "OK" : "Failed", returnCode, context.lastError);
    return sent;
}

bool SendCsmiSspPassThrough(IoControlContext& context, const DeviceNodeHandle& node, std::uint32_t direction,
                            const CsmiAddress& address, const std::uint8_t* cdb, std::uint8_t cdbLength, void* data,
                            std::uint32_t& dataLength, std::uint8_t* sense, std::uint32_t& senseLength,
                            std::uint8_t& scsiStatus) {
    namespace Ssp = win::CsmiSspLayout;
    const std::uint8_t(&sasAddress)[8] = *reinterpret_cast<const std::uint8_t(*)[8]>(address + 1);
    if (IsTraceEnabled())
        TraceCsmiPassThroughRequest(address[0], sasAddress, direction, cdb, cdbLength, dataLength, senseLength);

    bool success = false;
    const bool sendsData = direction == Command::kDirectionOut || direction == Command::kDirectionInOut;
    const bool readsData = direction == Command::kDirectionIn || direction == Command::kDirectionInOut;
    if (!node.IsOpen()) {
        context.lastError = static_cast<std::uint32_t>(node.openError);
    } else if (cdb == nullptr || cdbLength > 16 || (data == nullptr && dataLength != 0) ||
               dataLength > 0xFFFFFFFFu - Ssp::kData) {
        context.lastError = win::ERROR_INVALID_PARAMETER;
    } else {
        thread_local Common::ScratchSlot slot;
        Common::ScratchBytes buffer(slot, Ssp::kData + dataLength);
        std::uint8_t* bytes = buffer.data();
        bytes[Ssp::kPhy] = address[0];
        bytes[Ssp::kPort] = Ssp::kAnyPort;
        std::memcpy(bytes + Ssp::kSasAddress, sasAddress, 8);
        bytes[Ssp::kCdbLength] = cdbLength;
        std::memcpy(bytes + Ssp::kCdb, cdb, cdbLength);
        StoreLittleEndian(bytes + Ssp::kFlags, 4, CsmiSspFlags(direction, false));
        StoreLittleEndian(bytes + Ssp::kDataLength, 4, dataLength);
        if (sendsData && dataLength != 0)
            std::memcpy(bytes + Ssp::kData, data, dataLength);

        std::uint32_t returnCode = 0;
        const bool sent = SendCsmiRequest(context, node, win::CSMI_SSP_PASS_THROUGH, bytes,
                                          static_cast<std::uint32_t>(buffer.size()), returnCode);
        if (sent && returnCode == 0) {
            success = true;
            const auto transferred = std::min<std::uint32_t>(
                static_cast<std::uint32_t>(LoadLittleEndian(bytes + Ssp::kBytesTransferred, 4)), dataLength);
            if (readsData && transferred != 0)
                std::memcpy(data, bytes + Ssp::kData, transferred);
            scsiStatus = bytes[Ssp::kScsiStatus];
            dataLength = transferred;
            Common::LogWithLevel(kCsmiLogMask, "BSSPStatus = 0x%02X", bytes[Ssp::kSspStatus]);
            if (sense != nullptr && senseLength != 0) {
                std::uint32_t copied = 0;
                if (bytes[Ssp::kDataPresent] == Ssp::kDataPresentSense) {
                    const auto responseLength =
                        static_cast<std::uint32_t>(LoadBigEndian(bytes + Ssp::kResponseLength, 2));
                    copied = std::min({responseLength, senseLength,
                                       static_cast<std::uint32_t>(Ssp::kResponseCapacity)});
                    std::memcpy(sense, bytes + Ssp::kResponse, copied);
                }
                senseLength = copied;
            }
        } else if (sent) {
            scsiStatus = bytes[Ssp::kScsiStatus];
            Common::LogWithLevel(kCsmiLogMask, "CSMIPT Failed. Code 0x%08X", returnCode);
        }
        // What went out may have been a password or a key.
        if (sendsData)
            Structures::SecureZero(buffer.data(), buffer.size());
    }
    if (IsTraceEnabled())
        TraceCsmiPassThroughResult(success, cdb, cdbLength, dataLength, scsiStatus, context.lastError);
    return success;
}

bool GetCsmiDriverInfo(IoControlContext& context, const DeviceNodeHandle& node) {
    return SendCsmiInformationRequest(context, node, win::CSMI_GET_DRIVER_INFO, win::CSMI_DRIVER_INFO_SIZE,
                                      context.useLegacyCsmiSignature != 0 ? win::CSMI_DRIVER_INFO_LENGTH_LEGACY
                                                                          : win::CSMI_DRIVER_INFO_LENGTH);
}

bool GetCsmiControllerConfig(IoControlContext& context, const DeviceNodeHandle& node) {
    const std::uint32_t size = context.useLegacyCsmiSignature != 0 ? win::CSMI_CONTROLLER_CONFIG_SIZE_LEGACY
                                                                   : win::CSMI_CONTROLLER_CONFIG_SIZE;
    return SendCsmiInformationRequest(context, node, win::CSMI_GET_CONTROLLER_CONFIG, size,
                                      size - kMiniportHeaderSize);
}

bool GetCsmiControllerStatus(IoControlContext& context, const DeviceNodeHandle& node) {
    return SendCsmiInformationRequest(context, node, win::CSMI_GET_CONTROLLER_STATUS,
                                      win::CSMI_CONTROLLER_STATUS_SIZE,
                                      win::CSMI_CONTROLLER_STATUS_SIZE - kMiniportHeaderSize);
}

bool SendCsmiPauseResume(IoControlContext& context, const DeviceNodeHandle& node, const CsmiAddress& address,
                         bool pause, std::uint32_t& returnCode) {
    std::uint8_t buffer[win::CSMI_PAUSE_RESUME_SIZE] = {};
    if (!node.IsOpen()) {
        context.lastError = static_cast<std::uint32_t>(node.openError);
        return false;
    }
    std::memcpy(buffer + win::CSMI_PAUSE_RESUME_SAS_ADDRESS, address + 1, 8);
    return SendCsmiRequest(context, node, pause ? win::CSMI_PAUSE_BACKGROUND : win::CSMI_RESUME_BACKGROUND, buffer,
                           sizeof buffer, returnCode);
}

void FillCsmiSmpBuffer(std::uint8_t* buffer, const CsmiSmpFrame& frame) {
    namespace Smp = win::CsmiSmpLayout;
    buffer[Smp::kPhy] = frame.phy;
    buffer[Smp::kPort] = frame.port;
    buffer[Smp::kConnectionRate] = 0;
    std::memcpy(buffer + Smp::kSasAddress, frame.sasAddress, 8);
    StoreLittleEndian(buffer + Smp::kRequestLength, 4, frame.requestLength);
    buffer[Smp::kFrameType] = frame.frameType;
    buffer[Smp::kFunction] = frame.function;
    buffer[Smp::kRequestBytes2And3] = frame.requestBytes2And3[0];
    buffer[Smp::kRequestBytes2And3 + 1] = frame.requestBytes2And3[1];
    const auto count = std::min<std::uint32_t>(frame.requestByteCount,
                                               static_cast<std::uint32_t>(Smp::kRequestCapacity));
    if (frame.requestBytes != nullptr && count != 0)
        std::memcpy(buffer + Smp::kRequestBytes, frame.requestBytes, count);
}

} // namespace Interface::SysMod
