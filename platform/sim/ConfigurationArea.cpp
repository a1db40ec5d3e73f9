/*
 * Builds the configuration area that a simulated drive shows at the blocks reserved for it, and
 * lays it over data read from that drive. OverlayConfigurationArea asks TouchesConfigurationArea
 * whether a read meets the area, has ConfigurationAreaImage build the whole area, then copies the
 * overlapping part. Nothing is cached, so an overlay shows the controller's state at that moment.
 * Inside the image the order of writes matters: the checksum goes in after the bytes it covers.
 */
#include "platform/sim/ConfigurationArea.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/EventRing.h"
#include "platform/sim/JsonFields.h"

#include <zlib.h>

#include <algorithm>

namespace Sim {

namespace {

constexpr std::uint64_t kAreaBlockSize = 512;
constexpr std::size_t kSignatureOffset = 8;
constexpr std::size_t kRecordCrcOffset = 4;
constexpr std::size_t kRecordVersionOffset = 16;
constexpr std::uint16_t kRecordVersion = 12;
constexpr std::size_t kRecordLengthOffset = 24;
constexpr std::size_t kSizeOffset = 28;
constexpr std::size_t kDriveEntriesOffset = 16437;
constexpr std::size_t kDriveEntrySize = 28;
constexpr std::size_t kDriveEntryCount = 256;
constexpr std::size_t kLogicalDriveCountOffset = 20;
constexpr std::size_t kSerialNumberOffset = 32;
constexpr std::size_t kSerialNumberLength = 20;
constexpr std::size_t kRecordsOffset = 64;
constexpr std::size_t kRecordSize = 32;
constexpr std::size_t kCreationIdOffset = 4192;
constexpr std::size_t kCreationIdLength = 16;

std::uint64_t AreaBytes(const ConfigurationArea& area)
{
    return std::uint64_t(area.blocks) * kAreaBlockSize;
}

} // namespace

std::vector<std::uint8_t> ConfigurationCreationId(const ArrayController& controller)
{
    // The creating controller's serial number, NUL-padded.
    std::vector<std::uint8_t> id(kCreationIdLength, 0);
    // A serial number longer than 16 characters is cut, and then no NUL follows it; a shorter one
    // leaves the zeros of the initial fill behind it.
    std::copy_n(controller.serialNumber.begin(), std::min(controller.serialNumber.size(), kCreationIdLength),
                id.begin());
    return id;
}

std::vector<std::uint8_t> ConfigurationAreaImage(const ArrayController& controller, const PhysicalDrive& drive)
{
    if (!drive.configurationArea) {
        return {};
    }
    const ConfigurationArea& area = *drive.configurationArea;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(AreaBytes(area)), 0);
    // Given content is taken as it stands: it is cut or zero-filled to the area's size, and
    // neither the checksum nor the drive's own bytes are worked out for it.
    if (!area.content.empty()) {
        std::copy_n(area.content.begin(), std::min(area.content.size(), image.size()), image.begin());
        return image;
    }
    // Every write below stops at the end of a short area.
    image[0] = static_cast<std::uint8_t>(1 + (drive.index & 0x7F));
    Bytes::PutText(image, kSignatureOffset, 8, "QSOA_RIS");
    Bytes::PutBig(image, kRecordVersionOffset, 2, kRecordVersion);
    Bytes::PutLittle(image, kSizeOffset, 4, area.blocks);
    Bytes::PutLittle(image, kLogicalDriveCountOffset, 2, controller.logicalDrives.size());
    Bytes::PutText(image, kSerialNumberOffset, kSerialNumberLength, controller.serialNumber);
    std::size_t record = kRecordsOffset;
    for (const LogicalDrive& ld : controller.logicalDrives) {
        // Records start at 64 and the last may end exactly at 4192, so (4192 - 64) / 32 = 129 fit.
        // Logical drives beyond that get no record, although the count at byte 20 includes them.
        if (record + kRecordSize > kCreationIdOffset) {
            break;
        }
        Bytes::PutLittle(image, record, 2, ld.number);
        Bytes::PutLittle(image, record + 2, 2, ld.faultToleranceMode);
        Bytes::PutLittle(image, record + 4, 2, ld.dataDrives.size());
        Bytes::PutLittle(image, record + 6, 2, ld.stripBlocks);
        Bytes::PutLittle(image, record + 8, 8, ld.blocks);
        Bytes::PutLittle(image, record + 16, 8, ld.dataOffset);
        Bytes::PutLittle(image, record + 24, 4, ld.signature);
        record += kRecordSize;
    }
    const std::vector<std::uint8_t> creation = ConfigurationCreationId(controller);
    for (std::size_t i = 0; i < creation.size() && kCreationIdOffset + i < image.size(); ++i) {
        image[kCreationIdOffset + i] = creation[i];
    }
    PutEventRing(controller.eventRing, image);
    // Where the controller has each of its drives, entry by the drive's byte 0.
    for (const PhysicalDrive& member : controller.drives) {
        // The index is reduced modulo 128 in the same way as for byte 0, so byte 0 names the entry
        // used here. Drive 0 takes entry 1, at byte 16437 + 28 = 16465; no drive takes entry 0.
        const std::size_t entry = kDriveEntriesOffset + kDriveEntrySize * (1 + (member.index & 0x7F));
        if (entry + 1 < image.size()) {
            image[entry] = member.box;
            image[entry + 1] = member.bay;
        }
    }
    // The checked length stops before the drive's own check word, so every
    // drive of the controller carries the same record.
    const std::size_t length =
        std::min(kDriveEntriesOffset + kDriveEntrySize * kDriveEntryCount, image.size() - std::min<std::size_t>(image.size(), 2));
    // The length field at 24 lies inside the checked range, so it must be written before the CRC
    // is taken, while the CRC's own bytes at 4 lie outside. In a large area the length is 16437 +
    // 28 * 256 = 23605.
    if (length > kSignatureOffset) {
        Bytes::PutBig(image, kRecordLengthOffset, 4, length);
        Bytes::PutBig(image, kRecordCrcOffset, 4,
                      crc32(0L, image.data() + kSignatureOffset, static_cast<uInt>(length - kSignatureOffset)));
    }
    if (image.size() >= 2) {
        Bytes::PutLittle(image, image.size() - 2, 2, drive.index);
    }
    return image;
}

