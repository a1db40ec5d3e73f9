// CSMI requests: driver, controller and status information (array drivers
// and host bus adapters), phy information, SSP and SMP pass-through and the
// pause and resume of background activity (host bus adapters; an array
// controller takes SSP to SAS address 0 as commands to itself).
#include "platform/MiniportLayouts.h"
#include "platform/WinErrors.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/Request.h"
#include "platform/sim/SasTopology.h"
#include "platform/sim/SspPassThrough.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::size_t kHeader = sizeof(win::SRB_IO_CONTROL);
constexpr win::ULONG kFailed = 1;
constexpr win::ULONG kBadControlCode = 2;
constexpr win::ULONG kInvalidParameter = 3;

// "10.4.0.1" -> 10, 4, 0, 1; "2.62" -> 2, 62, 0, 0.
void VersionNumbers(const std::string& text, std::uint32_t (&numbers)[4])
{
    std::size_t part = 0;
    numbers[0] = numbers[1] = numbers[2] = numbers[3] = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            numbers[part] = numbers[part] * 10 + static_cast<std::uint32_t>(c - '0');
        } else if (c == '.' && part < 3) {
            ++part;
        }
    }
}

void PutVersion(std::span<std::uint8_t> buffer, std::size_t offset, const std::uint32_t (&numbers)[4])
{
    for (std::size_t i = 0; i < 4; ++i) {
        Bytes::PutLittle(buffer, offset + 2 * i, 2, numbers[i]);
    }
}

void PutCText(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t width, const std::string& text)
{
    Bytes::PutText(buffer, offset, width, text.substr(0, width - 1), '\0');
}

win::ULONG Information(const Adapter& adapter, std::uint32_t opcode, std::span<std::uint8_t> buffer, bool legacy)
{
    std::size_t needed = 0;
    if (opcode == win::CSMI_GET_DRIVER_INFO) {
        needed = win::CSMI_DRIVER_INFO_SIZE;
    } else if (opcode == win::CSMI_GET_CONTROLLER_CONFIG) {
        needed = legacy ? win::CSMI_CONTROLLER_CONFIG_SIZE_LEGACY : win::CSMI_CONTROLLER_CONFIG_SIZE;
    } else {
        needed = win::CSMI_CONTROLLER_STATUS_SIZE;
    }
    if (buffer.size() < needed) {
        return kInvalidParameter;
    }
    if (opcode == win::CSMI_GET_DRIVER_INFO) {
        PutCText(buffer, kHeader + win::CSMI_DRIVER_INFO_NAME, win::CSMI_DRIVER_INFO_NAME_LENGTH, adapter.driverName);
        std::uint32_t version[4];
        VersionNumbers(adapter.driverVersion, version);
        PutVersion(buffer, kHeader + win::CSMI_DRIVER_INFO_VERSION, version);
        return 0;
    }
    if (opcode == win::CSMI_GET_CONTROLLER_STATUS) {
        std::uint32_t status = win::CSMI_CONTROLLER_STATUS_OK;
        switch (adapter.status) {
        case AdapterStatus::Ok:
            break;
        case AdapterStatus::Failed:
            status = win::CSMI_CONTROLLER_STATUS_FAILED;
            break;
        case AdapterStatus::Offline:
            status = win::CSMI_CONTROLLER_STATUS_OFFLINE;
            break;
        case AdapterStatus::PowerOff:
            status = win::CSMI_CONTROLLER_STATUS_POWEROFF;
            break;
        }
        Bytes::PutLittle(buffer, kHeader + win::CSMI_CONTROLLER_STATUS_STATUS, 4, status);
        Bytes::PutLittle(buffer, kHeader + win::CSMI_CONTROLLER_STATUS_FAILURE_CODE, 2,
                         adapter.status == AdapterStatus::Failed ? adapter.failureCode : 0);
        return 0;
    }
    Bytes::PutLittle(buffer, kHeader + win::CSMI_CONTROLLER_CONFIG_SLOT, 2, adapter.slot.value_or(0) & 0xFFFF);
    buffer[kHeader + win::CSMI_CONTROLLER_CONFIG_PCI_BUS] = adapter.pci.bus;
    buffer[kHeader + win::CSMI_CONTROLLER_CONFIG_PCI_BUS + 1] = adapter.pci.device;
    buffer[kHeader + win::CSMI_CONTROLLER_CONFIG_PCI_BUS + 2] = adapter.pci.function;
    if (legacy) {
        Bytes::PutLittle(buffer, kHeader + win::CSMI_CONTROLLER_CONFIG_SEGMENT_VALID, 2, 1);
        Bytes::PutLittle(buffer, kHeader + win::CSMI_CONTROLLER_CONFIG_SEGMENT, 2, adapter.pci.segment);
    }
    std::uint32_t firmware[4];
    std::uint32_t rom[4];
    if (adapter.controller) {
        const ArrayController& c = *adapter.controller;
        PutCText(buffer, kHeader + win::CSMI_CONTROLLER_CONFIG_SERIAL, win::CSMI_CONTROLLER_CONFIG_SERIAL_LENGTH,
                 c.serialNumber);
        VersionNumbers(c.firmwareVersion, firmware);
        firmware[2] = c.firmwareBuild;
        std::copy(firmware, firmware + 4, rom);
    } else {
        const HostBusAdapter& h = *adapter.hba;
        PutCText(buffer, kHeader + win::CSMI_CONTROLLER_CONFIG_SERIAL, win::CSMI_CONTROLLER_CONFIG_SERIAL_LENGTH,
                 h.serialNumber);
        VersionNumbers(h.firmwareVersion, firmware);
        VersionNumbers(h.biosVersion, rom);
    }
    if (!legacy) {
        PutVersion(buffer, kHeader + win::CSMI_CONTROLLER_CONFIG_FIRMWARE, firmware);
        PutVersion(buffer, kHeader + win::CSMI_CONTROLLER_CONFIG_OPTION_ROM, rom);
    }
    return 0;
}

