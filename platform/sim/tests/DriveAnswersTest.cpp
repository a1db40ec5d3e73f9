// What the simulated drives answer: INQUIRY and its pages, capacity, mode and
// log pages, reads and writes, sanitize, firmware downloads, and the ATA
// commands of SATA drives inside ATA PASS-THROUGH(16) or directly.
#include "DeviceRequests.h"
#include "SataDriveUnit.h"

#include "platform/sim/AtaDrive.h"
#include "platform/sim/FirmwareImage.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;

class DriveAnswersTest : public ::testing::Test {
protected:
    MachineScope scope{DefaultDescription(), ""};
    std::string sasSsd = DiskPath(scope.machine(), "OSS3F2B0001");  // behind the host bus adapter
    std::string sataSsd = DiskPath(scope.machine(), "OSA7C4D0001");
    std::string sasHdd = DiskPath(scope.machine(), "OHD2B7E0002");  // 4000 GiB
    std::string bootDisk = DiskPath(scope.machine(), "OSA1E9F0002");  // on the onboard SATA adapter
    std::string slot1 = scope.Path("slot1");

    static std::vector<std::uint8_t> Page(const std::string& path, std::uint8_t page, std::size_t length = 255)
    {
        const ScsiAnswer a = SendScsi(path,
                                      {0x12, 0x01, page, static_cast<std::uint8_t>(length >> 8),
                                       static_cast<std::uint8_t>(length), 0x00},
                                      kIn, Zeros(length));
        EXPECT_EQ(a.scsiStatus, 0) << "page " << int(page);
        return a.data;
    }
};

// ATA PASS-THROUGH(16) as the system builds it from a register set.
std::vector<std::uint8_t> AtaPassThrough16(std::uint32_t direction, std::uint8_t command, std::uint16_t features,
                                           std::uint16_t count, std::uint64_t lba, std::uint32_t dataLength)
{
    const std::uint8_t protocol = direction == kIn ? 4 : (direction == kOut || direction == 4) ? 5 : 3;
    std::vector<std::uint8_t> cdb(16, 0);
    cdb[0] = 0x85;
    cdb[1] = static_cast<std::uint8_t>(protocol << 1 | 1);
    cdb[2] = direction == kIn ? 0x2E : 0x26;
    cdb[3] = static_cast<std::uint8_t>(features >> 8);
    cdb[4] = static_cast<std::uint8_t>(features);
    cdb[5] = static_cast<std::uint8_t>(count >> 8);
    cdb[6] = static_cast<std::uint8_t>(count);
    if (cdb[5] == 0) {
        cdb[5] = static_cast<std::uint8_t>(dataLength >> 17);
    }
    if (cdb[6] == 0) {
        cdb[6] = static_cast<std::uint8_t>(dataLength >> 9);
    }
    cdb[7] = static_cast<std::uint8_t>(lba >> 24);
    cdb[8] = static_cast<std::uint8_t>(lba);
    cdb[9] = static_cast<std::uint8_t>(lba >> 32);
    cdb[10] = static_cast<std::uint8_t>(lba >> 8);
    cdb[11] = static_cast<std::uint8_t>(lba >> 40);
    cdb[12] = static_cast<std::uint8_t>(lba >> 16);
    cdb[14] = command;
    return cdb;
}

// The ATA text fields come in ATA order: two characters a word, swapped.
std::string AtaText(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>(data.at(offset + (i ^ 1))));
    }
    return text;
}

