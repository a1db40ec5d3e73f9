#include "devicemodel/sysmod/AacInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/CsmiRequests.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "devicemodel/sysmod/SMPCommand.h"
#include "platform/MiniportIoctl.h"
#include "platform/MiniportLayouts.h"
#include "platform/StorageIoctl.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint32_t kAacTimeoutSeconds = 180;
constexpr std::uint32_t kAacHeaderSize = sizeof(win::SRB_IO_CONTROL);
// The controller tunnel carries a CSMI SSP buffer with 4 spare bytes.
constexpr std::uint32_t kTunnelSspFixedSize = win::AacTunnelLayout::kSspFixedSize;
constexpr std::uint32_t kCsmiSmpControlCode = 23;
constexpr std::uint32_t kCsmiSspControlCode = 24;
constexpr std::uint32_t kTunnelCsmiTimeout = 60;
constexpr std::uint32_t kTunnelSenseSize = 32;
constexpr int kCsmiPayloadLogMask = 0x2000;

bool SendAacAdapterRequest(const DeviceNodeHandle& node, std::uint8_t* buffer, std::uint32_t inputSize,
                           std::uint32_t outputSize) {
    std::uint32_t error = 0;
    win::DWORD returned = 0;
    return DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_MINIPORT, buffer, inputSize, buffer, outputSize,
                                    &returned, error, kIoControlAttempts);
}

// Adapter command 703 or 706 of the enclosure search; the answer replaces
// the payload.
bool SendAacAdapterCommand(const DeviceNodeHandle& node, std::uint16_t command, std::uint8_t* buffer) {
    namespace AdapterCommand = win::AacAdapterCommandLayout;
    std::memset(buffer, 0, AdapterCommand::kOutputSize);
    WriteMiniportHeader(buffer, win::AAC_SIGNATURE, kAacTimeoutSeconds, win::AAC_ADAPTER_COMMAND,
                        AdapterCommand::kPayloadSize);
    std::uint8_t* payload = buffer + AdapterCommand::kPayload;
    StoreLittleEndian(payload + 0, 4, 1);
    StoreLittleEndian(payload + AdapterCommand::kCommand, 2, command);
    payload[6] = 4;
    StoreLittleEndian(payload + 8, 4, 0x02000004);
    return SendAacAdapterRequest(node, buffer, AdapterCommand::kInputSize, AdapterCommand::kOutputSize);
}

// A CDB for a device behind the controller, inside the controller tunnel.
bool SendThroughControllerTunnel(const DeviceNodeHandle& node, const std::string& transportAddress,
                                 const std::string& secondAddress, std::uint32_t direction, const std::uint8_t* cdb,
                                 std::uint8_t cdbLength, void* data, std::uint32_t dataLength, std::uint8_t* sense,
                                 std::uint32_t& senseLength, std::uint8_t& scsiStatus) {
    namespace Ssp = win::CsmiSspLayout;
    const bool sendsData = direction == Command::kDirectionOut || direction == Command::kDirectionInOut;
    const bool readsData = direction == Command::kDirectionIn || direction == Command::kDirectionInOut;
    // The tunnel CDB holds the buffer size in 16 bits.
    if (cdb == nullptr || cdbLength > 16 || dataLength > 0xFFFFu - kTunnelSspFixedSize ||
        (data == nullptr && dataLength != 0))
        return false;
    std::uint8_t path = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
    ParseScsiAddress(secondAddress, path, target, lun);

    const std::uint32_t size = kTunnelSspFixedSize + dataLength;
    std::vector<std::uint8_t> tunnel(size, 0);
    std::uint8_t* bytes = tunnel.data();
    const char noSignature[8] = {};
    WriteMiniportHeader(bytes, noSignature, kTunnelCsmiTimeout, kCsmiSspControlCode, size - kAacHeaderSize);
    const std::string lunDigits = transportAddress.size() > 5 ? transportAddress.substr(5) : std::string();
    ::CopyHexPairsToBuffer(lunDigits, bytes + Ssp::kLun, 8);
    bytes[Ssp::kCdbLength] = cdbLength;
    std::memcpy(bytes + Ssp::kCdb, cdb, cdbLength);
    StoreLittleEndian(bytes + Ssp::kFlags, 4, CsmiSspFlags(direction, true));
    StoreLittleEndian(bytes + Ssp::kDataLength, 4, dataLength);
    if (sendsData && dataLength != 0)
        std::memcpy(bytes + Ssp::kData, data, dataLength);

    std::uint8_t tunnelCdb[16] = {0x27, 0, 0, 0, 0, 0x18, 0x68};
    StoreBigEndian(tunnelCdb + 7, 2, size);
    std::uint8_t tunnelSense[kTunnelSenseSize] = {};
    std::uint32_t transferred = 0;
    std::uint32_t tunnelSenseLength = 0;
    std::uint8_t srbScsiStatus = 0;
    std::uint8_t srbStatus = 0;
    const bool sent = SendAacRawSrb(node, path, target, lun, sizeof tunnelCdb, tunnelCdb, transferred, bytes, size,
                                    Command::kDirectionInOut, tunnelSenseLength, tunnelSense, sizeof tunnelSense,
                                    srbScsiStatus, srbStatus);
    if (sent) {
        if (readsData && dataLength != 0)
            std::memcpy(data, bytes + Ssp::kData, dataLength);
        if (bytes[Ssp::kDataPresent] == Ssp::kDataPresentSense && sense != nullptr && senseLength != 0) {
            const auto responseLength = static_cast<std::uint32_t>(LoadBigEndian(bytes + Ssp::kResponseLength, 2));
            const std::uint32_t copied =
                std::min({responseLength, senseLength, static_cast<std::uint32_t>(Ssp::kResponseCapacity)});
            std::memcpy(sense, bytes + Ssp::kResponse, copied);
            senseLength = copied;
        }
        // A tunnel that went through still carries the inner command's status.
        scsiStatus = srbScsiStatus != 0 ? srbScsiStatus : bytes[Ssp::kScsiStatus];
    }
    // What went out may have been a password or a key.
    if (sendsData)
        Structures::SecureZero(bytes, size);
    return sent;
}

} // namespace

