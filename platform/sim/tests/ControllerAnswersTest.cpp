// The default machine's controllers, asked through the controller
// pass-through exactly as the system asks them, answer what the machine
// description says.
#include "CissRequest.h"
#include "platform/sim/StructureBlock.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;

class ControllerAnswersTest : public ::testing::Test {
protected:
    MachineScope scope{DefaultDescription(), ""};
    std::string first = scope.Path("slot1");    // 32 logical, 128 physical drives
    std::string second = scope.Path("slot2");   // 64 logical, 256 physical drives
};

TEST_F(ControllerAnswersTest, IdentifyControllerMatchesTheDescription)
{
    const CissAnswer answer = ReadBmic(first, 0x11, 512);
    ASSERT_TRUE(answer.sent) << answer.windowsError;
    EXPECT_EQ(answer.returnCode, 0u);
    EXPECT_EQ(answer.commandStatus, 0);
    EXPECT_EQ(answer.scsiStatus, 0);
    const auto& d = answer.data;
    EXPECT_EQ(d[0], 6);                       // configured logical drives
    EXPECT_EQ(Text(d, 5, 4), "2.62");         // firmware
    EXPECT_EQ(Little(d, 152, 2), 32u);        // logical-drive limit
    EXPECT_EQ(Little(d, 156, 2), 128u);       // physical-drive limit
    EXPECT_EQ(Little(d, 154, 2), 6u);
    EXPECT_EQ(d[160], 2);                     // boxes
    EXPECT_EQ(d[189], 1);                     // PCI slot
    EXPECT_EQ(Little(d, 196, 4), 512u);       // nothing beyond the fixed part
    EXPECT_EQ(Little(d, 240, 4), 512u);
    EXPECT_EQ(d[292], 0);                     // RAID mode
    EXPECT_TRUE(Little(d, 184, 4) & (1u << 20));
    EXPECT_FALSE(d[145] & 0x40);              // no extended maps needed
    for (std::uint32_t n = 0; n < 16; ++n) {
        EXPECT_EQ(Bit(d, 54, n), n < 15) << n;  // drives 0-13 and tape 14 present
        EXPECT_EQ(Bit(d, 86, n), n == 14) << n; // the tape is no disk
    }
    EXPECT_EQ(Little(d, 18, 4), 0x7FFFu);
}

TEST_F(ControllerAnswersTest, LargeControllerAnswersWithExtendedDriveMaps)
{
    const CissAnswer small = ReadBmic(second, 0x11, 512);
    ASSERT_TRUE(small.sent);
    const std::uint32_t total = static_cast<std::uint32_t>(Little(small.data, 196, 4));
    EXPECT_GT(total, 512u);
    EXPECT_EQ(Little(small.data, 156, 2), 256u);
    EXPECT_TRUE(small.data[145] & 0x40);

    const CissAnswer full = ReadBmicFull(second, 0x11, 512, 196);
    ASSERT_EQ(full.data.size(), total);
    const std::size_t offset = Little(full.data, 162, 2);
    ASSERT_GE(offset, 512u);
    ASSERT_LE(offset + 32, full.data.size());
    for (std::uint32_t n : {0u, 1u, 2u, 3u, 140u, 141u}) {
        EXPECT_TRUE(Bit(full.data, offset, n)) << n;
    }
    EXPECT_FALSE(Bit(full.data, offset, 139));
    EXPECT_FALSE(Bit(full.data, offset, 4));
}

struct LogicalDriveCase {
    std::uint16_t number;
    std::uint16_t faultTolerance;
    std::uint16_t consumed;
    std::vector<std::uint32_t> drives;
    std::vector<std::uint32_t> spares;
    std::uint16_t stripBlocks;
    std::uint64_t blocks;
    const char* label;
    std::uint8_t unitStatus = 0;  // OK
};

