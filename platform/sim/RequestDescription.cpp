// What a request asks, read from its bytes before it is answered: the road
// it takes, the innermost command it carries (controller command, CDB, ATA
// command, NVMe command, SMP function) and its destination.
#include "platform/DiskIoctl.h"
#include "platform/MiniportLayouts.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/Request.h"

#include <algorithm>
#include <cstring>

namespace Sim {

namespace {

using Bytes::GetBig;
using Bytes::GetLittle;

std::vector<std::uint8_t> Slice(std::span<const std::uint8_t> input, std::size_t offset, std::size_t length)
{
    if (offset >= input.size()) {
        return {};
    }
    const std::size_t n = std::min(length, input.size() - offset);
    return {input.begin() + static_cast<std::ptrdiff_t>(offset), input.begin() + static_cast<std::ptrdiff_t>(offset + n)};
}

// What the log keeps of a controller write's data.
constexpr std::size_t kLoggedDataBytes = 16;
constexpr std::uint8_t kSecretCarryingCommand = 0x1E;

bool IsControllerLun(const std::array<std::uint8_t, 8>& lun)
{
    return std::all_of(lun.begin(), lun.end(), [](std::uint8_t b) { return b == 0; });
}

// Classifies a CDB sent to a device or (`controller`) to the controller itself.
void DescribeCdb(CommandRecord& record, std::vector<std::uint8_t> cdb, bool controller)
{
    record.cdb = std::move(cdb);
    const auto& c = record.cdb;
    if (c.empty()) {
        return;
    }
    if (controller && c.size() == 10 && (c[0] == 0x26 || c[0] == 0x27)) {
        const ControllerRequest command = ReadControllerCdb(c);
        record.kind = RequestKind::Bmic;
        record.opcode = command.opcode;
        record.write = command.write;
        record.target32 = command.target32;
        record.target16 = command.target16;
        record.transferLength = static_cast<std::uint16_t>(GetBig(c, 7, 2));
    } else if (c[0] == 0x85 && c.size() >= 15) {
        record.kind = RequestKind::Ata;
        record.opcode = c[14];
    } else {
        record.kind = RequestKind::Scsi;
        record.opcode = c[0];
    }
}

// The CDB of a CSMI SSP pass-through buffer and its data length.
void DescribeSsp(CommandRecord& record, std::span<const std::uint8_t> buffer, bool controller)
{
    const std::size_t length = std::min<std::size_t>(GetLittle(buffer, win::CsmiSspLayout::kCdbLength, 1), 16);
    DescribeCdb(record, Slice(buffer, win::CsmiSspLayout::kCdb, length), controller);
    record.dataLength = static_cast<std::uint32_t>(GetLittle(buffer, win::CsmiSspLayout::kDataLength, 4));
}

// The destination and frame of a CSMI SMP pass-through buffer.
void DescribeSmp(CommandRecord& record, std::span<const std::uint8_t> buffer)
{
    record.kind = RequestKind::Smp;
    record.sasAddress = GetBig(buffer, win::CsmiSmpLayout::kSasAddress, 8);
    record.opcode = static_cast<std::uint8_t>(GetLittle(buffer, win::CsmiSmpLayout::kFunction, 1));
    const std::size_t length = std::min<std::size_t>(GetLittle(buffer, win::CsmiSmpLayout::kRequestLength, 4), 1020);
    record.smpFrame = Slice(buffer, win::CsmiSmpLayout::kFrameType, length);
}

void DescribeCsmi(CommandRecord& record, std::span<const std::uint8_t> input)
{
    record.road = "CSMI";
    record.kind = RequestKind::Csmi;
    record.opcode = static_cast<std::uint8_t>(record.controlCode);
    switch (record.controlCode) {
    case win::CSMI_SSP_PASS_THROUGH:
        record.sasAddress = GetBig(input, win::CsmiSspLayout::kSasAddress, 8);
        DescribeSsp(record, input, record.sasAddress == 0);
        record.direction = static_cast<std::uint32_t>(GetLittle(input, win::CsmiSspLayout::kFlags, 4));
        break;
    case win::CSMI_SMP_PASS_THROUGH:
        DescribeSmp(record, input);
        break;
    case win::CSMI_PAUSE_BACKGROUND:
    case win::CSMI_RESUME_BACKGROUND:
        record.sasAddress = GetBig(input, win::CSMI_PAUSE_RESUME_SAS_ADDRESS, 8);
        break;
    default:
        break;
    }
}

void DescribeAac(CommandRecord& record, std::span<const std::uint8_t> input)
{
    record.road = "AAC";
    if (record.controlCode != win::AAC_RAW_SRB) {
        record.kind = RequestKind::Aac;
        record.opcode = record.controlCode == win::AAC_ADAPTER_COMMAND
                            ? static_cast<std::uint8_t>(GetLittle(input, win::AacAdapterCommandLayout::kPayload + win::AacAdapterCommandLayout::kCommand, 2))
                            : static_cast<std::uint8_t>(record.controlCode);
        return;
    }
    const std::size_t cdbLength = std::min<std::size_t>(GetLittle(input, win::AacRawSrbLayout::kCdbLength, 1), 16);
    const std::vector<std::uint8_t> cdb = Slice(input, win::AacRawSrbLayout::kCdb, cdbLength);
    const std::size_t data = win::AacRawSrbLayout::DataOffset(GetLittle(input, win::AacRawSrbLayout::kSenseLength, 1));
    record.dataLength = static_cast<std::uint32_t>(GetLittle(input, win::AacRawSrbLayout::kDataTransferLength, 4));
    if (cdb.size() == 16 && cdb[0] == 0x27 && cdb[6] == win::AacTunnelLayout::kOpcode && cdb[5] == win::CSMI_SSP_PASS_THROUGH) {
        // The controller tunnel: a CSMI SSP buffer with the device's LUN address.
        const auto inner = input.subspan(std::min(data, input.size()));
        const std::vector<std::uint8_t> lun = Slice(inner, win::CsmiSspLayout::kLun, 8);
        std::copy(lun.begin(), lun.end(), record.lunAddress.begin());
        DescribeSsp(record, inner, IsControllerLun(record.lunAddress));
    } else if (cdb.size() >= 9 && cdb[0] == 0x27 && cdb[6] == win::AacTunnelLayout::kOpcode && cdb[5] == win::CSMI_SMP_PASS_THROUGH) {
        DescribeSmp(record, input.subspan(std::min(data, input.size())));
    } else {
        DescribeCdb(record, cdb, true);
    }
}

} // namespace

void DescribeRequest(const MachineState&, const Endpoint& endpoint, win::DWORD code,
                     std::span<const std::uint8_t> input, CommandRecord& record)
{
    switch (code) {
    case win::IOCTL_SCSI_MINIPORT: {
        if (input.size() < sizeof(win::SRB_IO_CONTROL)) {
            return;
        }
        record.controlCode = static_cast<std::uint32_t>(GetLittle(input, 16, 4));
        if (SignatureIs(input, win::CISS_SIGNATURE)) {
            record.road = "CISS";
            if (record.controlCode == win::CISS_CONTROL_CODE_DATA && input.size() >= sizeof(win::CISS_REQUEST)) {
                std::memcpy(record.lunAddress.data(), input.data() + 28, 8);
                record.direction = static_cast<std::uint32_t>(GetLittle(input, 56, 4));
                record.dataLength = static_cast<std::uint32_t>(input.size() - sizeof(win::CISS_REQUEST));
                const std::size_t length = std::min<std::size_t>(input[38], 16);
                DescribeCdb(record, Slice(input, 40, length), IsControllerLun(record.lunAddress));
                if (record.kind == RequestKind::Bmic && record.write && record.opcode != kSecretCarryingCommand)
                    record.dataHead = Slice(input, sizeof(win::CISS_REQUEST), kLoggedDataBytes);
            } else if (record.controlCode == win::CISS_CONTROL_CODE_NO_DATA &&
                       input.size() >= sizeof(win::CISS_NO_DATA_REQUEST)) {
                std::memcpy(record.lunAddress.data(), input.data() + 28, 8);
                record.noDataRequest = true;
                const bool controllerCdb = input[36] == 0x26 || input[36] == 0x27;
                DescribeCdb(record, Slice(input, 36, controllerCdb ? 10 : 16), IsControllerLun(record.lunAddress));
            }
        } else if (SignatureIs(input, win::CSMI_SIGNATURE_SAS) || SignatureIs(input, win::CSMI_SIGNATURE_ALL) ||
                   SignatureIs(input, win::CSMI_SIGNATURE_LEGACY)) {
            DescribeCsmi(record, input);
        } else if (SignatureIs(input, win::NVME_SIGNATURE)) {
            record.road = "NVMe";
            record.kind = RequestKind::Nvme;
            record.nvmeCommand = Slice(input, win::NvmePassThroughLayout::kCommand, 64);
            record.opcode = record.nvmeCommand.empty() ? 0 : record.nvmeCommand[0];
        } else if (SignatureIs(input, win::AAC_SIGNATURE)) {
            DescribeAac(record, input);
        }
        return;
    }
    case win::IOCTL_SCSI_PASS_THROUGH_DIRECT: {
        record.road = "SPTD";
        if (input.size() < sizeof(win::SCSI_PASS_THROUGH_DIRECT)) {
            return;
        }
        record.direction = input[8];
        record.dataLength = static_cast<std::uint32_t>(GetLittle(input, 12, 4));
        DescribeCdb(record, Slice(input, 36, std::min<std::size_t>(input[6], 16)),
                    endpoint.kind == Endpoint::Kind::Adapter);
        return;
    }
    case win::IOCTL_ATA_PASS_THROUGH_DIRECT:
        record.road = "ATAPT";
        record.kind = RequestKind::Ata;
        record.taskFile = Slice(input, 32, 16);
        record.opcode = record.taskFile.size() == 16 ? record.taskFile[14] : 0;
        record.dataLength = static_cast<std::uint32_t>(GetLittle(input, 8, 4));
        return;
    case win::IOCTL_STORAGE_QUERY_PROPERTY:
        record.road = "IOCTL";
        record.kind = RequestKind::Property;
        record.opcode = input.empty() ? 0 : input[0];
        return;
    case win::IOCTL_SCSI_RESCAN_BUS:
        record.road = "IOCTL";
        record.kind = RequestKind::Rescan;
        return;
    case win::IOCTL_STORAGE_GET_DEVICE_NUMBER:
    case win::IOCTL_DISK_GET_DRIVE_GEOMETRY:
    case win::IOCTL_DISK_GET_DRIVE_LAYOUT_EX:
    case win::IOCTL_DISK_GET_LENGTH_INFO:
    case win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS:
        record.road = "IOCTL";
        record.kind = RequestKind::Disk;
        record.opcode = static_cast<std::uint8_t>((code >> 2) & 0xFF);
        return;
    default:
        return;
    }
}

} // namespace Sim