TEST_F(DriveAnswersTest, InquiryAndItsPagesIdentifyTheDrive)
{
    const ScsiAnswer standard = SendScsi(sasSsd, {0x12, 0, 0, 0, 96, 0}, kIn, Zeros(96));
    EXPECT_EQ(standard.scsiStatus, 0);
    EXPECT_EQ(standard.data[0], 0x00);
    EXPECT_EQ(standard.data[2], 0x06);
    EXPECT_EQ(Text(standard.data, 8, 24), "ORRIN   OSS960G         ");

    const auto supported = Page(sasSsd, 0x00, 96);
    EXPECT_EQ(std::vector<std::uint8_t>(supported.begin() + 4, supported.begin() + 4 + supported[3]),
              (std::vector<std::uint8_t>{0x00, 0x80, 0x83, 0x86, 0xB1, 0xD0}));
    const auto serial = Page(sasSsd, 0x80);
    EXPECT_EQ(Text(serial, 4, serial[3]), "OSS3F2B0001");
    const auto identification = Page(sasSsd, 0x83, 157);
    ASSERT_EQ(identification[3], 24);  // two NAA designators of 8 bytes
    EXPECT_EQ(identification[4] & 0x0F, 1);
    EXPECT_EQ(identification[5] & 0x0F, 3);
    EXPECT_EQ((identification[5] >> 4) & 3, 0);       // the logical unit
    EXPECT_EQ((identification[17] >> 4) & 3, 1);      // the target port: the SAS address
    EXPECT_EQ(Big(identification, 20, 8), Big(identification, 8, 8) + 1);
    EXPECT_EQ(Page(sasSsd, 0x86, 64)[4] >> 6, 1);
    EXPECT_EQ(Big(Page(sasSsd, 0xB1, 64), 4, 2), 1u);  // not rotating
    const auto sanitize = Page(sasSsd, 0xD0, 60);
    EXPECT_EQ(sanitize[3], 0x38);
    EXPECT_EQ(sanitize[42], 0x04 | 0x08);  // block erase, cryptographic erase

    // The SATA drive, through the adapter's translation, lists the ATA page
    // whose identify data is the drive's own.
    const auto sataPages = Page(sataSsd, 0x00, 96);
    EXPECT_NE(std::find(sataPages.begin() + 4, sataPages.end(), 0x89), sataPages.end());
    const auto ata = Page(sataSsd, 0x89, 572);
    EXPECT_EQ(ata[56], 0xEC);
    EXPECT_EQ(AtaText(ata, 60 + 54, 12), "OSA480G ECO ");

    // A page the drive does not keep.
    EXPECT_EQ(SendScsi(sasSsd, {0x12, 0x01, 0xC7, 0, 64, 0}, kIn, Zeros(64)).sense[12], 0x24);
}

TEST_F(DriveAnswersTest, CapacityAndModePages)
{
    const std::uint64_t blocks = (4000ull << 30) / 512;
    const ScsiAnswer ten = SendScsi(sasHdd, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kIn, Zeros(8));
    EXPECT_EQ(Big(ten.data, 0, 4), 0xFFFFFFFFu);  // too large for READ CAPACITY(10)
    EXPECT_EQ(Big(ten.data, 4, 4), 512u);
    const ScsiAnswer sixteen =
        SendScsi(sasHdd, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0}, kIn, Zeros(32));
    EXPECT_EQ(Big(sixteen.data, 0, 8), blocks - 1);
    EXPECT_EQ(Big(sixteen.data, 8, 4), 512u);

    // Page 04h without block descriptors: the rotation rate at bytes 28-29.
    const ScsiAnswer geometry = SendScsi(sasHdd, {0x5A, 0x08, 0x04, 0, 0, 0, 0, 0, 32, 0}, kIn, Zeros(32));
    EXPECT_EQ(geometry.data[8] & 0x3F, 0x04);
    EXPECT_EQ(Big(geometry.data, 28, 2), 7200u);

    // All pages with block descriptors, walked as the mode-sense reader does.
    const ScsiAnswer all = SendScsi(sasHdd, {0x5A, 0x00, 0x3F, 0, 0, 0, 0, 0xFC, 0x00, 0}, kIn, Zeros(0xFC00));
    const std::size_t end = Big(all.data, 0, 2) + 2;
    std::size_t at = Big(all.data, 6, 2) + 8;
    EXPECT_EQ(at, 16u);
    std::vector<int> pages;
    while (at < end) {
        pages.push_back(all.data[at] & 0x3F);
        at += all.data[at + 1] + 2;
    }
    EXPECT_EQ(at, end);
    EXPECT_EQ(pages, (std::vector<int>{0x01, 0x04, 0x08, 0x0A}));
}

