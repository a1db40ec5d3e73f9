#include "app/cli/firmware/FileImage.h"

#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/flash/FirmwareImageFile.h"
#include "devicemodel/operations/flash/WriteFlashArrayControllerFirmware.h"

#include <cerrno>

namespace VWDCML_PRIVATE {

namespace {

constexpr std::size_t kTotalSizeOffset = 56;
constexpr std::size_t kEntryCountOffset = 68;
constexpr std::size_t kTableOffset = 76;
constexpr std::size_t kEntrySize = 20;
constexpr std::size_t kSegmentOffsetInEntry = 4;
constexpr std::size_t kSegmentLengthInEntry = 8;

// Callers have checked that the four bytes lie inside the image.
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

} // namespace

// The controller's collect buffer takes the most: 65535 segments of 16 KiB.
const std::uint32_t StorageCLI::FileImage::kMaxLength =
    static_cast<std::uint32_t>(Operations::WriteFlashArrayControllerFirmware::kMaxImageLength);

StorageCLI::FileImage::FileImage(const std::string& path) : path_(path)
{
    Core::OperationReturn result;
    if (Operations::ReadFirmwareImageFile(path, kMaxLength, bytes_, result))
        return;
    bytes_.clear();
    if (result.HasAttributeWithValue("ATTR_NAME_OPERATION_FAILURE_REASON",
                                     "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_EMPTY"))
        failure_ = LoadFailure::kEmpty;
    else if (result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO") == std::to_string(EFBIG))
        failure_ = LoadFailure::kTooLarge;
    else
        failure_ = LoadFailure::kUnreadable;
}

bool StorageCLI::FileImage::HasSegmentTable() const
{
    const std::size_t size = bytes_.size();
    if (size <= kTableOffset || Read32(bytes_, kTotalSizeOffset) != size)
        return false;
    // 64-bit arithmetic: a count near 2^32 cannot wrap the table's end.
    const std::uint64_t tableEnd = kTableOffset + std::uint64_t(kEntrySize) * Read32(bytes_, kEntryCountOffset);
    return tableEnd < size;
}

StorageCLI::FileImage::SegmentJoin StorageCLI::FileImage::JoinSegments()
{
    if (!HasSegmentTable())
        return SegmentJoin::kNothingListed;
    const std::uint32_t count = Read32(bytes_, kEntryCountOffset);
    const std::uint64_t totalSize = Read32(bytes_, kTotalSizeOffset);
    std::uint64_t joinedSize = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = kTableOffset + std::size_t(i) * kEntrySize;
        const std::uint64_t offset = Read32(bytes_, entry + kSegmentOffsetInEntry);
        const std::uint64_t length = Read32(bytes_, entry + kSegmentLengthInEntry);
        // Flashing header and table instead would send a device bytes that
        // are no image of its own.
        if (offset + length > totalSize)
            return SegmentJoin::kBeyondFile;
        joinedSize += length;
    }
    // Entries may repeat a range: a small file could otherwise ask for more
    // memory than any image takes.
    if (joinedSize > kMaxLength)
        return SegmentJoin::kTooLarge;
    if (joinedSize == 0)
        return SegmentJoin::kNothingListed;
    std::vector<std::uint8_t> joined;
    joined.reserve(static_cast<std::size_t>(joinedSize));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = kTableOffset + std::size_t(i) * kEntrySize;
        const auto first = bytes_.begin() + Read32(bytes_, entry + kSegmentOffsetInEntry);
        joined.insert(joined.end(), first, first + Read32(bytes_, entry + kSegmentLengthInEntry));
    }
    bytes_ = std::move(joined);
    return SegmentJoin::kJoined;
}

} // namespace VWDCML_PRIVATE
