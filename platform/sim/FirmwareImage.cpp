/*
 * Builds firmware images, measures and checks them, and cuts one into a segmented file. The
 * builder and the readers share the offsets below, so a change of layout reaches both sides at
 * once. The declared length needs only the header and so works on a download still in progress,
 * while acceptance rests on the full check of length and CRC.
 */
#include "platform/sim/FirmwareImage.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace Sim {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'W', 'F', 'I'};
constexpr std::size_t kTargetOffset = 4;
constexpr std::size_t kModelOffset = 8;
constexpr std::size_t kModelSize = 32;
constexpr std::size_t kRevisionOffset = 40;
constexpr std::size_t kRevisionSize = 16;
// Counts the payload alone, without the header.
constexpr std::size_t kLengthOffset = 56;
constexpr std::size_t kCrcOffset = 60;

void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Built from shifts, so the result does not depend on the host's byte order. The caller has to
// make sure that four bytes exist at the offset.
std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// Text longer than the field is cut and then has no terminating zero; after shorter text the bytes
// stay as they were, so the padding relies on a zero-filled buffer.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size, const std::string& text)
{
    std::copy_n(text.begin(), std::min(size, text.size()), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A field filled to its last byte holds no zero; the search then ends at the field's end and the
// whole field is the text, as with a revision of 16 characters.
std::string GetText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size)
{
    const auto field = bytes.subspan(offset, size);
    const auto end = std::find(field.begin(), field.end(), 0);
    return std::string(field.begin(), end);
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

} // namespace

std::vector<std::uint8_t> MakeFirmwareImage(const FirmwareImageHeader& header, std::size_t payloadLength)
{
    std::vector<std::uint8_t> image(kFirmwareImageHeaderSize + payloadLength, 0);
    std::copy(kMagic.begin(), kMagic.end(), image.begin());
    image[kTargetOffset] = static_cast<std::uint8_t>(header.target);
    PutText(image, kModelOffset, kModelSize, header.model);
    PutText(image, kRevisionOffset, kRevisionSize, header.revision);
    // The pattern repeats only every 256 bytes (3, 10, 17 and so on), so neighbouring bytes
    // differ.
    for (std::size_t i = 0; i < payloadLength; ++i)
        image[kFirmwareImageHeaderSize + i] = static_cast<std::uint8_t>(i * 7 + 3);
    Put32(image, kLengthOffset, static_cast<std::uint32_t>(payloadLength));
    // Needs the finished payload, so it comes after the loop that fills it.
    Put32(image, kCrcOffset, Crc32(std::span<const std::uint8_t>(image).subspan(kFirmwareImageHeaderSize)));
    return image;
}

std::optional<std::size_t> DeclaredFirmwareImageLength(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kFirmwareImageHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return std::nullopt;
    // A length field of 1024 gives 1088.
    return kFirmwareImageHeaderSize + std::size_t(Get32(bytes, kLengthOffset));
}

std::optional<FirmwareImageHeader> ReadFirmwareImage(std::span<const std::uint8_t> image)
{
    if (image.size() < kFirmwareImageHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), image.begin()))
        return std::nullopt;
    const auto payload = image.subspan(kFirmwareImageHeaderSize);
    // The length must match exactly, so a cut image and one with extra bytes both fail, and the
    // CRC is computed only over a payload of the stated size.
    if (Get32(image, kLengthOffset) != payload.size() || Get32(image, kCrcOffset) != Crc32(payload))
        return std::nullopt;
    FirmwareImageHeader header;
    // A byte outside the listed kinds still converts; it is the comparison with the expected
    // target that turns such an image away.
    header.target = static_cast<FirmwareTarget>(image[kTargetOffset]);
    header.model = GetText(image, kModelOffset, kModelSize);
    header.revision = GetText(image, kRevisionOffset, kRevisionSize);
    return header;
}

std::optional<std::string> AcceptFirmwareImage(std::span<const std::uint8_t> image, FirmwareTarget target,
                                               const std::string& model)
{
    const auto header = ReadFirmwareImage(image);
    if (!header || header->target != target || header->model != model)
        return std::nullopt;
    return header->revision;
}

std::vector<std::uint8_t> MakeSegmentedFirmwareFile(std::span<const std::uint8_t> image, std::size_t segments)
{
    constexpr std::size_t kTotalSizeOffset = 56;
    constexpr std::size_t kCountOffset = 68;
    constexpr std::size_t kTableOffset = 76;
    constexpr std::size_t kEntrySize = 20;
    constexpr std::size_t kGap = 16; // filler before each segment and at the end
    constexpr std::uint8_t kFiller = 0xA5;
    segments = std::clamp<std::size_t>(segments, 1, std::max<std::size_t>(image.size(), 1));
    const std::size_t piece = (image.size() + segments - 1) / segments;
    // Rounding the piece up can use the image up early, so the segments are counted again: 10
    // bytes in 7 segments give pieces of 2 and only 5 segments. With the old count, segment 6
    // would start at byte 12 and its length would wrap below zero. An empty image has a piece of
    // 0, which must not be divided by.
    segments = image.empty() ? 1 : (image.size() + piece - 1) / piece;
    // The table is reserved at full size first, so that entries can be filled in any order while
    // the segments are appended behind it.
    std::vector<std::uint8_t> file(kTableOffset + kEntrySize * segments, 0);
    const char kName[] = "VWSEGMENTED";
    std::copy(kName, kName + sizeof kName - 1, file.begin());
    // The last piece first, so that only the table's order rebuilds the image.
    for (std::size_t n = segments; n-- > 0;) {
        const std::size_t first = n * piece;
        const std::size_t length = std::min(piece, image.size() - first);
        file.insert(file.end(), kGap, kFiller);
        const std::size_t entry = kTableOffset + kEntrySize * n;
        Put32(file, entry, static_cast<std::uint32_t>(n));
        // The filler is already in, so the file's present size is where this segment starts.
        Put32(file, entry + 4, static_cast<std::uint32_t>(file.size()));
        Put32(file, entry + 8, static_cast<std::uint32_t>(length));
        file.insert(file.end(), image.begin() + static_cast<std::ptrdiff_t>(first),
                    image.begin() + static_cast<std::ptrdiff_t>(first + length));
    }
    file.insert(file.end(), kGap, kFiller);
    // Known only after the closing filler is appended.
    Put32(file, kTotalSizeOffset, static_cast<std::uint32_t>(file.size()));
    Put32(file, kCountOffset, static_cast<std::uint32_t>(segments));
    return file;
}

} // namespace Sim