// The read-write error recovery page, asked of a drive and of a logical
// drive's disk with MODE SENSE(6) and (10): the page follows the header and
// the block descriptor, whose lengths each form states in its own width. A
// subpage no page has is refused.
TEST_F(DriveAnswersTest, ErrorRecoveryPageInBothModeSenseForms)
{
    std::string volume;
    for (const auto& disk : scope.machine().Os().disks)
        if (disk.source.kind == Sim::DiskSource::Kind::LogicalDrive && volume.empty())
            volume = "\\\\.\\PhysicalDrive" + std::to_string(disk.number);
    ASSERT_FALSE(volume.empty());
    for (const std::string& path : {sasHdd, volume}) {
        SCOPED_TRACE(path);
        const ScsiAnswer six = SendScsi(path, {0x1A, 0x00, 0x01, 0x00, 0xFF, 0x00}, kIn, Zeros(255));
        ASSERT_EQ(six.scsiStatus, 0);
        EXPECT_EQ(six.data[0], 3u + 8u + 12u); // what follows the length byte
        EXPECT_EQ(six.data[3], 8); // block descriptor length
        EXPECT_EQ(six.data[12] & 0x3F, 0x01);
        EXPECT_EQ(six.data[13], 0x0A);
        const ScsiAnswer ten = SendScsi(path, {0x5A, 0x08, 0x01, 0x00, 0, 0, 0, 0x00, 0xFF, 0}, kIn, Zeros(255));
        ASSERT_EQ(ten.scsiStatus, 0);
        EXPECT_EQ(Big(ten.data, 0, 2), 6u + 12u);
        EXPECT_EQ(ten.data[8] & 0x3F, 0x01);
        EXPECT_EQ(ten.data[9], 0x0A);
        EXPECT_EQ(SendScsi(path, {0x1A, 0x00, 0x01, 0x01, 0xFF, 0x00}, kIn, Zeros(255)).scsiStatus, 2);
    }
}

// SMART READ LOG of a SATA drive that claims SMART: the log directory, whose
// entries are the logs the drive then answers.
TEST_F(DriveAnswersTest, SmartReadLogAnswersTheLogDirectory)
{
    SataDriveUnit sata(scope.machine().Snapshot());
    ASSERT_TRUE(sata.Found());
    auto smartLog = [&](std::uint8_t log) {
        Sim::AtaRegisters in;
        in.command = 0xB0;
        in.features = 0xD5;
        in.count = 1;
        in.lba = 0xC24F00 | log;
        return sata.Answer(in);
    };
    const Sim::AtaOutcome directory = smartLog(0x00);
    ASSERT_EQ(directory.data.size(), 512u) << sata.Drive().serialNumber;
    EXPECT_EQ(Little(directory.data, 0, 2), 1u); // version
    EXPECT_EQ(Little(directory.data, 2 * 0x04, 2), 8u); // device statistics
    EXPECT_EQ(Little(directory.data, 2 * 0x01, 2), 0u); // no error log claimed
    EXPECT_EQ(smartLog(0x04).data.size(), 512u);
    // A log the directory does not list is aborted.
    EXPECT_TRUE(smartLog(0x01).Failed());
}