TEST_F(ControllerAnswersTest, LogicalDriveConfigurationAndStatusMatchTheDescription)
{
    const std::uint64_t gib = 2097152;  // blocks of 512 bytes
    const LogicalDriveCase cases[] = {
        {0, 3, 1, {0, 1, 2, 3, 4, 5}, {6}, 512, 500 * gib, "System"},
        {1, 5, 2, {0, 1, 2, 3, 4, 5}, {6}, 512, 2000 * gib, "Database"},
        {2, 2, 3, {0, 1, 2, 3, 4, 5}, {6}, 256, 600 * gib, "Scratch", 5},  // recovering
        {3, 2, 2, {8, 9, 10, 11}, {}, 512, 1500 * gib, "Logs"},
        {5, 2, 1, {12, 13}, {}, 128, 400 * gib, "Cache"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.label);
        const CissAnswer config = ReadBmic(first, 0x50, 1024, 0, expected.number);
        ASSERT_TRUE(config.sent);
        const auto& c = config.data;
        EXPECT_EQ(Little(c, 10, 2), expected.drives.size());
        EXPECT_EQ(Little(c, 12, 2), expected.faultTolerance);
        EXPECT_EQ(Little(c, 14, 2), expected.consumed);
        EXPECT_EQ(c[6], 2);  // distribution mode
        EXPECT_EQ(Little(c, 16, 8), expected.blocks);
        EXPECT_EQ(Little(c, 50, 2), expected.stripBlocks);
        EXPECT_EQ(Little(c, 24, 2), 512u);
        for (std::uint32_t n = 0; n < 128; ++n) {
            const bool data = std::find(expected.drives.begin(), expected.drives.end(), n) != expected.drives.end();
            const bool spare = std::find(expected.spares.begin(), expected.spares.end(), n) != expected.spares.end();
            EXPECT_EQ(Bit(c, 98, n), data) << n;
            EXPECT_EQ(Bit(c, 114, n), spare) << n;
        }
        EXPECT_LE(c[82], 16);  // configuration module version the system accepts
        EXPECT_EQ(Little(c, 256, 4), 1024u);

        const CissAnswer status = ReadBmic(first, 0x12, 1536, 0, expected.number);
        ASSERT_TRUE(status.sent);
        EXPECT_EQ(status.data[0], expected.unitStatus);
        const CissAnswer identify = ReadBmic(first, 0x10, 512, 0, expected.number);
        EXPECT_EQ(Text(identify.data, 30, 64), expected.label);
        EXPECT_EQ(Little(identify.data, 94, 8), expected.blocks);
    }
    // Logical drives of one array follow each other on its drives.
    const auto ld0 = ReadBmic(first, 0x50, 1024, 0, 0).data;
    const auto ld1 = ReadBmic(first, 0x50, 1024, 0, 1).data;
    EXPECT_EQ(Little(ld0, 66, 4), 0u);
    EXPECT_EQ(Little(ld1, 66, 4), Little(ld0, 78, 4));

    // The caching pair.
    EXPECT_EQ(ReadBmic(first, 0x50, 1024, 0, 5).data[268], 0x01);
    EXPECT_EQ(Little(ReadBmic(first, 0x50, 1024, 0, 5).data, 271, 2), 1u);
    EXPECT_EQ(ReadBmic(first, 0x50, 1024, 0, 1).data[268], 0x02);

    // A number without a logical drive: nothing assigned, not configured.
    EXPECT_EQ(Little(ReadBmic(first, 0x50, 1024, 0, 6).data, 10, 2), 0u);
    EXPECT_EQ(ReadBmic(first, 0x12, 1536, 0, 6).data[0], 2);
}

