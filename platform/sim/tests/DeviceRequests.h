#pragma once
// Test side of the roads beyond the controller pass-through: the requests
// built byte for byte as the system's send paths build them (SCSI and ATA
// pass-through, CSMI, NVMe miniport, AAC interface, disk and volume I/O
// controls), sent with DeviceIoControl to a node of the simulated machine.
#include "CissRequest.h"

#include "platform/MiniportLayouts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SimTest {

// --- Windows SCSI pass-through (direct) ---------------------------------------

struct ScsiAnswer {
    IoAnswer io;
    std::uint8_t scsiStatus = 0;
    std::uint8_t path = 0, target = 0, lun = 0;
    std::vector<std::uint8_t> sense;  // the sense area (32 bytes)
    std::vector<std::uint8_t> data;
};

// The 88-byte request: SCSI_PASS_THROUGH_DIRECT and a 32-byte sense area.
inline ScsiAnswer SendScsi(const std::string& path, std::vector<std::uint8_t> cdb, std::uint32_t direction,
                           std::vector<std::uint8_t> data, std::uint32_t timeout = 1)
{
    win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE request{};
    request.Request.Length = 56;
    request.Request.CdbLength = static_cast<win::UCHAR>(cdb.size());
    request.Request.SenseInfoLength = 32;
    request.Request.DataIn = direction == kIn ? 1 : (direction == kOut || direction == 4) ? 0 : 2;
    request.Request.DataTransferLength = static_cast<win::ULONG>(data.size());
    request.Request.TimeOutValue = timeout == 0 ? 1 : timeout;
    request.Request.DataBuffer = data.empty() ? nullptr : data.data();
    request.Request.SenseInfoOffset = 56;
    std::memcpy(request.Request.Cdb, cdb.data(), cdb.size());
    std::vector<std::uint8_t> buffer(sizeof(request));
    std::memcpy(buffer.data(), &request, sizeof(request));
    ScsiAnswer answer;
    answer.io = IoControl(path, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, buffer);
    std::memcpy(&request, buffer.data(), sizeof(request));
    answer.scsiStatus = request.Request.ScsiStatus;
    answer.path = request.Request.PathId;
    answer.target = request.Request.TargetId;
    answer.lun = request.Request.Lun;
    answer.sense.assign(request.Sense, request.Sense + 32);
    answer.data = std::move(data);
    return answer;
}

// --- CSMI ------------------------------------------------------------------------

inline std::vector<std::uint8_t> CsmiBuffer(const char (&signature)[8], win::ULONG opcode, std::size_t size)
{
    std::vector<std::uint8_t> buffer(size, 0);
    const win::SRB_IO_CONTROL header = MiniportHeader(signature, 60, opcode, static_cast<win::ULONG>(size - 28));
    std::memcpy(buffer.data(), &header, sizeof(header));
    return buffer;
}

inline win::ULONG ReturnCode(const std::vector<std::uint8_t>& buffer)
{
    return static_cast<win::ULONG>(Little(buffer, 20, 4));
}

// The phys of a CSMI host bus adapter (2080 bytes).
inline std::vector<std::uint8_t> CsmiPhyInfo(const std::string& path)
{
    auto buffer = CsmiBuffer(win::CSMI_SIGNATURE_SAS, win::CSMI_GET_PHY_INFO, win::CSMI_PHY_INFO_SIZE);
    IoControl(path, win::IOCTL_SCSI_MINIPORT, buffer);
    return buffer;
}

struct SspAnswer {
    win::ULONG returnCode = 0;
    std::uint8_t scsiStatus = 0;
    std::uint8_t sspStatus = 0;
    std::vector<std::uint8_t> response;  // the sense data, as long as the response length says
    std::uint32_t transferred = 0;
    std::vector<std::uint8_t> data;
};

// SSP pass-through of a CDB to phy and SAS address: data length + 368 bytes.
inline SspAnswer CsmiSsp(const std::string& path, std::uint8_t phy, std::uint64_t sasAddress,
                         std::vector<std::uint8_t> cdb, std::uint32_t direction, std::vector<std::uint8_t> data)
{
    namespace L = win::CsmiSspLayout;
    auto buffer = CsmiBuffer(win::CSMI_SIGNATURE_SAS, win::CSMI_SSP_PASS_THROUGH, data.size() + L::kData);
    buffer[L::kPhy] = phy;
    buffer[L::kPort] = L::kAnyPort;
    PutBig(buffer, L::kSasAddress, 8, sasAddress);
    buffer[L::kCdbLength] = static_cast<std::uint8_t>(cdb.size());
    std::copy(cdb.begin(), cdb.end(), buffer.begin() + L::kCdb);
    PutLittle(buffer, L::kFlags, 4, direction == kIn ? 1 : (direction == kOut || direction == 4) ? 2 : 4);
    PutLittle(buffer, L::kDataLength, 4, data.size());
    if (direction == kOut) {
        std::copy(data.begin(), data.end(), buffer.begin() + L::kData);
    }
    IoControl(path, win::IOCTL_SCSI_MINIPORT, buffer);
    SspAnswer answer;
    answer.returnCode = ReturnCode(buffer);
    answer.scsiStatus = buffer[L::kScsiStatus];
    answer.sspStatus = buffer[L::kSspStatus];
    if (buffer[L::kDataPresent] == L::kDataPresentSense) {
        const std::size_t n = Big(buffer, L::kResponseLength, 2);
        answer.response.assign(buffer.begin() + L::kResponse, buffer.begin() + static_cast<std::ptrdiff_t>(L::kResponse + n));
    }
    answer.transferred = static_cast<std::uint32_t>(Little(buffer, L::kBytesTransferred, 4));
    answer.data.assign(buffer.begin() + L::kData, buffer.end());
    return answer;
}

