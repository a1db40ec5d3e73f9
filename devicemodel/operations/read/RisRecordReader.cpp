/*
 * Reads a drive's reserved area, checks it as a record by signature, version, length and CRC, and
 * publishes which controller created it and where that controller had the drive. Construction does
 * all the device work in a fixed order: the identify answer gives the start and size of the area,
 * the reads fill the buffer, and the check sets the validity flag. The getters defined here only
 * look into the kept bytes and test the size first, so a short record gives an empty text or 0.
 * PublishCreatingController asks for validity before it uses them.
 */
#include "devicemodel/operations/read/RisRecordReader.h"

#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveStatusFields.h"
#include "devicemodel/operations/read/PhysicalDriveWearSteps.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/sysmod/ScsiBlockCommands.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Operations {

namespace {

constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kCrcOffset = 4;
constexpr std::size_t kSignatureOffset = 8;
constexpr char kSignature[] = "QSOA_RIS";
constexpr std::size_t kVersionOffset = 16;
constexpr std::size_t kLengthOffset = 24;
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kSerialOffset = 4192;
constexpr std::size_t kSerialSize = 16;
constexpr std::size_t kEntryOffset = 16437;
constexpr std::size_t kEntrySize = 28;

// Does no range check of its own: the caller must have made sure that offset + width lies inside
// the bytes. A width of up to 4 fits the result; the bytes 01 02 give 0x0102.
std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes[offset + i];
    return value;
}

// Index 2 gives 16437 + 56 = 16493. The byte there is the box and the next one the bay.
std::size_t EntryOffset(std::uint8_t index)
{
    return kEntryOffset + kEntrySize * index;
}

} // namespace

RisRecordReader::RisRecordReader(Schema::PhysicalDrive& drive)
    : drive_(drive), controller_(Core::FindOwningController(drive.GetSharedThis())),
      status_(Schema::PhysicalDriveStatusBuffer::Make())
{
    Load();
}

void RisRecordReader::Load()
{
    // A failed identify leaves a zeroed status: no area, an invalid record.
    Schema::IdentifyPhysicalDrive(controller_, &drive_, drive_.GetDriveNumber(), status_);
    ReadReservedArea();
    // Uses the index that ReadReservedArea has just stored, so it must come after it. The + 1 asks
    // for the bay byte as well as the box byte.
    valid_ = IsValidRecord(record_) && record_.size() > EntryOffset(index_) + 1;
}

bool RisRecordReader::ReadReservedArea()
{
    const PhysicalDriveStatusFields status(status_);
    const auto reported = static_cast<std::uint32_t>(status.Number("dwRISSize"));
    // The cap comes before the buffer is sized, which limits it to 2048 * 512 bytes, or 1 MiB.
    const std::uint32_t count = std::min(reported, kMaximumBlocks);
    std::uint64_t block = count > 0 ? status.Number("qwRISStartingLBA") : 0;
    record_.assign(static_cast<std::size_t>(count) * kBlockSize, 0);

    // Eight blocks at a time only when that leaves no remainder: 48 blocks take 6 reads of 4096
    // bytes, 47 blocks take 47 reads of 512.
    const std::uint32_t step = count % 8 == 0 ? 8 : 1;
    // READ(10) carries a 32-bit block address; a start above 0xFFFFFFFF needs READ(16).
    const bool read16 = block > std::numeric_limits<std::uint32_t>::max();
    bool succeeded = true;
    for (std::uint32_t i = 0; i < count / step && succeeded; ++i) {
        unsigned char* into = record_.data() + static_cast<std::size_t>(i) * step * kBlockSize;
        const auto bytes = static_cast<std::uint32_t>(step * kBlockSize);
        if (read16) {
            Interface::SysMod::SCSIRead16 read(block, into, bytes, kBlockSize);
            read.SetNoCacheStore(true);
            read.SetBypassCache(true);
            succeeded = read.Send(&drive_);
        } else {
            Interface::SysMod::SCSIRead10 read(static_cast<std::uint32_t>(block), into, bytes);
            read.SetNoCacheStore(true);
            read.SetBypassCache(true);
            succeeded = read.Send(&drive_);
        }
        block += step;
    }
    index_ = record_.empty() ? 0 : record_[0];
    return succeeded;
}

bool RisRecordReader::IsValidRecord(std::span<const std::uint8_t> record)
{
    if (record.size() < kHeaderSize)
        return false;
    if (std::memcmp(record.data() + kSignatureOffset, kSignature, 8) != 0)
        return false;
    // The cast back to 16 bits turns two limits into one comparison: versions 9 to 259 pass, while
    // 8 wraps to 65535 and fails.
    const auto version = static_cast<std::uint16_t>(BigEndian(record, kVersionOffset, 2) - 9);
    if (version > 250)
        return false;
    const std::uint32_t length = BigEndian(record, kLengthOffset, 4);
    // The lower limit keeps the subtraction below from wrapping, and the upper one keeps the CRC
    // inside the buffer.
    if (length < kSignatureOffset || length > record.size())
        return false;
    const uLong crc = crc32(0L, record.data() + kSignatureOffset, static_cast<uInt>(length - kSignatureOffset));
    return crc == BigEndian(record, kCrcOffset, 4);
}

std::string RisRecordReader::GetCreatingControllerSerialNumber() const
{
    if (record_.size() < kSerialOffset + kSerialSize)
        return {};
    const auto* first = reinterpret_cast<const char*>(record_.data() + kSerialOffset);
    // The field need not end in a zero byte, so the search stops after 16 characters.
    return std::string(first, ::strnlen(first, kSerialSize));
}

std::uint8_t RisRecordReader::GetCreatingDriveBox() const
{
    const std::size_t offset = EntryOffset(index_);
    return offset < record_.size() ? record_[offset] : 0;
}

std::uint8_t RisRecordReader::GetCreatingDriveBay() const
{
    const std::size_t offset = EntryOffset(index_) + 1;
    return offset < record_.size() ? record_[offset] : 0;
}

void PublishCreatingController(Schema::PhysicalDrive& drive)
{
    // Must precede the reader, whose constructor already sends commands to the drive.
    if (!Schema::IsControllerInfoReadEnabled())
        return;
    const RisRecordReader reader(drive);
    if (!reader.IsValid()) {
        // Values of an earlier valid record would name a creator this record no longer shows.
        for (const char* name :
             {"ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER", "ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX",
              "ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY", "ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX"})
            drive.RemoveAttribute(name);
        PublishFlag(drive, "ATTR_NAME_RIS_VALID", false);
        return;
    }
    SetValue(drive, "ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER", reader.GetCreatingControllerSerialNumber());
    SetValue(drive, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX", reader.GetCreatingDriveBox());
    SetValue(drive, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY", reader.GetCreatingDriveBay());
    SetValue(drive, "ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX", reader.GetCreatingDriveIndex());
    PublishFlag(drive, "ATTR_NAME_RIS_VALID", true);
}

} // namespace Operations