bool SendAacRawSrb(const DeviceNodeHandle& node, std::uint8_t path, std::uint8_t target, std::uint8_t lun,
                   std::uint8_t cdbLength, const std::uint8_t* cdb, std::uint32_t& bytesTransferred, void* data,
                   std::uint32_t dataLength, std::uint32_t direction, std::uint32_t& senseLengthOut,
                   std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatus, std::uint8_t& srbStatus) {
    namespace Srb = win::AacRawSrbLayout;
    if (cdb == nullptr || cdbLength > 16)
        return false;
    const bool transfers = direction != Command::kDirectionNone;
    if (transfers && (data == nullptr || dataLength == 0))
        return false;
    const bool withSense = sense != nullptr && senseLength != 0;
    const std::uint32_t senseArea = withSense ? std::min<std::uint32_t>(senseLength, 0xFF) : 0;
    const auto dataOffset = static_cast<std::uint32_t>(Srb::DataOffset(senseArea));
    const std::uint32_t transferLength = transfers ? dataLength : 0;
    if (transferLength > 0xFFFFFFFFu - dataOffset)
        return false;
    std::vector<std::uint8_t> buffer(dataOffset + transferLength, 0);
    std::uint8_t* bytes = buffer.data();

    StoreLittleEndian(bytes + Srb::kSrbLength, 2, Srb::kSrbSize);
    bytes[Srb::kPath] = path;
    bytes[Srb::kTarget] = target;
    bytes[Srb::kLun] = lun;
    bytes[Srb::kCdbLength] = cdbLength;
    std::memcpy(bytes + Srb::kCdb, cdb, cdbLength);
    std::uint32_t flags = 0;
    if (withSense)
        bytes[Srb::kSenseLength] = static_cast<std::uint8_t>(senseArea);
    else
        flags |= Srb::kFlagNoAutoSense;
    if (transfers) {
        StoreLittleEndian(bytes + Srb::kDataTransferLength, 4, dataLength);
        if (direction == Command::kDirectionIn || direction == Command::kDirectionInOut)
            flags |= Srb::kFlagDataIn;
        if (direction == Command::kDirectionOut || direction == Command::kDirectionInOut) {
            flags |= Srb::kFlagDataOut;
            std::memcpy(bytes + dataOffset, data, dataLength);
        }
    }
    StoreLittleEndian(bytes + Srb::kFlags, 4, flags);
    StoreLittleEndian(bytes + Srb::kTimeout, 4, Srb::kSrbTimeoutSeconds);
    const auto size = static_cast<std::uint32_t>(buffer.size());
    WriteMiniportHeader(bytes, win::AAC_SIGNATURE, kAacTimeoutSeconds, win::AAC_RAW_SRB, size - kAacHeaderSize);

    std::uint32_t error = 0;
    win::DWORD returned = 0;
    const bool sent = DeviceIoControlWithRetry(node.handle, win::IOCTL_SCSI_MINIPORT, bytes, size, bytes, size,
                                               &returned, error, kIoControlAttempts);
    const bool sendsData = direction == Command::kDirectionOut || direction == Command::kDirectionInOut;
    if (!sent) {
        // What went out may have been a password or a key.
        if (sendsData)
            Structures::SecureZero(bytes, size);
        return false;
    }
    bytesTransferred = static_cast<std::uint32_t>(LoadLittleEndian(bytes + Srb::kDataTransferLength, 4));
    scsiStatus = bytes[Srb::kScsiStatus];
    srbStatus = bytes[Srb::kSrbStatus];
    if (direction == Command::kDirectionIn || direction == Command::kDirectionInOut)
        std::memcpy(data, bytes + dataOffset, dataLength);
    if (withSense) {
        const std::uint32_t copied = std::min<std::uint32_t>(bytes[Srb::kSenseLength], senseArea);
        senseLengthOut = copied;
        std::memcpy(sense, bytes + Srb::kSense, copied);
    }
    if (sendsData)
        Structures::SecureZero(bytes, size);
    return srbStatus != Srb::kSrbStatusPending;
}