TEST_F(ControllerAnswersTest, PhysicalDriveStatusMatchesTheDescription)
{
    // Drive index: low byte in CDB byte 2, high byte in CDB byte 9.
    const auto sas = ReadBmic(first, 0x15, 2560, 0u << 24, 0).data;
    EXPECT_EQ(sas[120], 2);                  // SAS
    EXPECT_EQ(Little(sas, 116, 4), 10000u);  // rpm
    EXPECT_EQ(Text(sas, 112, 2), "1I");
    EXPECT_EQ(sas[114], 1);                  // box
    EXPECT_EQ(sas[115], 1);                  // bay
    EXPECT_EQ(sas[103] & 1, 1);              // good
    EXPECT_EQ(Little(sas, 122, 8), 1200ull * 2097152);

    const auto ssd = ReadBmic(first, 0x15, 2560, 12u << 24, 0).data;
    EXPECT_EQ(ssd[120], 1);                  // SATA
    EXPECT_EQ(Little(ssd, 116, 4), 1u);      // solid state
    EXPECT_TRUE(ssd[1222] & 0x20);
    EXPECT_EQ(ssd[114], 2);
    EXPECT_EQ(ssd[115], 5);

    const auto far = ReadBmic(second, 0x15, 2560, 140u << 24, 0).data;
    EXPECT_EQ(far[114], 2);
    EXPECT_EQ(far[115], 1);
    const std::string serial = Text(far, 52, 40);
    EXPECT_FALSE(serial.empty());
    // The same serial number in the collected inquiry data.
    const auto inquiry = ReadBmic(second, 0x92, 802, 140u << 24, 0).data;
    EXPECT_EQ(Text(inquiry, 280 + 4, 64), serial);

    const CissAnswer missing = ReadBmic(first, 0x15, 2560, 99u << 24, 0);
    EXPECT_TRUE(missing.sent);
    EXPECT_EQ(missing.commandStatus, 4);
}

TEST(ControllerAnswersLargeIndexTest, DriveIndexAboveTheLowByteUsesCdbByteNine)
{
    MachineScope scope(R"({"name": "wide", "adapters": [{"controller": {"model": "MARROK",
        "maxPhysicalDrives": 512, "ports": [{"name": "1I"}],
        "physicalDrives": [{"index": 258, "sizeGiB": 100, "serialNumber": "WIDE258"}]}}]})",
                       "");
    const std::string path = scope.Path("adapter0");
    const auto drive = ReadBmic(path, 0x15, 2560, 0x02u << 24, 0x0100).data;
    EXPECT_EQ(Text(drive, 52, 40), "WIDE258");
    EXPECT_EQ(ReadBmic(path, 0x15, 2560, 0x02u << 24, 0).commandStatus, 4);  // drive 2 does not exist
}

TEST_F(ControllerAnswersTest, ReportsItsPhysicalAndLogicalLuns)
{
    // Physical report: CDB C3 02, allocation length in bytes 6-9.
    auto report = [&](std::uint8_t opcode, std::uint8_t flags, std::uint32_t allocation) {
        const std::uint8_t cdb[12] = {opcode, flags, 0, 0, 0, 0,
                                      static_cast<std::uint8_t>(allocation >> 24),
                                      static_cast<std::uint8_t>(allocation >> 16),
                                      static_cast<std::uint8_t>(allocation >> 8),
                                      static_cast<std::uint8_t>(allocation), 0, 0};
        return SendCiss(first, kControllerLun, cdb, 12, kIn, std::vector<std::uint8_t>(allocation, 0));
    };
    const CissAnswer head = report(0xC3, 0x02, 8);
    ASSERT_TRUE(head.sent);
    const std::uint32_t length = (head.data[0] << 24) | (head.data[1] << 16) | (head.data[2] << 8) | head.data[3];
    EXPECT_EQ(length, 16u * 24);  // 14 drives, a tape drive and the backplane's processor
    const CissAnswer physical = report(0xC3, 0x02, length + 8);
    std::vector<unsigned> numbers;
    for (std::size_t e = 0; e < length / 24; ++e) {
        const std::uint8_t* entry = physical.data.data() + 8 + 24 * e;
        EXPECT_EQ(entry[3] & 0x3F, 0);
        numbers.push_back(((entry[7] & 0x3Fu) - 1) * 256 + entry[6]);
        const bool tape = numbers.back() == 14;
        const bool processor = numbers.back() == 20;
        // SATA SSDs, SAS disks and the tape; the processor is of type 6.
        EXPECT_EQ(entry[16], processor ? 6 : numbers.back() >= 12 && !tape ? 2 : 1);
        EXPECT_EQ(entry[17] & 1, tape ? 1 : 0);
    }
    EXPECT_EQ(numbers.front(), 0u);
    EXPECT_EQ(numbers.back(), 20u);

    const CissAnswer logicalHead = report(0xC2, 0x01, 8);
    const std::uint32_t logicalLength = (logicalHead.data[2] << 8) | logicalHead.data[3];
    EXPECT_EQ(logicalLength, 6u * 24);
    const CissAnswer logical = report(0xC2, 0x01, logicalLength + 8);
    const auto identify = ReadBmic(first, 0x10, 512, 0, 3).data;
    const std::uint8_t* entry = logical.data.data() + 8 + 24 * 3;
    EXPECT_EQ(entry[0] | (entry[1] << 8), 3);
    EXPECT_EQ(entry[4], 0);  // local, not external
    EXPECT_TRUE(std::equal(entry + 8, entry + 24, identify.begin() + 102));
}