TEST_F(DriveAnswersTest, LogPagesCarryHealthAndWear)
{
    const ScsiAnswer list = SendScsi(sasSsd, {0x4D, 0, 0x00, 0, 0, 0, 0, 0x01, 0x00, 0}, kIn, Zeros(260));
    EXPECT_EQ(std::vector<std::uint8_t>(list.data.begin() + 4, list.data.begin() + 4 + list.data[3]),
              (std::vector<std::uint8_t>{0x00, 0x0D, 0x2F, 0x36}));
    const ScsiAnswer smart = SendScsi(sasSsd, {0x4D, 0, 0x6F, 0, 0, 0, 0, 0x00, 0x10, 0}, kIn, Zeros(16));
    EXPECT_EQ(smart.data[0], 0x2F);
    EXPECT_EQ(smart.data[8], 0x00);  // no informational exception
    EXPECT_EQ(smart.data[10], 30);   // degrees Celsius
    const ScsiAnswer cycles = SendScsi(sasSsd, {0x4D, 0, 0x6F, 0, 0, 0x00, 0x04, 0x01, 0x00, 0}, kIn, Zeros(12));
    EXPECT_EQ(Big(cycles.data, 4, 2), 4u);
    EXPECT_EQ(Big(cycles.data, 8, 4), 42u);
    const ScsiAnswer wear = SendScsi(sasSsd, {0x4D, 0, 0x76, 0, 0, 0, 0, 0x10, 0x00, 0}, kIn, Zeros(260));
    EXPECT_EQ(wear.data[0], 0x36);
    EXPECT_EQ(Big(wear.data, 18, 2), 1200u);     // power-on hours
    EXPECT_EQ(Big(wear.data, 26, 2), 12u * 100);  // rated endurance used, hundredths of a percent
    // A rotating drive keeps no wear log.
    EXPECT_EQ(SendScsi(sasHdd, {0x4D, 0, 0x76, 0, 0, 0, 0, 0x10, 0x00, 0}, kIn, Zeros(260)).scsiStatus, 2);
}

