#pragma once
// The one firmware image format of every simulated device: a 64-byte header
// (magic, target kind, target model, revision, payload length, CRC-32 of the
// payload, all little-endian) followed by the payload. A device takes an
// image only when every field fits it, as a real one checks its vendor's.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Sim {

enum class FirmwareTarget : std::uint8_t {
    Controller = 1,
    CacheModule = 2,
    Pic = 3,
    Carrier = 4,
    Drive = 5,
    Tape = 6,
    EnclosureProcessor = 7,
};

struct FirmwareImageHeader {
    FirmwareTarget target = FirmwareTarget::Controller;
    std::string model; // controller code name, drive model, product identifier (up to 32 characters)
    std::string revision; // up to 16 characters
};

inline constexpr std::size_t kFirmwareImageHeaderSize = 64;

// A valid image with `payloadLength` bytes of filler payload.
std::vector<std::uint8_t> MakeFirmwareImage(const FirmwareImageHeader& header, std::size_t payloadLength = 1024);

// The length of the whole image that these bytes begin, as its header
// states it; nothing before a whole header with the magic has arrived.
std::optional<std::size_t> DeclaredFirmwareImageLength(std::span<const std::uint8_t> bytes);

// The image's header when the magic, the length and the CRC hold; the caller
// then compares target and model with its own.
std::optional<FirmwareImageHeader> ReadFirmwareImage(std::span<const std::uint8_t> image);

// The revision of an image for this target and model; nothing for any other
// image.
std::optional<std::string> AcceptFirmwareImage(std::span<const std::uint8_t> image, FirmwareTarget target,
                                               const std::string& model);

// A segmented image file: a 76-byte header (the file's total size at byte
// 56, the number of segments at 68), a table of 20-byte entries (offset at
// 4, length at 8) and the image cut into `segments` pieces stored last piece
// first among filler bytes. Joining the listed segments in table order gives
// the image back. At least one segment; never more than the image has bytes.
std::vector<std::uint8_t> MakeSegmentedFirmwareFile(std::span<const std::uint8_t> image, std::size_t segments);

} // namespace Sim