win::ULONG PhyInformation(const HostBusAdapter& hba, std::span<std::uint8_t> buffer)
{
    namespace L = win::CsmiPhyInfoLayout;
    if (buffer.size() < win::CSMI_PHY_INFO_SIZE) {
        return kInvalidParameter;
    }
    const std::uint8_t count = std::min<std::uint8_t>(hba.phyCount, L::kEntryCount);
    buffer[L::kPhyCount] = count;
    for (std::uint8_t phy = 0; phy < count; ++phy) {
        const std::span<std::uint8_t> entry = buffer.subspan(L::kEntries + L::kEntrySize * phy, L::kEntrySize);
        const PhyPeer peer = AdapterPhyPeer(hba, phy);
        entry[L::kDeviceType] = L::kEndDevice;
        entry[L::kInitiatorProtocols] = L::kProtocolSmp | L::kProtocolStp | L::kProtocolSsp;
        Bytes::PutBig(entry, L::kSasAddress, 8, hba.sasAddress);
        entry[L::kPhyIdentifier] = phy;
        entry[L::kPortIdentifier] = peer.deviceType != 0 ? peer.port : 0xFF;
        entry[L::kNegotiatedLinkRate] = peer.deviceType != 0 ? 0x0A : 0x00;
        entry[L::kMinimumLinkRate] = 0x08;
        entry[L::kMaximumLinkRate] = 0x0A;
        entry[L::kAttachedDeviceType] = static_cast<std::uint8_t>(peer.deviceType << 4);
        entry[L::kAttachedInitiatorProtocols] = peer.initiatorProtocols;
        entry[L::kAttachedTargetProtocols] = peer.targetProtocols;
        Bytes::PutBig(entry, L::kAttachedSasAddress, 8, peer.sasAddress);
        entry[L::kAttachedPhyIdentifier] = peer.phy;
    }
    return 0;
}

// The SSP status of a request that went through: completed (0 would be
// "waiting").
constexpr std::uint8_t kSspCompleted = 1;

win::ULONG SspPassThrough(Request& request, std::span<std::uint8_t> buffer)
{
    namespace L = win::CsmiSspLayout;
    const std::optional<ScsiCdb> command = ReadSspCommand(buffer);
    if (!command) {
        return kInvalidParameter;
    }
    const ScsiTarget target = FindSasTarget(request.State().machine, request.NodeAdapterIndex(),
                                            Bytes::GetBig(buffer, L::kSasAddress, 8));
    if (target.kind == ScsiTarget::Kind::None) {
        buffer[L::kConnectionStatus] = L::kNoDestination;
        return kFailed;
    }
    const ControllerReply reply = request.AnswerScsi(target, *command);
    buffer[L::kConnectionStatus] = L::kOpenAccept;
    buffer[L::kSspStatus] = kSspCompleted;
    const std::size_t transferred = WriteSspAnswer(buffer, *command, reply);
    request.Record().scsiStatus = reply.scsiStatus;
    request.Record().bytesAnswered = static_cast<std::uint32_t>(transferred);
    return 0;
}