TEST_F(DriveAnswersTest, WritesAreReadBackAndStayInRange)
{
    std::vector<std::uint8_t> block(512);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i * 3 + 1);
    }
    // WRITE(16) at block 100000000h, READ(10) cannot reach it; READ(16) can.
    std::vector<std::uint8_t> write16 = {0x8A, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(SendScsi(sasHdd, write16, kOut, block).scsiStatus, 0);
    std::vector<std::uint8_t> read16 = write16;
    read16[0] = 0x88;
    EXPECT_EQ(SendScsi(sasHdd, read16, kIn, Zeros(512)).data, block);
    EXPECT_EQ(SendScsi(sasHdd, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, kIn, Zeros(512)).data, Zeros(512));
    // Beyond the last block.
    const ScsiAnswer beyond =
        SendScsi(sasHdd, {0x88, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, kIn, Zeros(512));
    EXPECT_EQ(beyond.scsiStatus, 2);
    EXPECT_EQ(beyond.sense[12], 0x21);
}

TEST_F(DriveAnswersTest, SanitizeMethodsFollowTheMedium)
{
    // REPORT SUPPORTED OPERATION CODES for SANITIZE, one service action each.
    auto support = [&](const std::string& path, std::uint8_t action) {
        const ScsiAnswer a =
            SendScsi(path, {0xA3, 0x0C, 0x02, 0x48, 0x00, action, 0, 0, 0x02, 0x00, 0, 0}, kIn, Zeros(512));
        return std::make_pair(a.data[1] & 0x07, (a.data[5] >> 5) & 1);
    };
    EXPECT_EQ(support(sasSsd, 2), std::make_pair(3, 1));  // block erase, unrestricted allowed
    EXPECT_EQ(support(sasSsd, 1), std::make_pair(1, 0));
    EXPECT_EQ(support(sasHdd, 1).first, 3);

    std::vector<std::uint8_t> block(512, 0xA5);
    SendScsi(sasSsd, {0x8A, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0}, kOut, block);
    // Block erase with IMMED: returns at once; REQUEST SENSE then finds no sense.
    EXPECT_EQ(SendScsi(sasSsd, {0x48, 0x82, 0, 0, 0, 0, 0, 0, 0, 0}, kNone, {}).scsiStatus, 0);
    EXPECT_EQ(SendScsi(sasSsd, {0x03, 0, 0, 0, 18, 0}, kIn, Zeros(18)).data[2] & 0x0F, 0);
    EXPECT_EQ(SendScsi(sasSsd, {0x88, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0}, kIn, Zeros(512)).data, Zeros(512));
    // Overwrite is for rotating drives.
    EXPECT_EQ(SendScsi(sasSsd, {0x48, 0x81, 0, 0, 0, 0, 0, 0, 8, 0}, kOut, {1, 0, 0, 4, 0, 0, 0, 0}).scsiStatus, 2);
}

TEST_F(DriveAnswersTest, ADriveWithoutTheMakersSanitizePageTellsItsMethodsOnlyTheStandardWay)
{
    scope.machine().Change([](Sim::MachineDescription& machine) {
        for (Sim::Adapter& adapter : machine.adapters) {
            if (!adapter.hba)
                continue;
            for (Sim::PhysicalDrive& drive : adapter.hba->drives)
                drive.sanitizePage = drive.serialNumber != "OSS3F2B0001";
        }
    });
    const auto supported = Page(sasSsd, 0x00, 96);
    EXPECT_EQ(std::vector<std::uint8_t>(supported.begin() + 4, supported.begin() + 4 + supported[3]),
              (std::vector<std::uint8_t>{0x00, 0x80, 0x83, 0x86, 0xB1}));
    EXPECT_EQ(SendScsi(sasSsd, {0x12, 0x01, 0xD0, 0, 60, 0}, kIn, Zeros(60)).scsiStatus, 2);
    const ScsiAnswer blockErase =
        SendScsi(sasSsd, {0xA3, 0x0C, 0x02, 0x48, 0x00, 2, 0, 0, 0x02, 0x00, 0, 0}, kIn, Zeros(512));
    EXPECT_EQ(blockErase.data[1] & 0x07, 3);
}

TEST_F(DriveAnswersTest, AtaCommandsRideInAtaPassThroughThroughTheController)
{
    // Drive 12 of slot 1 is a SATA SSD; its LUN address behind the controller.
    const auto lun = DriveLun(12);
    const auto identify = AtaPassThrough16(kIn, 0xEC, 0, 0, 0, 512);
    EXPECT_EQ(identify[6], 1);
    CissAnswer a = SendCiss(slot1, lun.data(), identify.data(), 16, kIn, Zeros(512));
    ASSERT_TRUE(a.sent);
    EXPECT_EQ(a.scsiStatus, 2);  // the CDB asks for the registers
    ASSERT_EQ(a.sense[0], 0x72);
    EXPECT_GT(a.sense[7], 0);
    EXPECT_EQ(a.sense[8], 0x09);
    EXPECT_EQ(a.sense[9], 0x0C);
    EXPECT_EQ(a.sense[21], 0x50);  // ready, no error bit
    EXPECT_EQ(AtaText(a.data, 54, 8), "OSA800G ");
    // The world-wide name words, in reading order, are the name the drive's page 83h gives.
    const std::uint64_t wwn = (Little(a.data, 216, 2) << 48) | (Little(a.data, 218, 2) << 32) |
                              (Little(a.data, 220, 2) << 16) | Little(a.data, 222, 2);
    const std::uint8_t page83[6] = {0x12, 0x01, 0x83, 0, 157, 0};
    const CissAnswer id = SendCiss(slot1, lun.data(), page83, 6, kIn, Zeros(157));
    EXPECT_EQ(Big(id.data, 8, 8), wwn);

    // The log directory; SMART status; a command the drive does not know aborts.
    const auto directory = AtaPassThrough16(kIn, 0x2F, 0, 1, 0x00, 512);
    a = SendCiss(slot1, lun.data(), directory.data(), 16, kIn, Zeros(512));
    EXPECT_EQ(Little(a.data, 2 * 0xB6, 2), 1u);  // the wear log
    EXPECT_EQ(Little(a.data, 2 * 0xD0, 2), 1u);  // the sanitize capability log
    const auto smart = AtaPassThrough16(kNone, 0xB0, 0xDA, 0, 0xC24F00, 0);
    a = SendCiss(slot1, lun.data(), smart.data(), 16, kNone, {});
    EXPECT_EQ(a.sense[17], 0x4F);  // LBA mid: passing
    EXPECT_EQ(a.sense[19], 0xC2);
    const auto unknown = AtaPassThrough16(kNone, 0x77, 0, 0, 0, 0);
    a = SendCiss(slot1, lun.data(), unknown.data(), 16, kNone, {});
    EXPECT_EQ(a.sense[1] & 0x0F, 0x0B);
    EXPECT_EQ(a.sense[21] & 0x01, 0x01);  // error bit
    EXPECT_EQ(a.sense[11], 0x04);         // abort

    // A SAS drive takes no ATA command.
    const CissAnswer sas = SendCiss(slot1, DriveLun(0).data(), identify.data(), 16, kIn, Zeros(512));
    EXPECT_EQ(sas.sense[0], 0x70);
    EXPECT_EQ(sas.sense[12], 0x20);
}

TEST_F(DriveAnswersTest, AtaPassThroughDirectOnAnAtaDisk)
{
    auto send = [&](const std::string& path, std::uint8_t command, std::uint8_t features, std::uint32_t lba,
                    std::size_t length) {
        std::vector<std::uint8_t> data(length, 0);
        win::ATA_PASS_THROUGH_DIRECT apt{};
        apt.Length = 48;
        apt.AtaFlags = length != 0 ? 0x0B : 0x09;
        apt.DataTransferLength = static_cast<win::ULONG>(length);
        apt.TimeOutValue = 10;
        apt.DataBuffer = length != 0 ? data.data() : nullptr;
        apt.CurrentTaskFile[0] = features;
        apt.CurrentTaskFile[1] = length != 0 ? 1 : 0;
        apt.CurrentTaskFile[2] = static_cast<std::uint8_t>(lba);
        apt.CurrentTaskFile[3] = static_cast<std::uint8_t>(lba >> 8);
        apt.CurrentTaskFile[4] = static_cast<std::uint8_t>(lba >> 16);
        apt.CurrentTaskFile[6] = command;
        std::vector<std::uint8_t> buffer(48);
        std::memcpy(buffer.data(), &apt, 48);
        const IoAnswer io = IoControl(path, win::IOCTL_ATA_PASS_THROUGH_DIRECT, buffer);
        std::memcpy(&apt, buffer.data(), 48);
        return std::make_tuple(io, std::vector<std::uint8_t>(apt.CurrentTaskFile, apt.CurrentTaskFile + 8), data);
    };
    auto [io, registers, identify] = send(bootDisk, 0xEC, 0, 0, 512);
    ASSERT_TRUE(io.sent);
    EXPECT_EQ(registers[6], 0x50);
    EXPECT_EQ(AtaText(identify, 20, 12), "OSA1E9F0002 ");
    EXPECT_EQ(Little(identify, 2 * 217, 2), 1u);  // solid state
    EXPECT_EQ(Little(identify, 200, 8), (240ull << 30) / 512);
    auto [io2, registers2, smart] = send(bootDisk, 0xB0, 0xD0, 0xC24F00, 512);
    EXPECT_EQ(registers2[6], 0x50);
    EXPECT_EQ(smart[2], 0x05);  // first attribute
    std::uint8_t sum = 0;
    for (auto b : smart) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    EXPECT_EQ(sum, 0);  // the data's checksum
    auto [io3, registers3, none] = send(bootDisk, 0xB0, 0xD0, 0, 512);  // without the SMART signature
    EXPECT_EQ(registers3[6] & 0x01, 1);
    EXPECT_EQ(std::get<0>(send(sasSsd, 0xEC, 0, 0, 512)).error, win::ERROR_NOT_SUPPORTED);
}

TEST_F(DriveAnswersTest, FirmwareDownloadsChangeTheRevision)
{
    const auto lun = DriveLun(3);
    auto revision = [&] {
        const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 96, 0};
        return Text(SendCiss(slot1, lun.data(), inquiry, 6, kIn, Zeros(96)).data, 32, 4);
    };
    EXPECT_EQ(revision(), "H104");
    // Mode 7 in chunks; the chunk that completes the image activates it.
    const std::string model = scope.machine().Snapshot().adapters.at(0).controller->FindDrive(3)->model;
    const std::vector<std::uint8_t> image =
        Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, model, "H200"}, 70000 - Sim::kFirmwareImageHeaderSize);
    for (std::size_t offset = 0; offset < image.size(); offset += 32768) {
        const std::size_t n = std::min<std::size_t>(32768, image.size() - offset);
        const std::uint8_t cdb[10] = {0x3B, 0x07, 0x00,
                                      static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
                                      static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(n >> 16),
                                      static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 0};
        const CissAnswer a = SendCiss(slot1, lun.data(), cdb, 10, kOut,
                                      std::vector<std::uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(offset),
                                                                image.begin() + static_cast<std::ptrdiff_t>(offset + n)));
        EXPECT_EQ(a.scsiStatus, 0);
        EXPECT_EQ(revision(), offset + n < image.size() ? "H104" : "H200");
    }
    // The controller reports it too.
    const CissAnswer identify = ReadBmic(slot1, 0x15, 2560, 3u << 24, 0);
    EXPECT_EQ(Text(identify.data, 92, 8), "H200");
    // Bytes that are no image, and another drive model's image, are failed
    // downloads; the revision stays.
    const std::uint8_t whole[10] = {0x3B, 0x05, 0, 0, 0, 0, 0, 0x01, 0x00, 0};
    const std::vector<std::uint8_t> refusedImages[] = {
        std::vector<std::uint8_t>(256, 1),
        Sim::MakeFirmwareImage({Sim::FirmwareTarget::Drive, "ANOTHER MODEL", "H300"}, 256 - Sim::kFirmwareImageHeaderSize),
    };
    for (const auto& refusedImage : refusedImages) {
        const CissAnswer refused = SendCiss(slot1, lun.data(), whole, 10, kOut, refusedImage);
        EXPECT_EQ(refused.scsiStatus, 2);
        EXPECT_EQ(refused.sense[12], 0x2C);
    }
    EXPECT_EQ(revision(), "H200");
}