bool TouchesConfigurationArea(const PhysicalDrive& drive, std::uint64_t offset, std::uint64_t length)
{
    if (!drive.configurationArea || length == 0) {
        return false;
    }
    const std::uint64_t first = drive.configurationArea->startBlock * kAreaBlockSize;
    const std::uint64_t end = first + AreaBytes(*drive.configurationArea);
    // Both ranges exclude their end. An area of 64 blocks from block 100 covers bytes 51200 to
    // 83967, so a read from 83968 misses it.
    return offset < end && first < offset + length;
}

void OverlayConfigurationArea(const ArrayController& controller, const PhysicalDrive& drive, std::uint64_t offset,
                              std::span<std::uint8_t> data)
{
    if (!TouchesConfigurationArea(drive, offset, data.size())) {
        return;
    }
    const std::vector<std::uint8_t> image = ConfigurationAreaImage(controller, drive);
    const std::uint64_t first = drive.configurationArea->startBlock * kAreaBlockSize;
    // For 1024 bytes read from 50688 and an area starting at 51200, from is 51200 and to is 51712:
    // image bytes 0 to 511 land in data bytes 512 to 1023.
    const std::uint64_t from = std::max(offset, first);
    const std::uint64_t to = std::min(offset + data.size(), first + image.size());
    for (std::uint64_t at = from; at < to; ++at) {
        data[static_cast<std::size_t>(at - offset)] = image[static_cast<std::size_t>(at - first)];
    }
}

} // namespace Sim
