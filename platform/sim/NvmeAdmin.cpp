#include "platform/sim/NvmeAdmin.h"

#include "platform/sim/ByteFields.h"

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint16_t kInvalidOpcode = 0x0001;
constexpr std::uint16_t kInvalidField = 0x0002;
constexpr std::uint16_t kInvalidLogPage = 0x0109;

std::vector<std::uint8_t> IdentifyController(const NvmeDrive& d)
{
    std::vector<std::uint8_t> data(4096, 0);
    Bytes::PutLittle(data, 0, 2, d.pciVendorId);
    Bytes::PutLittle(data, 2, 2, d.pciSubsystemVendorId);
    Bytes::PutText(data, 4, 20, d.serialNumber);
    Bytes::PutText(data, 24, 40, d.model);
    Bytes::PutText(data, 64, 8, d.firmware);
    data[72] = 6;                         // recommended arbitration burst
    data[77] = 5;                         // largest transfer: 32 pages of 4 KiB
    Bytes::PutLittle(data, 80, 4, 0x00010400);  // version 1.4
    data[111] = 1;                        // an I/O controller, as version 1.4 requires the type
    // No optional admin command is answered (optional admin command support
    // stays 0). Get Log Page takes the extended count, and only that is
    // claimed: neither the commands-supported log nor telemetry is kept.
    data[260] = 0x14;                     // firmware slots: 2, slot 1 read-only no
    data[261] = 0x04;                     // log page attributes
    data[512] = 0x66;                     // submission queue entries of 64 bytes
    data[513] = 0x44;                     // completion queue entries of 16 bytes
    Bytes::PutLittle(data, 266, 2, 0x0157);  // warning composite temperature threshold (kelvin)
    Bytes::PutLittle(data, 268, 2, 0x0161);  // critical composite temperature threshold
    Bytes::PutLittle(data, 516, 4, 1);      // one namespace
    return data;
}

std::vector<std::uint8_t> IdentifyNamespace(const NvmeDrive& d)
{
    std::vector<std::uint8_t> data(4096, 0);
    Bytes::PutLittle(data, 0, 8, d.blocks);
    Bytes::PutLittle(data, 8, 8, d.blocks);
    Bytes::PutLittle(data, 16, 8, d.blocks);
    data[25] = 0;  // one LBA format
    data[26] = 0;
    Bytes::PutBig(data, 120, 8, d.eui64);
    Bytes::PutLittle(data, 128, 4, std::uint32_t(d.blockSize == 4096 ? 12 : 9) << 16);
    return data;
}

std::vector<std::uint8_t> HealthLog(const NvmeDrive& d)
{
    std::vector<std::uint8_t> data(512, 0);
    data[0] = d.criticalWarning;
    Bytes::PutLittle(data, 1, 2, 273u + d.temperature);
    data[3] = 100;  // available spare
    data[4] = 10;   // its threshold
    data[5] = d.percentageUsed;
    Bytes::PutLittle(data, 32, 8, d.powerOnHours * 1000);   // data units read
    Bytes::PutLittle(data, 48, 8, d.powerOnHours * 700);    // data units written
    Bytes::PutLittle(data, 112, 8, 37);                     // power cycles
    Bytes::PutLittle(data, 128, 8, d.powerOnHours);
    Bytes::PutLittle(data, 144, 8, 3);                      // unsafe shutdowns
    return data;
}

std::vector<std::uint8_t> FirmwareSlots(const NvmeDrive& d)
{
    std::vector<std::uint8_t> data(512, 0);
    data[0] = 0x01;  // slot 1 active
    Bytes::PutText(data, 8, 8, d.firmware);
    return data;
}

} // namespace

NvmeCompletion AnswerNvmeAdmin(const NvmeDrive& drive, const std::array<std::uint32_t, 16>& command,
                               std::size_t dataLength)
{
    NvmeCompletion completion;
    const std::uint8_t opcode = static_cast<std::uint8_t>(command[0] & 0xFF);
    switch (opcode) {
    case 0x06: {
        const std::uint8_t cns = static_cast<std::uint8_t>(command[10] & 0xFF);
        if (cns == 0x01) {
            completion.data = IdentifyController(drive);
        } else if (cns == 0x00 && (command[1] == 1 || command[1] == 0xFFFFFFFFu)) {
            completion.data = IdentifyNamespace(drive);
        } else if (cns == 0x02) {
            completion.data.assign(4096, 0);
            completion.data[0] = 1;  // namespace 1
        } else {
            completion.status = kInvalidField;
        }
        break;
    }
    case 0x02: {
        const std::uint8_t log = static_cast<std::uint8_t>(command[10] & 0xFF);
        const std::size_t dwords = ((command[10] >> 16) | ((command[11] & 0xFFFF) << 16)) + 1ull;
        if (log == 0x01) {
            completion.data.assign(64, 0);
        } else if (log == 0x02) {
            completion.data = HealthLog(drive);
        } else if (log == 0x03) {
            completion.data = FirmwareSlots(drive);
        } else {
            completion.status = kInvalidLogPage;
            break;
        }
        completion.data.resize(std::min(completion.data.size(), dwords * 4));
        break;
    }
    default:
        completion.status = kInvalidOpcode;
        break;
    }
    if (completion.data.size() > dataLength) {
        completion.data.resize(dataLength);
    }
    return completion;
}

} // namespace Sim