TEST_F(ControllerAnswersTest, InformationReadsAnswer)
{
    // Each read the controller information read sends, at its structure size,
    // probed for a longer answer where the structure has a total length.
    const struct {
        std::uint8_t opcode;
        std::size_t size;
        std::size_t probe;  // offset of dwTotalStructureLength; 0: none
        std::uint32_t target32;
    } reads[] = {{0x59, 512, 44, 0},   {0x64, 512, 0, 0},   {0x65, 1536, 412, 0}, {0x66, 2048, 704, 0},
                 {0x70, 8192, 1422, 0}, {0x72, 512, 0, 0},  {0xC1, 512, 16, 0},   {0xE5, 512, 12, 0},
                 {0xED, 4, 0, 0},       {0xEE, 12, 0, 0},   {0x17, 512, 268, 0},  {0xA0, 512, 0, 3u << 24},
                 {0x1E, 512, 0, 6},     {0x1E, 512, 0, 10}};
    for (const std::string& path : {first, second}) {
        for (const auto& read : reads) {
            const CissAnswer answer = read.probe != 0 ? ReadBmicFull(path, read.opcode, read.size, read.probe, read.target32)
                                                      : ReadBmic(path, read.opcode, read.size, read.target32);
            EXPECT_TRUE(answer.sent && answer.commandStatus == 0 && answer.scsiStatus == 0)
                << path << " " << std::hex << int(read.opcode) << " " << answer.commandStatus;
        }
        // Logical-drive reads, configured or not, on both layouts.
        for (std::uint8_t opcode : {0x10, 0x12, 0x5D}) {
            EXPECT_EQ(ReadBmic(path, opcode, 1536, 0, 0).commandStatus, 0) << std::hex << int(opcode);
        }
    }
    // The caching-volume form of 0xC1: CDB byte 1 is 1, the target carries
    // sub-function and volume.
    EXPECT_EQ(Little(ReadBmic(first, 0xC1, 512, (0u << 16) | 5, 1).data, 5, 2), 1u);  // settings: primary volume
    EXPECT_EQ(ReadBmic(first, 0xC1, 512, (1u << 16) | 1, 1).data[3], 1);              // statistics: cache state
    EXPECT_EQ(ReadBmic(first, 0xC1, 512, (3u << 16), 1).data[2], 1);                  // memory for caching
    EXPECT_EQ(ReadBmic(first, 0xC1, 512, (0u << 16) | 3, 1).commandStatus, 4);        // volume 3 does not cache
    const auto subsystem = ReadBmic(first, 0x66, 2048).data;
    EXPECT_EQ(Text(subsystem, 44, 32), "OAC1A2B3C4D5");
    EXPECT_EQ(subsystem[492], 2);  // internal ports
    EXPECT_EQ(subsystem[493], 1);  // external ports
    EXPECT_EQ(Text(subsystem, 496 + 8, 2), "1I");
    const auto bus = ReadBmic(first, 0x65, 1536, 1).data;  // the second box
    EXPECT_EQ(bus[105], 2);
    EXPECT_EQ(bus[266], 8);
    EXPECT_TRUE(Bit(bus, 232, 8));
    EXPECT_FALSE(Bit(bus, 232, 7));
    const auto cache = ReadBmic(first, 0xC1, 512).data;
    EXPECT_EQ(Little(cache, 38, 2), 4096u);
    EXPECT_EQ(cache[225], 90);
    EXPECT_EQ(Little(cache, 0, 4), 1u << 5);  // the caching volume does not use the controller cache

    // An unknown encryption sub-code and an opcode the controller lacks are refused.
    EXPECT_EQ(ReadBmic(first, 0x1E, 512, 44).commandStatus, 4);
    const CissAnswer unknown = ReadBmic(first, 0x3F, 512);
    EXPECT_EQ(unknown.commandStatus, 4);
    EXPECT_EQ(unknown.scsiStatus, 2);
    EXPECT_EQ(unknown.sense[2] & 0x0F, 5);
    EXPECT_EQ(unknown.sense[12], 0x20);
}

