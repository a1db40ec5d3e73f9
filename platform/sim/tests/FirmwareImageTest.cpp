// The firmware image format that every simulated device checks.
#include "platform/sim/FirmwareImage.h"

#include <gtest/gtest.h>

namespace Sim {
namespace {

// Builds firmware images in memory and checks which of them are taken for a given target and
// model. One intact image is the base of the refused cases, each of which damages it or asks for
// something else in a single respect. The other tests read back a header whose texts are too long,
// and rejoin the pieces of a segmented file to get the plain image again.
TEST(FirmwareImage, OnlyAnIntactImageForTheDeviceIsTaken)
{
    const FirmwareImageHeader header{FirmwareTarget::Controller, "MARROK", "2.70"};
    const std::vector<std::uint8_t> good = MakeFirmwareImage(header, 300);
    EXPECT_EQ(AcceptFirmwareImage(good, FirmwareTarget::Controller, "MARROK"), "2.70");

    auto badMagic = good;
    badMagic[0] ^= 1;
    auto badCrc = good;
    // The payload follows the header, so this flips a bit of the last payload byte. The header
    // stays intact and only the checksum can tell.
    badCrc.back() ^= 1;
    auto longer = good;
    longer.push_back(0);
    // 40 bytes are fewer than the 64 of the header, so the reader has to check the size before it
    // looks at any field.
    const std::vector<std::uint8_t> shortHeader(good.begin(), good.begin() + 40);
    const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
        FirmwareTarget target;
        const char* model;
    } refused[] = {
        {"magic", badMagic, FirmwareTarget::Controller, "MARROK"},
        {"crc", badCrc, FirmwareTarget::Controller, "MARROK"},
        {"longer than stated", longer, FirmwareTarget::Controller, "MARROK"},
        {"truncated", truncated, FirmwareTarget::Controller, "MARROK"},
        {"header cut", shortHeader, FirmwareTarget::Controller, "MARROK"},
        {"kind", good, FirmwareTarget::CacheModule, "MARROK"},
        {"model", good, FirmwareTarget::Controller, "LORDRIFT"},
        {"empty", {}, FirmwareTarget::Controller, "MARROK"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(AcceptFirmwareImage(c.image, c.target, c.model)) << c.what;
}

TEST(FirmwareImage, LongTextsAreCutToTheirFields)
{
    const FirmwareImageHeader header{FirmwareTarget::Drive, std::string(40, 'M'), std::string(20, 'R')};
    const auto read = ReadFirmwareImage(MakeFirmwareImage(header, 0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->model, std::string(32, 'M'));
    EXPECT_EQ(read->revision, std::string(16, 'R'));
}

std::uint32_t Segment32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // Least significant byte first: 01 02 00 00 gives 0x0201, which is 513. The top byte is cast
    // before its shift because a value of 0x80 or more would not fit a signed int.
    return bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
           std::uint32_t(bytes.at(offset + 3)) << 24;
}

TEST(FirmwareImage, ASegmentedFileListsThePiecesOfTheImageInOrder)
{
    const std::vector<std::uint8_t> image = MakeFirmwareImage({FirmwareTarget::Drive, "OHS1200G", "H200"}, 1000);
    const std::vector<std::uint8_t> file = MakeSegmentedFirmwareFile(image, 3);
    EXPECT_EQ(Segment32(file, 56), file.size());
    ASSERT_EQ(Segment32(file, 68), 3u);
    // The pieces lie last first, so reading them in file order gives no image.
    EXPECT_GT(Segment32(file, 76 + 4), Segment32(file, 76 + 20 + 4));
    std::vector<std::uint8_t> joined;
    // The table starts at byte 76 with 20 bytes an entry, so three pieces have entries at 76, 96
    // and 116. Joining follows the table and not the place of the pieces in the file.
    for (std::size_t entry = 76; entry < 76 + 3 * 20; entry += 20) {
        const std::uint32_t offset = Segment32(file, entry + 4);
        const std::uint32_t length = Segment32(file, entry + 8);
        // Must come before the iterators below are formed, since a piece reaching past the end
        // would make them invalid.
        ASSERT_LE(offset + length, file.size());
        joined.insert(joined.end(), file.begin() + offset, file.begin() + offset + length);
    }
    EXPECT_EQ(joined, image);
    EXPECT_FALSE(ReadFirmwareImage(file));

    // A plain image's byte 56 holds its payload length, 64 short of its size:
    // it never reads as a segmented file.
    EXPECT_EQ(Segment32(image, 56) + kFirmwareImageHeaderSize, image.size());
}

} // namespace
} // namespace Sim
