// INQUIRY of a disk: standard data and the vital product data pages 00h
// (supported pages), 80h (serial), 83h (identification), 86h (extended),
// 89h (ATA information, SATA), B1h (block device characteristics) and D0h
// (the sanitize capability page of the maker's drives).
#include "platform/sim/AtaDrive.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/DiskScsi.h"

#include <algorithm>

namespace Sim {

namespace {

std::vector<std::uint8_t> StandardInquiry(const DiskUnit& unit)
{
    const ScsiIdentity& id = unit.identity;
    std::vector<std::uint8_t> data = StandardInquiryData(id.peripheralType, id.vendor, id.product, id.revision);
    if (unit.drive != nullptr) {
        data[2] = unit.drive->microcode.inquiryVersion;
    }
    data[3] = 0x12;  // HISUP, response data format 2
    data[7] = 0x02;  // command queuing
    Bytes::PutText(data, 36, 20, id.serialNumber);
    return data;
}

std::vector<std::uint8_t> SupportedPages(const DiskUnit& unit)
{
    std::vector<std::uint8_t> pages = {0x00, 0x80, 0x83};
    if (unit.drive != nullptr) {
        pages.push_back(0x86);
        if (unit.identity.sata) {
            pages.push_back(0x89);
        }
    }
    if (unit.drive != nullptr || unit.nvme != nullptr) {
        pages.push_back(0xB1);
    }
    if (unit.drive != nullptr && !unit.identity.sata && unit.drive->sanitizePage) {
        pages.push_back(0xD0);
    }
    std::vector<std::uint8_t> data = {0x00, 0x00, 0x00, static_cast<std::uint8_t>(pages.size())};
    data.insert(data.end(), pages.begin(), pages.end());
    return data;
}

std::vector<std::uint8_t> ExtendedInquiryPage(const PhysicalDrive& drive)
{
    std::vector<std::uint8_t> page(64, 0);
    page[1] = 0x86;
    page[3] = 60;
    page[4] = static_cast<std::uint8_t>(drive.microcode.activateMicrocode << 6);  // ACTIVATE_MICROCODE
    page[5] = 0x07;  // head of queue, ordered and simple task attributes
    return page;
}

std::vector<std::uint8_t> AtaInformationPage(const PhysicalDrive& drive)
{
    std::vector<std::uint8_t> page(572, 0);
    page[1] = 0x89;
    Bytes::PutBig(page, 2, 2, 572 - 4);
    Bytes::PutText(page, 8, 8, "ORRIN");
    Bytes::PutText(page, 16, 16, "SAT LAYER");
    Bytes::PutText(page, 32, 4, "1.00");
    // The device's signature, a register FIS: an ATA device has LBA low
    // and count 1, LBA mid and high 0.
    page[36] = 0x34;
    page[40] = 0x01;
    page[48] = 0x01;
    page[56] = 0xEC;  // IDENTIFY DEVICE
    const std::vector<std::uint8_t> identify = AtaIdentifyData(drive);
    std::copy(identify.begin(), identify.end(), page.begin() + 60);
    return page;
}

std::vector<std::uint8_t> BlockCharacteristicsPage(const ScsiIdentity& id)
{
    std::vector<std::uint8_t> page(64, 0);
    page[1] = 0xB1;
    page[3] = 60;
    Bytes::PutBig(page, 4, 2, id.rotationRate);
    page[7] = 0x03;  // 2.5 inch
    return page;
}

} // namespace

// Overwrite for rotating drives, block erase for solid-state drives; both
// offer cryptographic erase. Estimated times in minutes.
std::vector<std::uint8_t> SanitizeCapabilityPage(const PhysicalDrive& drive)
{
    std::vector<std::uint8_t> page(60, 0);
    page[1] = 0xD0;
    page[3] = 0x38;
    const std::uint64_t estimate =
        drive.sanitizeEstimate.value_or(drive.ssd ? 2 : (drive.blocks * drive.blockSize >> 30) / 100 + 60);
    Bytes::PutBig(page, 28, 2, drive.ssd ? 0 : estimate);
    Bytes::PutBig(page, 30, 2, drive.ssd ? estimate : 0);
    Bytes::PutBig(page, 32, 2, 1);
    page[42] = static_cast<std::uint8_t>((drive.ssd ? 0x04 : 0x02) | 0x08);
    page[46] = drive.ssd ? 0 : 1;
    page[47] = drive.ssd ? 1 : 0;
    page[48] = 1;
    return page;
}

std::vector<std::uint8_t> StandardInquiryData(std::uint8_t type, const std::string& vendor,
                                              const std::string& product, const std::string& revision)
{
    std::vector<std::uint8_t> data(96, 0);
    data[0] = type;
    data[2] = 0x06;  // SPC-4
    data[3] = 0x02;  // response data format 2
    data[4] = 96 - 5;
    Bytes::PutText(data, 8, 8, vendor);
    Bytes::PutText(data, 16, 16, product);
    Bytes::PutText(data, 32, 4, revision);
    return data;
}

std::vector<std::uint8_t> SerialNumberPage(const std::string& serialNumber)
{
    const std::size_t n = std::min<std::size_t>(serialNumber.size(), 251);
    // Sized at once and copied into: GCC 12 reports a false -Warray-bounds on
    // an insert into the four-byte header.
    std::vector<std::uint8_t> page(4 + n, 0);
    page[1] = 0x80;
    page[3] = static_cast<std::uint8_t>(n);
    std::copy_n(serialNumber.begin(), n, page.begin() + 4);
    return page;
}

std::vector<std::uint8_t> IdentificationPage(const std::vector<Designator>& designators)
{
    std::vector<std::uint8_t> page = {0x00, 0x83, 0x00, 0x00};
    for (const auto& d : designators) {
        // A target port's identifier names its protocol (SAS).
        const bool port = d.association == 1;
        page.push_back(static_cast<std::uint8_t>((port ? 0x60 : 0x00) | d.codeSet));
        page.push_back(static_cast<std::uint8_t>((port ? 0x80 : 0x00) | (d.association << 4) | d.type));
        page.push_back(0);
        page.push_back(static_cast<std::uint8_t>(d.bytes.size()));
        page.insert(page.end(), d.bytes.begin(), d.bytes.end());
    }
    Bytes::PutBig(page, 2, 2, page.size() - 4);
    return page;
}

ControllerReply AnswerDiskInquiry(const DiskUnit& unit, std::span<const std::uint8_t> cdb)
{
    const std::uint32_t allocation = Allocation6(cdb);
    if ((cdb[1] & 0x01) == 0) {
        if (cdb[2] != 0) {
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
        return DataCut(StandardInquiry(unit), allocation);
    }
    const std::vector<std::uint8_t> supported = SupportedPages(unit);
    const std::uint8_t page = cdb[2];
    if (std::find(supported.begin() + 4, supported.end(), page) == supported.end()) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    switch (page) {
    case 0x00:
        return DataCut(supported, allocation);
    case 0x80:
        return DataCut(SerialNumberPage(unit.identity.serialNumber), allocation);
    case 0x83:
        return DataCut(IdentificationPage(unit.identity.designators), allocation);
    case 0x86:
        return DataCut(ExtendedInquiryPage(*unit.drive), allocation);
    case 0x89:
        return DataCut(AtaInformationPage(*unit.drive), allocation);
    case 0xB1:
        return DataCut(BlockCharacteristicsPage(unit.identity), allocation);
    case 0xD0:
        if (!unit.drive->sanitizePage)
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        return DataCut(SanitizeCapabilityPage(*unit.drive), allocation);
    default:
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
}

} // namespace Sim