win::ULONG SmpPassThrough(Request& request, const HostBusAdapter& hba, std::span<std::uint8_t> buffer)
{
    namespace L = win::CsmiSmpLayout;
    if (buffer.size() < win::CSMI_SMP_PASS_THROUGH_SIZE) {
        return kInvalidParameter;
    }
    const std::size_t length = std::min<std::size_t>(Bytes::GetLittle(buffer, L::kRequestLength, 4),
                                                      L::kResponse - L::kFrameType - 4);
    const std::vector<std::uint8_t> frame(buffer.begin() + L::kFrameType,
                                          buffer.begin() + static_cast<std::ptrdiff_t>(L::kFrameType + std::max<std::size_t>(length, 2)));
    const SmpAnswer answer = AnswerSmp(hba, Bytes::GetBig(buffer, L::kSasAddress, 8), frame,
                                       request.FaultIs(Fault::Type::CheckCondition));
    if (!answer.delivered) {
        buffer[L::kConnectionStatus] = win::CsmiSspLayout::kNoDestination;
        return kFailed;
    }
    buffer[L::kConnectionStatus] = 0;
    const std::size_t n = std::min<std::size_t>(answer.response.size(), 4 + L::kResponseCapacity);
    Bytes::PutLittle(buffer, L::kResponseBytes, 4, n);
    std::copy_n(answer.response.begin(), n, buffer.begin() + L::kResponseFrameType);
    return 0;
}

} // namespace

namespace {

// Keeps the device's paused flag (lost with the process, as the driver's
// is) and logs it.
win::ULONG PauseOrResume(Request& request, bool pause, std::span<std::uint8_t> buffer)
{
    HostBusAdapter& hba = *request.NodeAdapter()->hba;
    if (buffer.size() < win::CSMI_PAUSE_RESUME_SIZE) {
        return kInvalidParameter;
    }
    const std::uint64_t address = Bytes::GetBig(buffer, win::CSMI_PAUSE_RESUME_SAS_ADDRESS, 8);
    if (!hba.FindNode(address)) {
        return kInvalidParameter;
    }
    auto& paused = hba.pausedBackground;
    paused.erase(std::remove(paused.begin(), paused.end(), address), paused.end());
    if (pause) {
        paused.push_back(address);
    }
    request.Record().backgroundPaused = pause;
    return 0;
}

} // namespace

win::DWORD AnswerCsmiRoad(Request& request, const win::SRB_IO_CONTROL& header, std::span<std::uint8_t> buffer)
{
    const Adapter* adapter = request.NodeAdapter();
    const bool hba = adapter != nullptr && adapter->kind == AdapterKind::CsmiHba;
    const bool controller = adapter != nullptr && adapter->controller && !adapter->aac;
    if (!hba && !controller) {
        return win::ERROR_NOT_SUPPORTED;
    }
    win::ULONG returnCode = 0;
    const std::uint32_t opcode = header.ControlCode;
    if (request.FaultIs(Fault::Type::DriverRefusal)) {
        returnCode = request.ArmedFault()->value;
    } else if (opcode == win::CSMI_GET_DRIVER_INFO || opcode == win::CSMI_GET_CONTROLLER_CONFIG ||
               opcode == win::CSMI_GET_CONTROLLER_STATUS) {
        returnCode = Information(*adapter, opcode, buffer,
                                 SignatureIs(buffer, win::CSMI_SIGNATURE_LEGACY));
    } else if (opcode == win::CSMI_SSP_PASS_THROUGH) {
        returnCode = SspPassThrough(request, buffer);
    } else if (!hba) {
        returnCode = kBadControlCode;  // the array drivers offer no more
    } else if (opcode == win::CSMI_GET_PHY_INFO) {
        returnCode = PhyInformation(*adapter->hba, buffer);
    } else if (opcode == win::CSMI_SMP_PASS_THROUGH) {
        returnCode = SmpPassThrough(request, *adapter->hba, buffer);
    } else if (opcode == win::CSMI_PAUSE_BACKGROUND || opcode == win::CSMI_RESUME_BACKGROUND) {
        returnCode = PauseOrResume(request, opcode == win::CSMI_PAUSE_BACKGROUND, buffer);
    } else {
        returnCode = kBadControlCode;
    }
    SetReturnCode(buffer, returnCode);
    return win::ERROR_SUCCESS;
}

} // namespace Sim
