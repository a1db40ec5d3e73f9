// SCSI commands addressed to the array controller itself: its reports of
// physical and logical LUNs (C4h is the logical report of the AAC driver's
// controllers), INQUIRY and the bus scan.
#include "platform/sim/ControllerCommands.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/ControllerSasDevices.h"
#include "platform/sim/ControllerWorldWideId.h"
#include "platform/sim/EnclosureFirmware.h"
#include "platform/sim/ExternalArrays.h"

#include <algorithm>

namespace Sim {

namespace {

std::uint32_t AllocationLength(std::span<const std::uint8_t> cdb)
{
    return cdb.size() >= 10 ? static_cast<std::uint32_t>(Bytes::GetBig(cdb, 6, 4)) : 0;
}

// An 8-byte header with the list length (most significant first), then the
// entries, cut to the allocation length.
ControllerReply LunReport(const std::vector<std::vector<std::uint8_t>>& entries, std::uint32_t allocation)
{
    std::vector<std::uint8_t> data(8, 0);
    Bytes::PutBig(data, 0, 4, entries.size() * 24);
    for (const auto& entry : entries) {
        data.insert(data.end(), entry.begin(), entry.end());
    }
    return DataCut(std::move(data), allocation);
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
        devices.push_back({drive.index, drive.sasAddress, static_cast<std::uint8_t>(drive.sata ? 2 : 1),
                           static_cast<std::uint8_t>(drive.tapeKind ? 0x01 : 0)});
    }
    for (const auto& tape : c.tapes) {
        devices.push_back({tape.index, tape.sasAddress, 1, 0x01});  // flag bit 0: a tape
    }
    for (const auto& device : c.sasDevices) {
        if (EnclosureRestarting(device.identity)) {
            continue;  // away until its restart ends
        }
        devices.push_back({device.index, device.identity.sasAddress, SasDeviceType(device), 0});
    }
    std::sort(devices.begin(), devices.end(), [](const Device& a, const Device& b) { return a.index < b.index; });
    std::vector<std::vector<std::uint8_t>> entries;
    for (const Device& device : devices) {
        std::vector<std::uint8_t> entry = PhysicalLunAddress(device.index);
        const auto address = Bytes::BigBytes(device.sasAddress);
        entry.insert(entry.end(), address.begin(), address.end());
        entry.push_back(device.type);
        entry.push_back(device.flags);
        entry.resize(24, 0);
        entries.push_back(std::move(entry));
    }
    for (auto& entry : ExternalControllerLunEntries(c)) {
        entries.push_back(std::move(entry));
    }
    return LunReport(entries, allocation);
}

ControllerReply ReportLogicalLuns(const ArrayController& c, std::uint32_t allocation)
{
    std::vector<std::vector<std::uint8_t>> entries;
    for (const auto& ld : c.logicalDrives) {
        // The address, then as much of the unique id as the 24 bytes hold.
        const std::vector<std::uint8_t> address = LogicalLunAddress(ld.number);
        std::vector<std::uint8_t> entry(24, 0);
        const std::size_t idAt = std::min(address.size(), entry.size());
        std::copy_n(address.begin(), idAt, entry.begin());
        std::copy_n(ld.uniqueId.begin(), std::min(ld.uniqueId.size(), entry.size() - idAt), entry.begin() + idAt);
        entries.push_back(std::move(entry));
    }
    for (auto& entry : RemoteVolumeLunEntries(c)) {
        entries.push_back(std::move(entry));
    }
    return LunReport(entries, allocation);
}

ControllerReply Inquiry(const Adapter& adapter, std::span<const std::uint8_t> cdb)
{
    const ArrayController& c = *adapter.controller;
    std::vector<std::uint8_t> data;
    if (cdb.size() >= 2 && (cdb[1] & 0x01) != 0) {
        if (cdb[2] == 0x00) {
            data = {0x0C, 0x00, 0x00, 3, 0x00, 0x80, 0x83};
        } else if (cdb[2] == 0x80) {
            // Sized at once and copied into: GCC 12 reports a false -Warray-bounds
            // on an insert after the four-byte header.
            data.assign(4 + c.serialNumber.size(), 0);
            data[0] = 0x0C;
            data[1] = 0x80;
            data[3] = static_cast<std::uint8_t>(c.serialNumber.size());
            std::copy(c.serialNumber.begin(), c.serialNumber.end(), data.begin() + 4);
        } else if (cdb[2] == 0x83) {
            data = ControllerIdentificationPage(adapter);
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
        Bytes::PutText(data, 8, 8, "ORRIN");
        Bytes::PutText(data, 16, 16, c.productId);
        Bytes::PutText(data, 32, 4, c.firmwareVersion);
    }
    return DataCut(std::move(data), Allocation6(cdb));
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
    case 0x03:  // REQUEST SENSE, which every target takes: nothing to report
        return cdb.size() >= 5 ? DataCut(FixedSense(0x00, 0x00, 0x00), cdb[4])
                               : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    case 0x12:
        return cdb.size() >= 6 ? Inquiry(adapter, cdb) : ControllerReply::CheckCondition(0x05, 0x24, 0x00);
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