TEST_F(ControllerAnswersTest, EventQueueDrainsAndCancelNeedsNoData)
{
    auto event = [&] { return ReadBmic(first, 0xD0, 512, 0x18001); };
    const auto e1 = event().data;
    EXPECT_EQ(Little(e1, 4, 2), 11u);
    EXPECT_EQ(Text(e1, 74, 80), "Controller started: 14 drives, 6 logical drives");
    EXPECT_EQ(Text(event().data, 74, 80), "Surface analysis resumed");
    const auto empty = event().data;
    EXPECT_EQ(Little(empty, 4, 2), 0u);
    EXPECT_EQ(Little(empty, 6, 2), 0u);
    EXPECT_LE(Little(empty, 8, 2), 2u);

    const CissAnswer cancel = SendBmic(first, 0xD1, kNone, 0, 0, {});
    EXPECT_TRUE(cancel.sent);
    EXPECT_EQ(cancel.commandStatus, 0);

    // The 68-byte form without data carries the same command.
    win::CISS_NO_DATA_REQUEST request{};
    request.Header = MiniportHeader(win::CISS_SIGNATURE, 180, win::CISS_CONTROL_CODE_NO_DATA, 40);
    const auto cdb = ControllerCdb(0xD1, kNone, 0, 0, 0);
    std::memcpy(request.Cdb, cdb.data(), cdb.size());
    request.CommandStatus = 0xFFFF;
    win::HANDLE h = win::CreateFileA(first.c_str(), win::GENERIC_READ | win::GENERIC_WRITE, 3, nullptr,
                                     win::OPEN_EXISTING, 0, nullptr);
    win::DWORD returned = 0;
    ASSERT_EQ(win::DeviceIoControl(h, win::IOCTL_SCSI_MINIPORT, &request, 68, &request, 68, &returned, nullptr), 1);
    win::CloseHandle(h);
    EXPECT_EQ(request.Header.ReturnCode, 0u);
    EXPECT_EQ(request.CommandStatus, 0);
    const auto log = scope.machine().Log().Bmic(0xD1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[1].noDataRequest);
}

TEST_F(ControllerAnswersTest, EndingACachingPairLeavesBothVolumes)
{
    const std::vector<std::uint8_t> zeros(512, 0);
    // Sub-function in the high half of the target, CDB byte 1 = 1.
    EXPECT_EQ(SendBmic(first, 0xC0, kOut, (1u << 16) | 5, 1, zeros).commandStatus, 4);  // creation: not answered
    EXPECT_EQ(SendBmic(first, 0xC0, kOut, (3u << 16) | 0, 1, zeros).commandStatus, 4);  // no pairing
    EXPECT_EQ(ReadBmic(first, 0x50, 1024, 0, 1).data[268], 0x02);

    const CissAnswer end = SendBmic(first, 0xC0, kOut, (3u << 16) | 5, 1, zeros);
    EXPECT_EQ(end.commandStatus, 0);
    EXPECT_EQ(end.scsiStatus, 0);
    for (std::uint16_t volume : {1, 5}) {
        const auto config = ReadBmic(first, 0x50, 1024, 0, volume).data;
        EXPECT_EQ(Little(config, 10, 2), volume == 1 ? 6u : 2u) << volume;  // still configured
        EXPECT_EQ(config[268], 0) << volume;
        EXPECT_EQ(Little(config, 271, 2), 0u) << volume;
    }
    EXPECT_EQ(SendBmic(first, 0xC0, kOut, (2u << 16) | 5, 1, zeros).commandStatus, 4);  // ended already
}

