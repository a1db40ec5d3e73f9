// Offsets and lengths of firmware downloads in each mode, their retries, and
// the downloads that must fail.
#include "devicemodel/sysmod/FirmwareDownloadCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/Clock.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/StatusTables.h"
#include "devicemodel/sysmod/tests/FakeScsiDevice.h"
#include "devicemodel/sysmod/tests/LogCapture.h"

namespace {

using namespace Interface::SysMod;
using SysModTest::Bytes;
using SysModTest::FakeScsiDevice;
using SysModTest::ScsiAnswer;

using Pieces = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // (offset, length)

// Offset and length of each WRITE BUFFER sent, read from its CDB.
Pieces WriteBufferPieces(const FakeScsiDevice& device) {
    Pieces pieces;
    for (const auto& sent : device.sent) {
        const auto offset = static_cast<std::uint32_t>(LoadBigEndian(&sent.cdb[3], 3));
        const auto length = static_cast<std::uint32_t>(LoadBigEndian(&sent.cdb[6], 3));
        EXPECT_EQ(length, sent.dataLength);
        pieces.emplace_back(offset, length);
    }
    return pieces;
}

ScsiAnswer Check(std::uint8_t key, std::uint8_t scsiStatus = 2) {
    ScsiAnswer answer;
    answer.scsiStatus = scsiStatus;
    answer.sense = Bytes({0x70, 0, key, 0x00, 0x00, 0x12, 0x34, 10, 0, 0, 0, 0, 0x24, 0});
    return answer;
}

class FirmwareDownloadTest : public ::testing::Test {
protected:
    Common::FakeClock clock;
    Common::ScopedClock scopedClock{clock};
    FakeScsiDevice device;
    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(0x30000, 0xA5);
};

TEST_F(FirmwareDownloadTest, DriveDownloadPiecesByMode) {
    struct Case {
        std::uint32_t mode, total, chunk;
        Pieces pieces;
    };
    const Case cases[] = {
        {7, 100000, 32768, {{0, 32768}, {32768, 32768}, {65536, 32768}, {98304, 1696}}},
        {1, 65536, 32768, {{0, 32768}, {32768, 32768}}},
        {14, 1000, 4096, {{0, 1000}}},
        {5, 100000, 32768, {{0, 100000}}},
        {4, 512, 0, {{0, 512}}},
    };
    for (const Case& c : cases) {
        FakeScsiDevice d;
        FlashPhysicalDriveFirmware command(c.mode, image.data(), c.total, c.chunk, 0);
        EXPECT_TRUE(command.Send(&d)) << c.mode;
        EXPECT_EQ(WriteBufferPieces(d), c.pieces) << c.mode;
        for (const auto& sent : d.sent) {
            EXPECT_EQ(sent.cdb[1], c.mode);
            EXPECT_EQ(sent.direction, 2u);
        }
    }
}

TEST_F(FirmwareDownloadTest, DriveDownloadStopsAtAFailedChunk) {
    device.script = {ScsiAnswer{}, Check(3)};
    const std::uint32_t mode = 7, total = 100000, chunk = 32768;
    FlashPhysicalDriveFirmware command(mode, image.data(), total, chunk, 0);
    EXPECT_FALSE(command.Send(&device));
    EXPECT_EQ(device.sent.size(), 2u);
    EXPECT_EQ(command.GetSenseKey(), 3);
}

TEST_F(FirmwareDownloadTest, DownloadsThatCannotBeSentFail) {
    const std::uint32_t total = 4096, chunk = 1024, none = 0;
    struct Case {
        const char* name;
        std::function<bool(SCSIDevice&)> send;
    };
    const std::uint8_t* data = image.data();
    const std::uint8_t* null = nullptr;
    const Case cases[] = {
        {"drive, unknown mode", [&](SCSIDevice& d) { FlashPhysicalDriveFirmware c(2u, data, total, chunk, 0); return c.Send(&d); }},
        {"drive, empty chunked image", [&](SCSIDevice& d) { FlashPhysicalDriveFirmware c(7u, data, none, chunk, 0); return c.Send(&d); }},
        {"drive, chunk size 0", [&](SCSIDevice& d) { FlashPhysicalDriveFirmware c(7u, data, total, none, 0); return c.Send(&d); }},
        {"drive, no image", [&](SCSIDevice& d) { FlashPhysicalDriveFirmware c(5u, null, total, chunk, 0); return c.Send(&d); }},
        {"ATA, unknown mode", [&](SCSIDevice& d) { FlashATAPhysicalDriveFirmware c(2u, data, total, chunk); return c.Send(&d); }},
        {"ATA, empty image", [&](SCSIDevice& d) { FlashATAPhysicalDriveFirmware c(3u, data, none, chunk); return c.Send(&d); }},
        {"enclosure, unknown mode", [&](SCSIDevice& d) { FlashSESFirmware c(2u, data, total, chunk, 0); return c.Send(&d); }},
        {"enclosure, empty image", [&](SCSIDevice& d) { FlashSESFirmware c(7u, data, none, chunk, 0); return c.Send(&d); }},
        {"enclosure, empty text image", [&](SCSIDevice& d) { FlashSESFirmware c(0x107u, data, none, chunk, 0); return c.Send(&d); }},
    };
    for (const Case& c : cases) {
        FakeScsiDevice d;
        EXPECT_FALSE(c.send(d)) << c.name;
        EXPECT_TRUE(d.sent.empty()) << c.name;
    }
    // Reported as the command's own failure, not as success.
    FakeScsiDevice d;
    const std::uint32_t unknownMode = 2;
    FlashSESFirmware command(unknownMode, data, total, chunk, 0);
    EXPECT_FALSE(command.Send(&d));
    EXPECT_EQ(command.GetStatusValue(), kStatusFailureText);
}

TEST_F(FirmwareDownloadTest, ActivationCarriesNoData) {
    const std::uint32_t mode = 15, none = 0;
    FlashPhysicalDriveFirmware command(mode, nullptr, none, none, 0);
    EXPECT_TRUE(command.Send(&device));
    ASSERT_EQ(device.sent.size(), 1u);
    EXPECT_EQ(device.sent[0].direction, 5u);
    EXPECT_FALSE(device.sent[0].hasData);
}

TEST_F(FirmwareDownloadTest, AtaDownloadCountsBlocks) {
    const std::uint32_t mode = 3, total = 131072, chunk = 65536;
    FlashATAPhysicalDriveFirmware command(mode, image.data(), total, chunk);
    EXPECT_TRUE(command.Send(&device));
    ASSERT_EQ(device.sent.size(), 2u);
    const auto& second = device.sent[1].cdb;
    EXPECT_EQ(second[4], 0x03);  // subcommand in FEATURES
    EXPECT_EQ(second[6], 0x80);
    EXPECT_EQ(second[8], 0x00);
    EXPECT_EQ(second[10], 0x80);
    EXPECT_EQ(second[12], 0x00);
    EXPECT_EQ(device.sent[1].dataLength, 65536u);

    FakeScsiDevice whole;
    const std::uint32_t wholeMode = 7, length = 0x20200;  // 257 blocks
    FlashATAPhysicalDriveFirmware all(wholeMode, image.data(), length, chunk);
    EXPECT_TRUE(all.Send(&whole));
    ASSERT_EQ(whole.sent.size(), 1u);
    EXPECT_EQ(whole.sent[0].cdb[6], 0x01);
    EXPECT_EQ(whole.sent[0].cdb[8], 0x01);
    EXPECT_EQ(whole.sent[0].cdb[10], 0x00);
}

TEST_F(FirmwareDownloadTest, EnclosureChunksPauseAndFail) {
    const std::uint32_t mode = 7, total = 10000, chunk = 4096;
    const std::uint8_t bufferId = 3;
    FlashSESFirmware command(mode, image.data(), total, chunk, bufferId);
    EXPECT_TRUE(command.Send(&device));
    EXPECT_EQ(WriteBufferPieces(device), (Pieces{{0, 4096}, {4096, 4096}, {8192, 1808}}));
    EXPECT_EQ(device.sent[0].cdb[1], 0x07);
    EXPECT_EQ(device.sent[0].cdb[2], 3);
    EXPECT_EQ(clock.SleepCalls(), 2u);  // after each full chunk
    EXPECT_EQ(clock.TotalSleptMilliseconds(), 100u);

    FakeScsiDevice failing;
    failing.script = {ScsiAnswer{}, Check(4)};
    FlashSESFirmware partial(mode, image.data(), total, chunk, bufferId);
    EXPECT_FALSE(partial.Send(&failing));
    EXPECT_EQ(failing.sent.size(), 2u);
    EXPECT_EQ(partial.GetSenseKey(), 4);
    EXPECT_EQ(partial.GetSenseInformation(), 0x00001234u);
}

TEST_F(FirmwareDownloadTest, EnclosureRetriesUnitAttentionTenTimes) {
    SysModTest::LogCapture log;
    device.fallback = Check(6);
    const std::uint32_t mode = 5, total = 1024, chunk = 1024;
    FlashSESFirmware command(mode, image.data(), total, chunk, 0);
    EXPECT_FALSE(command.Send(&device));
    EXPECT_EQ(device.sent.size(), 11u);
    EXPECT_EQ(log.Count("Unit Attention"), 11);
    EXPECT_NE(log.Text().find("Unit Attention 11 Retrying Command"), std::string::npos);
    EXPECT_EQ(clock.SleepCalls(), 0u);
}

TEST_F(FirmwareDownloadTest, EnclosureRetriesTaskSetFull) {
    device.fallback = Check(0, 0x28);
    const std::uint32_t mode = 15, total = 512, chunk = 512;
    FlashSESFirmware command(mode, image.data(), total, chunk, 0);
    EXPECT_FALSE(command.Send(&device));
    EXPECT_EQ(device.sent.size(), 12001u);
    EXPECT_EQ(clock.TotalSleptMilliseconds(), 12001u * 50u);

    // A busy processor that frees up is carried on with.
    FakeScsiDevice recovering;
    recovering.script = {Check(0, 0x28), Check(6), ScsiAnswer{}};
    FlashSESFirmware retried(mode, image.data(), total, chunk, 0);
    EXPECT_TRUE(retried.Send(&recovering));
    EXPECT_EQ(recovering.sent.size(), 3u);
}

TEST_F(FirmwareDownloadTest, EnclosureOtherFailuresAreNotRetried) {
    ScsiAnswer driver;
    driver.carried = false;
    driver.lowLevelStatus = 1117;
    device.script = {driver};
    const std::uint32_t mode = 5, total = 512, chunk = 512;
    FlashSESFirmware command(mode, image.data(), total, chunk, 0);
    EXPECT_FALSE(command.Send(&device));
    EXPECT_EQ(device.sent.size(), 1u);
    EXPECT_EQ(command.GetLowLevelStatus(), 1117);
    EXPECT_EQ(command.GetStatusValue(), kStatusCommunicationErrorText);
}

std::string Record(const std::string& type, int dataBytes) {
    char count[3];
    std::snprintf(count, sizeof count, "%02X", dataBytes + 3);
    // Address (2 bytes) and data of zeros, then the checksum: the ones'
    // complement of the count, address and data bytes.
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X", ~(dataBytes + 3) & 0xFF);
    return type + count + std::string(2 * (dataBytes + 2), '0') + checksum;
}

std::vector<std::uint8_t> TextImage(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST_F(FirmwareDownloadTest, EnclosureTextImageGoesInRunsOfWholeRecords) {
    const std::string s0 = Record("S0", 5);
    const std::string s1 = Record("S1", 16);
    std::string text = "\r\n" + s0 + "\r\n";
    for (int i = 0; i < 3; ++i)
        text += s1 + "\n";
    const auto data = TextImage(text);
    const std::uint32_t mode = 0x107, total = static_cast<std::uint32_t>(data.size()), chunk = 0;
    FlashSESFirmware command(mode, data.data(), total, chunk, 0);
    EXPECT_TRUE(command.Send(&device));
    EXPECT_EQ(WriteBufferPieces(device), (Pieces{{2, total - 2}}));
    EXPECT_EQ(device.sent[0].cdb[1], 0x07);
    EXPECT_EQ(device.sent[0].dataOut.front(), 'S');
}

TEST_F(FirmwareDownloadTest, EnclosureTextRunsAreBoundedBySize) {
    const std::string s3 = Record("S3", 250) + "\r\n";  // 512 bytes with the line end
    ASSERT_EQ(s3.size(), 512u);
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += s3;
    const auto data = TextImage(text);
    const std::uint32_t mode = 0x10E, total = static_cast<std::uint32_t>(data.size()), chunk = 0;
    FlashSESFirmware command(mode, data.data(), total, chunk, 0);
    EXPECT_TRUE(command.Send(&device));
    // A run stops growing once it has reached 2C00h bytes.
    EXPECT_EQ(WriteBufferPieces(device), (Pieces{{0, 0x2C00}, {0x2C00, 30 * 512 - 0x2C00}}));
    EXPECT_EQ(device.sent[0].cdb[1], 0x0E);
}

TEST_F(FirmwareDownloadTest, MalformedTextImagesFail) {
    const std::string good = Record("S1", 16) + "\r\n";
    std::string cutRecord = Record("S1", 16);
    cutRecord.resize(cutRecord.size() - 3);
    const std::string cases[] = {
        good + "garbage\r\n",        // not a record
        good + cutRecord,            // runs past the image
        good + "S1",                 // too short for its count
        good + "S1ZZ00",             // count is no number
        good + "\r\n\r\n" + good,    // blank line inside
        good + "S1030000FF\r\n",     // checksum does not hold
        good + "S1030000FG\r\n",     // checksum is no number
        "\r\n",                     // no record at all
    };
    for (const std::string& text : cases) {
        FakeScsiDevice d;
        const auto data = TextImage(text);
        const std::uint32_t mode = 0x107, total = static_cast<std::uint32_t>(data.size()), chunk = 0;
        FlashSESFirmware command(mode, data.data(), total, chunk, 0);
        EXPECT_FALSE(command.Send(&d)) << text;
        EXPECT_TRUE(d.sent.empty()) << text;
        EXPECT_EQ(command.GetStatusValue(), kStatusFailureText);
    }
}

} // namespace