TEST_F(DriveAnswersTest, TheTapeDriveBehindTheController)
{
    // Device 14 of slot 1 is reported as a tape (type 1, flag bit 0) and
    // answers the collected inquiry and identify of the controller.
    const CissAnswer special = ReadBmic(slot1, 0x92, 1024, 14u << 24, 0);
    ASSERT_EQ(special.commandStatus, 0);
    EXPECT_EQ(special.data[14] & 0x1F, 1);
    EXPECT_EQ(Text(special.data, 22, 8), "QS      ");  // the disaster-recovery vendor id
    EXPECT_EQ(Text(special.data, 30, 16), "OR-LTO7 SAS     ");
    EXPECT_EQ(Text(special.data, 58, 3), "DR-");  // disaster recovery capable
    EXPECT_EQ(special.data[280] & 0x7F, 1);
    EXPECT_EQ(Text(special.data, 284, 64), "OTP7A10042");
    const CissAnswer identify = ReadBmic(slot1, 0x15, 2560, 14u << 24, 0);
    EXPECT_EQ(Text(identify.data, 112, 2), "1E");
    EXPECT_EQ(identify.data[114], 0xFF);  // in no box
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 96, 0};
    EXPECT_EQ(SendCiss(slot1, DriveLun(14).data(), inquiry, 6, kIn, Zeros(96)).data[0], 0x01);
    // MODE SENSE(6): the header and block descriptor; no page has subpages.
    const std::uint8_t modeSense[6] = {0x1A, 0, 0x00, 0, 12, 0};
    const CissAnswer mode = SendCiss(slot1, DriveLun(14).data(), modeSense, 6, kIn, Zeros(12));
    EXPECT_EQ(mode.scsiStatus, 0);
    EXPECT_EQ(mode.data[3], 8);
    const std::uint8_t subpage[6] = {0x1A, 0, 0x00, 0x01, 12, 0};
    EXPECT_EQ(SendCiss(slot1, DriveLun(14).data(), subpage, 6, kIn, Zeros(12)).scsiStatus, 2);
}

} // namespace
