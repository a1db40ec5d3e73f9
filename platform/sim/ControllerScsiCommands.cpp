// SCSI commands addressed to the array controller itself: its reports of
// physical and logical LUNs (C4h is the logical report of the AAC driver's
// controllers), INQUIRY and the bus scan.
#include "platform/sim/ControllerCommands.h"

#include <algorithm>

namespace Sim {

namespace {

std::uint32_t AllocationLength(std::span<const std::uint8_t> cdb)
{
    if (cdb.size() < 10) {
        return 0;
    }
    return (std::uint32_t(cdb[6]) << 24) | (std::uint32_t(cdb[7]) << 16) | (std::uint32_t(cdb[8]) << 8) | cdb[9];
}

// An 8-byte header with the list length (most significant first), then the
// entries, cut to the allocation length.
ControllerReply LunReport(const std::vector<std::vector<std::uint8_t>>& entries, std::uint32_t allocation)
{
    std::vector<std::uint8_t> data(8, 0);
    const std::uint32_t length = static_cast<std::uint32_t>(entries.size() * 24);
    data[0] = static_cast<std::uint8_t>(length >> 24);
    data[1] = static_cast<std::uint8_t>(length >> 16);
    data[2] = static_cast<std::uint8_t>(length >> 8);
    data[3] = static_cast<std::uint8_t>(length);
    for (const auto& entry : entries) {
        data.insert(data.end(), entry.begin(), entry.end());
    }
    if (data.size() > allocation) {
        data.resize(allocation);
    }
    return ControllerReply::Data(std::move(data));
}

// Drives and tape drives in device-number order.
ControllerReply ReportPhysicalLuns(const ArrayController& c, std::uint32_t allocation)
{
    struct Device {
        std::uint16_t index;
        std::uint64_t sasAddress;
        std::uint8_t type;
        std::uint8_t flags;
    };
    std::vector<Device> devices;
    for (const auto& drive : c.drives) {
        devices.push_back({drive.index, drive.sasAddress, static_cast<std::uint8_t>(drive.sata ? 2 : 1), 0});
    }
    for (const auto& tape : c.tapes) {
        devices.push_back({tape.index, tape.sasAddress, 1, 0x01});  // flag bit 0: a tape
    }
    std::sort(devices.begin(), devices.end(), [](const Device& a, const Device& b) { return a.index < b.index; });
    std::vector<std::vector<std::uint8_t>> entries;
    for (const Device& device : devices) {
        std::vector<std::uint8_t> entry = PhysicalLunAddress(device.index);
        for (int i = 0; i < 8; ++i) {
            entry.push_back(static_cast<std::uint8_t>(device.sasAddress >> (56 - 8 * i)));
        }
        entry.push_back(device.type);
        entry.push_back(device.flags);
        entry.resize(24, 0);
        entries.push_back(std::move(entry));
    }
    return LunReport(entries, allocation);
}

ControllerReply ReportLogicalLuns(const ArrayController& c, std::uint32_t allocation)
{
    std::vector<std::vector<std::uint8_t>> entries;
    for (const auto& ld : c.logicalDrives) {
        std::vector<std::uint8_t> entry = LogicalLunAddress(ld.number);
        entry.insert(entry.end(), ld.uniqueId.begin(), ld.uniqueId.end());
        entry.resize(24, 0);
        entries.push_back(std::move(entry));
    }
    return LunReport(entries, allocation);
}

ControllerReply Inquiry(const ArrayController& c, std::span<const std::uint8_t> cdb)
{
    const std::uint32_t allocation = cdb.size() >= 5 ? (std::uint32_t(cdb[3]) << 8) | cdb[4] : 0;
    std::vector<std::uint8_t> data;
    if (cdb.size() >= 2 && (cdb[1] & 0x01) != 0) {
        if (cdb[2] == 0x00) {
            data = {0x0C, 0x00, 0x00, 2, 0x00, 0x80};
        } else if (cdb[2] == 0x80) {
            data = {0x0C, 0x80, 0x00, static_cast<std::uint8_t>(c.serialNumber.size())};
            data.insert(data.end(), c.serialNumber.begin(), c.serialNumber.end());
        } else {
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
    } else {
        data.assign(36, ' ');
        data[0] = 0x0C;  // storage array controller
        data[1] = 0x00;
        data[2] = 0x06;
        data[3] = 0x02;
        data[4] = 31;
        data[5] = data[6] = data[7] = 0;
        const std::string vendor = "ORRIN";
        std::copy(vendor.begin(), vendor.end(), data.begin() + 8);
        const std::string product = c.productId.substr(0, 16);
        std::copy(product.begin(), product.end(), data.begin() + 16);
        std::copy(c.firmwareVersion.begin(), c.firmwareVersion.begin() + 4, data.begin() + 32);
    }
    if (data.size() > allocation) {
        data.resize(allocation);
    }
    return ControllerReply::Data(std::move(data));
}

} // namespace

ControllerReply AnswerControllerScsi(Adapter& adapter, std::span<const std::uint8_t> cdb, std::size_t)
{
    const ArrayController& c = *adapter.controller;
    if (cdb.empty()) {
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    }
    switch (cdb[0]) {
    case 0x00:  // TEST UNIT READY
    case 0x02:  // scan the buses again
        return ControllerReply::Done();
    case 0x12:
        return cdb.size() >= 6 ? Inquiry(c, cdb) : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0xC2:
    case 0xC4:
        return ReportLogicalLuns(c, AllocationLength(cdb));
    case 0xC3:
        return ReportPhysicalLuns(c, AllocationLength(cdb));
    default:
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);  // invalid command operation code
    }
}

} // namespace Sim