bool SendScsiThroughAac(const DeviceNodeHandle& node, const std::string& transportAddress,
                        const std::string& secondAddress, std::uint32_t direction, const std::uint8_t* cdb,
                        std::uint8_t cdbLength, void* data, std::uint32_t& dataLength, std::uint8_t* sense,
                        std::uint32_t& senseLength, std::uint8_t& scsiStatus) {
    if (transportAddress.starts_with("SCSI")) {
        std::uint8_t path = 0;
        std::uint8_t target = 0;
        std::uint8_t lun = 0;
        ParseScsiAddress(transportAddress, path, target, lun);
        std::uint32_t transferred = 0;
        std::uint32_t senseCopied = 0;
        std::uint8_t srbStatus = 0;
        const bool sent = SendAacRawSrb(node, path, target, lun, cdbLength, cdb, transferred, data, dataLength,
                                        direction, senseCopied, sense, senseLength, scsiStatus, srbStatus);
        if (sent && sense != nullptr && senseLength != 0)
            senseLength = senseCopied;
        if (sent && transferred < dataLength)
            dataLength = transferred;
        return sent;
    }
    if (transportAddress.starts_with("CISS"))
        return SendThroughControllerTunnel(node, transportAddress, secondAddress, direction, cdb, cdbLength, data,
                                           dataLength, sense, senseLength, scsiStatus);
    return false;
}

bool QueryAacAdapterInfo(const DeviceNodeHandle& node) {
    namespace AdapterRequest = win::AacAdapterRequestLayout;
    std::uint8_t first[AdapterRequest::kRequest1Size] = {};
    WriteMiniportHeader(first, win::AAC_SIGNATURE, kAacTimeoutSeconds, win::AAC_ADAPTER_REQUEST_1, 1);
    first[kAacHeaderSize] = 1;
    if (!SendAacAdapterRequest(node, first, sizeof first, sizeof first))
        return false;
    std::vector<std::uint8_t> second(AdapterRequest::kRequest2Size, 0);
    WriteMiniportHeader(second.data(), win::AAC_SIGNATURE, kAacTimeoutSeconds, win::AAC_ADAPTER_REQUEST_2, 512);
    if (SendAacAdapterRequest(node, second.data(), AdapterRequest::kRequest2Size, AdapterRequest::kRequest2Size) &&
        (LoadLittleEndian(second.data() + AdapterRequest::kRequest2Flags, 4) & 0x2) != 0) {
        std::vector<std::uint8_t> third(AdapterRequest::kRequest2Size, 0);
        WriteMiniportHeader(third.data(), win::AAC_SIGNATURE, kAacTimeoutSeconds, win::AAC_ADAPTER_REQUEST_2, 512);
        StoreLittleEndian(third.data() + kAacHeaderSize, 4, 0x2);
        SendAacAdapterRequest(node, third.data(), AdapterRequest::kRequest2Size, AdapterRequest::kRequest2Size);
    }
    return true;
}