struct SmpAnswer {
    win::ULONG returnCode = 0;
    std::vector<std::uint8_t> response;  // from the frame type on, as long as the response bytes say
};

// SMP pass-through (2092 bytes): frame type 40h, the function and the
// request bytes from byte 4 on.
inline SmpAnswer CsmiSmp(const std::string& path, std::uint8_t phy, std::uint8_t port, std::uint64_t sasAddress,
                         std::uint8_t function, std::uint32_t requestLength, std::vector<std::uint8_t> more = {})
{
    namespace L = win::CsmiSmpLayout;
    auto buffer = CsmiBuffer(win::CSMI_SIGNATURE_SAS, win::CSMI_SMP_PASS_THROUGH, win::CSMI_SMP_PASS_THROUGH_SIZE);
    buffer[L::kPhy] = phy;
    buffer[L::kPort] = port;
    PutBig(buffer, L::kSasAddress, 8, sasAddress);
    PutLittle(buffer, L::kRequestLength, 4, requestLength);
    buffer[L::kFrameType] = 0x40;
    buffer[L::kFunction] = function;
    std::copy(more.begin(), more.end(), buffer.begin() + L::kRequestBytes);
    IoControl(path, win::IOCTL_SCSI_MINIPORT, buffer);
    SmpAnswer answer;
    answer.returnCode = ReturnCode(buffer);
    const std::size_t n = Little(buffer, L::kResponseBytes, 4);
    answer.response.assign(buffer.begin() + L::kResponseFrameType,
                           buffer.begin() + static_cast<std::ptrdiff_t>(L::kResponseFrameType + std::min<std::size_t>(n, 1020)));
    return answer;
}

// DISCOVER of one expander phy: request length 12, phy in request byte 9.
inline SmpAnswer SmpDiscover(const std::string& path, std::uint8_t phy, std::uint8_t port, std::uint64_t expander,
                             std::uint8_t expanderPhy)
{
    std::vector<std::uint8_t> more(8, 0);
    more[5] = expanderPhy;  // request byte 9
    return CsmiSmp(path, phy, port, expander, 0x10, 12, more);
}

// --- NVMe miniport -------------------------------------------------------------

struct NvmeAnswer {
    IoAnswer io;
    win::ULONG returnCode = 0;
    std::uint32_t completionStatus = 0;  // status field of completion dword 3
    std::vector<std::uint8_t> data;
};

// Direction 0 (device to host): a data area of n + 1 bytes filled with 55h.
inline NvmeAnswer NvmeRead(const std::string& path, const std::array<std::uint32_t, 16>& dwords, std::size_t n)
{
    namespace L = win::NvmePassThroughLayout;
    const std::size_t total = n + L::kFixedSize;
    std::vector<std::uint8_t> buffer(total, 0);
    const win::SRB_IO_CONTROL header =
        MiniportHeader(win::NVME_SIGNATURE, 60, win::NVME_PASS_THROUGH_CONTROL_CODE, static_cast<win::ULONG>(total - 28));
    std::memcpy(buffer.data(), &header, sizeof(header));
    for (std::size_t i = 0; i < 16; ++i) {
        PutLittle(buffer, L::kCommand + 4 * i, 4, dwords[i]);
    }
    PutLittle(buffer, L::kDirection, 4, L::kDeviceToHost);
    PutLittle(buffer, L::kReturnBufferLength, 4, total);
    std::fill(buffer.begin() + L::kData, buffer.begin() + static_cast<std::ptrdiff_t>(L::kData + n), 0x55);
    NvmeAnswer answer;
    answer.io = IoControl(path, win::IOCTL_SCSI_MINIPORT, buffer);
    answer.returnCode = ReturnCode(buffer);
    answer.completionStatus = static_cast<std::uint32_t>(Little(buffer, L::kCompletionDword3, 4) >> 17);
    answer.data.assign(buffer.begin() + L::kData, buffer.begin() + static_cast<std::ptrdiff_t>(L::kData + n));
    return answer;
}

// --- Disk I/O controls ------------------------------------------------------------

// A storage property query: property, query type (0 standard, 1 exists).
inline std::pair<IoAnswer, std::vector<std::uint8_t>> QueryProperty(const std::string& path, std::int32_t property,
                                                                     std::int32_t query, std::size_t size)
{
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(size, 12), 0);
    PutLittle(buffer, 0, 4, static_cast<std::uint32_t>(property));
    PutLittle(buffer, 4, 4, static_cast<std::uint32_t>(query));
    const IoAnswer io = IoControl(path, win::IOCTL_STORAGE_QUERY_PROPERTY, buffer, 12);
    buffer.resize(size);
    return {io, buffer};
}

// An I/O control without input, answered into `size` bytes.
inline std::pair<IoAnswer, std::vector<std::uint8_t>> Query(const std::string& path, win::DWORD code, std::size_t size)
{
    std::vector<std::uint8_t> buffer(size, 0);
    const IoAnswer io = IoControl(path, code, buffer, 0);
    return {io, buffer};
}

// The interface path of the operating-system disk of a drive (by serial
// number) or of a logical drive (by its serial, the unique identifier's hex).
inline std::string DiskPath(Sim::SimulatedMachine& machine, const std::string& serial)
{
    for (const auto& disk : machine.Os().disks) {
        if (disk.identity.serialNumber == serial) {
            return disk.interfacePath;
        }
    }
    ADD_FAILURE() << "no disk with serial number " << serial;
    return {};
}

} // namespace SimTest
