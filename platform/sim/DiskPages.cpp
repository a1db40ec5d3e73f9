// LOG SENSE and MODE SENSE (6 and 10) of a disk: the pages that the drive reads of
// the system use (supported pages, temperature, informational exceptions,
// the vendor wear log; caching, control and rigid disk geometry).
#include "platform/sim/AtaDrive.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/DiskScsi.h"
#include "platform/sim/DriveWorkload.h"

#include <algorithm>

namespace Sim {

namespace {

std::uint8_t Temperature(const DiskUnit& unit)
{
    if (unit.drive != nullptr) {
        return unit.drive->temperature;
    }
    return unit.nvme != nullptr ? unit.nvme->temperature : 0;
}

std::vector<std::uint8_t> LogPageList(const DiskUnit& unit)
{
    std::vector<std::uint8_t> pages = {0x00};
    if (unit.drive != nullptr || unit.nvme != nullptr) {
        pages.push_back(0x0D);
        pages.push_back(0x2F);
    }
    if (unit.drive != nullptr && !unit.identity.sata && WorkloadPageListed(*unit.drive)) {
        pages.push_back(0x36);
    }
    return pages;
}

// A log parameter: code, control byte (binary list), the value's bytes.
void AddParameter(std::vector<std::uint8_t>& page, std::uint16_t code, std::vector<std::uint8_t> value)
{
    page.push_back(static_cast<std::uint8_t>(code >> 8));
    page.push_back(static_cast<std::uint8_t>(code));
    page.push_back(0x03);
    page.push_back(static_cast<std::uint8_t>(value.size()));
    page.insert(page.end(), value.begin(), value.end());
}

// A mode page of `size` bytes: its code, then the length of what follows.
std::vector<std::uint8_t> ModePage(std::uint8_t code, std::size_t size)
{
    std::vector<std::uint8_t> page(size, 0);
    page[0] = code;
    page[1] = static_cast<std::uint8_t>(size - 2);
    return page;
}

} // namespace

std::vector<std::uint8_t> VendorWearLog(const PhysicalDrive& drive)
{
    std::vector<std::uint8_t> wear(260, 0);
    wear[0] = 0x36;
    Bytes::PutBig(wear, 2, 2, wear.size() - 4);
    FillWorkloadFields(wear, drive);
    Bytes::PutBig(wear, 28, 2, drive.enduranceUsedPercent >= 100 ? 0xFFFF : 0);
    return wear;
}

ControllerReply AnswerDiskLogSense(const DiskUnit& unit, std::span<const std::uint8_t> cdb)
{
    if (cdb.size() < 10) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    const std::uint8_t pageCode = cdb[2] & 0x3F;
    // The drives keep no subpages: asked for one (the list of subpages
    // included), they refuse rather than answer subpage 0 in its place.
    if (cdb[3] != 0) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    const auto pointer = static_cast<std::uint16_t>(Bytes::GetBig(cdb, 5, 2));
    const std::size_t allocation = Bytes::GetBig(cdb, 7, 2);
    const auto list = LogPageList(unit);
    // The workload page may be answered without being listed.
    const bool unlistedWorkload = pageCode == 0x36 && unit.drive != nullptr && !unit.identity.sata &&
                                  WorkloadPageAnswered(*unit.drive);
    if (std::find(list.begin(), list.end(), pageCode) == list.end() && !unlistedWorkload) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    std::vector<std::uint8_t> page = {pageCode, 0x00, 0x00, 0x00};
    switch (pageCode) {
    case 0x00:
        page.insert(page.end(), list.begin(), list.end());
        break;
    case 0x0D:
        if (pointer <= 0) {
            AddParameter(page, 0x0000, {0x00, Temperature(unit)});
        }
        if (pointer <= 1) {
            AddParameter(page, 0x0001, {0x00, 60});
        }
        break;
    case 0x2F: {
        // A worn-out solid-state drive reports its wear as an informational exception.
        const bool worn = (unit.drive != nullptr && unit.drive->ssd && unit.drive->enduranceUsedPercent >= 100) ||
                          (unit.nvme != nullptr && unit.nvme->percentageUsed >= 100);
        if (pointer == 0) {
            AddParameter(page, 0x0000, {static_cast<std::uint8_t>(worn ? 0x5D : 0x00),
                                        static_cast<std::uint8_t>(worn ? 0x73 : 0x00), Temperature(unit)});
        }
        if (pointer <= 4) {
            AddParameter(page, 0x0004, {0x00, 0x00, 0x00, 0x2A});  // start-stop cycles
        }
        break;
    }
    case 0x36:
        return DataCut(VendorWearLog(*unit.drive), allocation);
    default:
        break;
    }
    Bytes::PutBig(page, 2, 2, page.size() - 4);
    return DataCut(std::move(page), allocation);
}

ControllerReply AnswerDiskModeSense(const DiskUnit& unit, std::span<const std::uint8_t> cdb)
{
    // MODE SENSE(6) and (10) ask alike; they differ in the allocation length
    // and in the header, whose lengths take one byte in the short form.
    const bool six = !cdb.empty() && cdb[0] == 0x1A;
    if (cdb.size() < (six ? 6u : 10u)) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    const bool blockDescriptors = (cdb[1] & 0x08) == 0;
    const std::uint8_t pageControl = cdb[2] >> 6;
    const std::uint8_t pageCode = cdb[2] & 0x3F;
    const std::size_t allocation = six ? cdb[4] : Bytes::GetBig(cdb, 7, 2);
    const bool changeable = pageControl == 1;
    // Only subpage 0 exists; all pages may be asked with all their subpages.
    if (cdb[3] != 0 && !(pageCode == 0x3F && cdb[3] == 0xFF)) {
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }

    auto errorRecovery = [&] {
        std::vector<std::uint8_t> p = ModePage(0x01, 12);
        p[2] = changeable ? 0xC0 : 0x80;  // automatic write reallocation
        return p;
    };
    auto geometry = [&] {
        std::vector<std::uint8_t> p = ModePage(0x04, 24);
        if (!changeable) {
            Bytes::PutBig(p, 2, 3, std::min<std::uint64_t>(unit.identity.blocks / (16 * 63), 0xFFFFFF));
            p[5] = 16;
            Bytes::PutBig(p, 20, 2, unit.identity.rotationRate);
        }
        return p;
    };
    auto caching = [&] {
        std::vector<std::uint8_t> p = ModePage(0x08, 20);
        p[2] = changeable ? 0x05 : 0x04;  // write cache enabled
        return p;
    };
    auto control = [] {
        std::vector<std::uint8_t> p = ModePage(0x0A, 12);
        p[2] = 0x02;
        return p;
    };

    std::vector<std::uint8_t> pages;
    switch (pageCode) {
    case 0x01:
        pages = errorRecovery();
        break;
    case 0x04:
        pages = geometry();
        break;
    case 0x08:
        pages = caching();
        break;
    case 0x0A:
        pages = control();
        break;
    case 0x3F:
        for (const auto& page : {errorRecovery(), geometry(), caching(), control()}) {
            pages.insert(pages.end(), page.begin(), page.end());
        }
        break;
    default:
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    const std::size_t header = six ? 4 : 8;
    std::vector<std::uint8_t> data(header, 0);
    if (blockDescriptors) {
        data[header - 1] = 8; // block descriptor length
        std::vector<std::uint8_t> descriptor(8, 0);
        Bytes::PutBig(descriptor, 0, 4, std::min<std::uint64_t>(unit.identity.blocks, 0xFFFFFFFF));
        Bytes::PutBig(descriptor, 5, 3, unit.identity.blockSize);
        data.insert(data.end(), descriptor.begin(), descriptor.end());
    }
    data.insert(data.end(), pages.begin(), pages.end());
    if (six) {
        // All pages at once do not fit the short form's one-byte length.
        if (data.size() - 1 > 0xFF) {
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
        data[0] = static_cast<std::uint8_t>(data.size() - 1);
    } else {
        Bytes::PutBig(data, 0, 2, data.size() - 2);
    }
    return DataCut(std::move(data), allocation);
}

} // namespace Sim