TEST_F(ControllerAnswersTest, CacheConfigurationWrittenBackKeepsItsRatio)
{
    // 4096 MiB at 10/90 senses 409 and 3686 MiB: the truncated shares do not
    // add up, and a ratio recomputed from them would come out at 9/91.
    const std::size_t size = Sim::StructureBlock("CACHE_CONFIG_STATUS").FixedSize();
    const auto Sense = [this, size] {
        return Sim::StructureBlock("CACHE_CONFIG_STATUS", ReadBmic(first, 0xC1, size).data);
    };
    Sim::StructureBlock sensed = Sense();
    ASSERT_EQ(sensed.Get("wReadCacheSize"), 409u);
    for (int write = 0; write < 3; ++write)
        ASSERT_EQ(SendBmic(first, 0xC0, kOut, 0, 0, sensed.Bytes()).commandStatus, 0);
    EXPECT_EQ(Sense().Get("bPercentReadCache"), 10u);
    EXPECT_EQ(Sense().Get("bPercentWriteCache"), 90u);

    // A new split takes the nearest whole percentage.
    sensed.Set("wReadCacheSize", 1023);
    sensed.Set("wWriteCacheSize", 3072);
    ASSERT_EQ(SendBmic(first, 0xC0, kOut, 0, 0, sensed.Bytes()).commandStatus, 0);
    EXPECT_EQ(Sense().Get("bPercentReadCache"), 25u);
    EXPECT_EQ(Sense().Get("bPercentWriteCache"), 75u);
}

TEST_F(ControllerAnswersTest, LogicalDriveBlocksThroughControllerCommands)
{
    // Write Logical Drive (30h) and Read Logical Drive (20h): block address
    // in the 32-bit target, drive in the 16-bit target, block count in CDB
    // bytes 7-8 (or the data length when the host gives no count).
    std::vector<std::uint8_t> block(512);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i * 5 + 3);
    }
    const auto write = ControllerCdb(0x30, kOut, 7, 3, 512, 1);
    EXPECT_EQ(SendCiss(first, kControllerLun, write.data(), write.size(), kOut, block).scsiStatus, 0);
    EXPECT_EQ(ReadBmic(first, 0x20, 512, 7, 3).data, block);
    // The same block as READ(16) of the logical drive's LUN.
    const std::uint8_t lun[8] = {3, 0, 0, 0x40, 0, 0, 0, 0};
    const std::uint8_t read16[16] = {0x88, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(SendCiss(first, lun, read16, sizeof read16, kIn, std::vector<std::uint8_t>(512, 0)).data, block);
    // Past the drive's end; a number without a logical drive.
    EXPECT_EQ(ReadBmic(first, 0x20, 512, 0xFFFFFFFF, 3).scsiStatus, 2);
    EXPECT_EQ(ReadBmic(first, 0x20, 512, 0, 6).commandStatus, 4);
}

TEST_F(ControllerAnswersTest, StateChangedByATestShowsInTheNextAnswer)
{
    scope.machine().Change([](Sim::MachineDescription& machine) {
        Sim::ArrayController& controller = *machine.adapters[0].controller;
        controller.drives[3].failed = true;
        controller.FindLogicalDrive(0)->unitStatus = 3;  // interim recovery
    });
    const auto status = ReadBmic(first, 0x12, 1536, 0, 0).data;
    EXPECT_EQ(status[0], 3);
    EXPECT_TRUE(Bit(status, 539, 3));
    EXPECT_FALSE(Bit(status, 539, 2));
    EXPECT_EQ(ReadBmic(first, 0x15, 2560, 3u << 24, 0).data[103] & 1, 0);
}

TEST_F(ControllerAnswersTest, CommandLogRecordsWhatWasSent)
{
    ReadBmic(first, 0x50, 1024, 0, 2);
    const auto records = scope.machine().Log().Bmic(0x50);
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records[0];
    EXPECT_EQ(r.adapter, "slot1");
    EXPECT_EQ(r.ioControlCode, win::IOCTL_SCSI_MINIPORT);
    EXPECT_EQ(r.cdb.size(), 10u);
    EXPECT_EQ(r.cdb[0], 0x26);
    EXPECT_EQ(r.target16, 2);
    EXPECT_EQ(r.transferLength, 1024);
    EXPECT_EQ(r.dataLength, 1024u);
    EXPECT_EQ(r.direction, 1u);
    EXPECT_EQ(r.bytesAnswered, 1024u);
    EXPECT_TRUE(r.error.empty());
    EXPECT_TRUE(r.fault.empty());
}

} // namespace