bool FindVirtualSepAddress(DeviceAddressFields& fields) {
    namespace AdapterCommand = win::AacAdapterCommandLayout;
    DeviceNodeHandle node;
    OpenDeviceNode(node, fields, false);
    if (!node.IsOpen())
        return false;
    QueryAacAdapterInfo(node);
    std::uint8_t buffer[AdapterCommand::kOutputSize];
    const std::uint8_t* payload = buffer + AdapterCommand::kPayload;
    bool found = false;
    if (SendAacAdapterCommand(node, AdapterCommand::kQueryFeatures, buffer) &&
        (LoadLittleEndian(payload + AdapterCommand::kFeatureBits, 4) &
         AdapterCommand::kFeatureVirtualSep) != 0 &&
        SendAacAdapterCommand(node, AdapterCommand::kQueryVirtualSep, buffer)) {
        auto word = [&](std::size_t offset) { return std::to_string(LoadLittleEndian(payload + offset, 2)); };
        const std::string address = "SCSI:" + word(AdapterCommand::kSepPath) + ":" +
                                    word(AdapterCommand::kSepTarget) + ":" + word(AdapterCommand::kSepLun);
        fields[AddressField::TransportAddress] = address;
        fields[AddressField::SecondAddress] = address;
        found = true;
    }
    CloseDeviceNode(node);
    return found;
}

bool SendSmpThroughController(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, int addressKind,
                              const std::string& transportAddress, const std::string& secondAddress,
                              const std::string& deviceKind, Command::SMPRequest& request) {
    namespace Smp = win::CsmiSmpLayout;
    if (!node.IsOpen()) {
        lowLevelError = static_cast<std::uint32_t>(node.openError);
        return false;
    }
    if (addressKind != kKindAacController)
        return false;
    std::uint8_t path = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
    ParseScsiAddress(deviceKind == "ARRAY_CONTROLLER" ? transportAddress : secondAddress, path, target, lun);

    std::vector<std::uint8_t> buffer(win::CSMI_SMP_PASS_THROUGH_SIZE, 0);
    std::uint8_t* bytes = buffer.data();
    const char noSignature[8] = {};
    WriteMiniportHeader(bytes, noSignature, kTunnelCsmiTimeout, kCsmiSmpControlCode,
                        win::CSMI_SMP_PASS_THROUGH_SIZE - kAacHeaderSize);
    CsmiSmpFrame frame;
    frame.phy = request.phyIdentifier;
    frame.port = request.portIdentifier;
    std::memcpy(frame.sasAddress, request.destinationSasAddress, 8);
    frame.frameType = request.frameType;
    frame.function = request.function;
    frame.requestBytes2And3[0] = request.allocatedResponseLength;
    frame.requestBytes2And3[1] = request.requestLength;
    frame.requestBytes = static_cast<const std::uint8_t*>(request.data);
    frame.requestByteCount = std::min<std::uint32_t>(request.additionalRequestLength,
                                                     static_cast<std::uint32_t>(Smp::kRequestCapacity));
    frame.requestLength = 4 + frame.requestByteCount;
    FillCsmiSmpBuffer(bytes, frame);

    Common::LogWithLevel(kCsmiPayloadLogMask, "CSMI Payload. Total Length: %d",
                         static_cast<int>(win::CSMI_SMP_PASS_THROUGH_SIZE));
    Common::LogHexDump(kCsmiPayloadLogMask, bytes, buffer.size());

    const std::uint8_t smpCdb[16] = {0x27, 0, 0, 0, 0, 0x17, 0x68, 0x08, 0x2C};
    std::uint8_t sense[kTunnelSenseSize] = {};
    std::uint32_t transferred = 0;
    std::uint32_t senseLength = 0;
    std::uint8_t scsiStatus = 0;
    std::uint8_t srbStatus = 0;
    if (!SendAacRawSrb(node, path, target, lun, sizeof smpCdb, smpCdb, transferred, bytes,
                       static_cast<std::uint32_t>(buffer.size()), Command::kDirectionInOut, senseLength, sense,
                       sizeof sense, scsiStatus, srbStatus) ||
        scsiStatus != 0)
        return false;
    request.frameType = bytes[Smp::kResponseFrameType];
    request.function = bytes[Smp::kResponseFunction];
    request.functionResult = bytes[Smp::kFunctionResult];
    request.responseLength = bytes[Smp::kResponseReserved];
    const auto copied = std::min<std::uint32_t>(request.responseAreaLength,
                                                static_cast<std::uint32_t>(Smp::kResponseCapacity));
    if (request.data != nullptr && copied != 0)
        std::memcpy(request.data, bytes + Smp::kResponse, copied);
    return true;
}

} // namespace Interface::SysMod
