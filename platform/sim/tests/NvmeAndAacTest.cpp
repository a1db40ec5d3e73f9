// The NVMe miniport request to an NVMe drive, and the AAC interface of the
// controllers of the AAC driver: the virtual enclosure search, raw SCSI
// request blocks to the controller and its tunnels to the devices behind it.
#include "DeviceRequests.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;
namespace Srb = win::AacRawSrbLayout;
namespace Command = win::AacAdapterCommandLayout;

TEST(NvmeTest, IdentifyAndHealthLogAnswerTheMiniportRequest)
{
    MachineScope scope(DefaultDescription(), "");
    const std::string nvme = scope.Path("nvme1");
    // Identify controller: CNS 1 into 4096 bytes, a 4249-byte request.
    std::array<std::uint32_t, 16> identify{};
    identify[0] = 0x06;
    identify[9] = 4096;
    identify[10] = 1;
    const NvmeAnswer id = NvmeRead(nvme, identify, 4096);
    ASSERT_TRUE(id.io.sent);
    EXPECT_EQ(id.io.returned, 4096u + 153);
    EXPECT_EQ(id.returnCode, 0u);
    EXPECT_EQ(id.completionStatus, 0u);
    EXPECT_EQ(Text(id.data, 4, 20).substr(0, 14), "ONV3A1B2C3D4E5");
    EXPECT_EQ(Text(id.data, 24, 15), "ORRIN NV3 1.6TB");
    EXPECT_EQ(Text(id.data, 68, 4), "1034");  // the last four of the firmware revision
    EXPECT_EQ(Little(id.data, 516, 4), 1u);
    // The fields a version 1.4 controller must fill, from the description's
    // identifiers; the log attributes claim no page that Get Log Page refuses.
    EXPECT_EQ(Little(id.data, 0, 2), 0x1F3Cu);  // vendor
    EXPECT_EQ(Little(id.data, 2, 2), 0x1F3Au);  // subsystem vendor
    EXPECT_EQ(id.data[111], 1);                 // I/O controller
    EXPECT_NE(id.data[77], 0);                  // a transfer limit
    EXPECT_EQ(id.data[512], 0x66);
    EXPECT_EQ(id.data[513], 0x44);
    EXPECT_EQ(id.data[261] & 0x0A, 0);  // neither commands-supported log nor telemetry

    // SMART / health information: log 02h, 128 dwords.
    std::array<std::uint32_t, 16> health{};
    health[0] = 0x02;
    health[1] = 0xFFFFFFFF;
    health[9] = 512;
    health[10] = 0x007F0002;
    const NvmeAnswer log = NvmeRead(nvme, health, 512);
    EXPECT_EQ(log.data[0], 0);
    EXPECT_EQ(Little(log.data, 1, 2), 273u + 38);
    EXPECT_EQ(log.data[5], 3);
    EXPECT_EQ(Little(log.data, 128, 8), 2150u);

    // An opcode the drive does not know: an error status, the data untouched.
    std::array<std::uint32_t, 16> unknown{};
    unknown[0] = 0x7F;
    const NvmeAnswer refused = NvmeRead(nvme, unknown, 64);
    EXPECT_NE(refused.completionStatus, 0u);
    EXPECT_EQ(refused.data, std::vector<std::uint8_t>(64, 0x55));

    // An adapter of another driver does not take the request.
    EXPECT_FALSE(NvmeRead(scope.Path("hba1"), identify, 4096).io.sent);
}

TEST(NvmeTest, TheNvmeDiskSpeaksScsiThroughItsDriver)
{
    MachineScope scope(DefaultDescription(), "");
    const std::string disk = DiskPath(scope.machine(), "ONV3A1B2C3D4E5");
    const ScsiAnswer inquiry = SendScsi(disk, {0x12, 0, 0, 0, 96, 0}, kIn, Zeros(96));
    EXPECT_EQ(Text(inquiry.data, 8, 8), "NVMe    ");
    const ScsiAnswer page83 = SendScsi(disk, {0x12, 0x01, 0x83, 0, 157, 0}, kIn, Zeros(157));
    EXPECT_EQ(page83.data[5] & 0x0F, 2);  // an EUI-64 designator
    EXPECT_EQ(page83.data[7], 8);
    const ScsiAnswer pages = SendScsi(disk, {0x4D, 0, 0x40, 0, 0, 0, 0, 0x02, 0x00, 0}, kIn, Zeros(512));
    EXPECT_EQ(std::vector<std::uint8_t>(pages.data.begin() + 4, pages.data.begin() + 4 + pages.data[3]),
              (std::vector<std::uint8_t>{0x00, 0x0D, 0x2F}));
}

const char* kAacMachine = R"({
  "name": "aac",
  "adapters": [
    {"id": "aac", "driver": {"service": "ARCHBA"}, "aac": {"path": 2, "target": 7, "lun": 0},
     "controller": {"model": "MARROK", "ports": [{"name": "1I"}],
       "physicalDrives": [{"index": 0, "sizeGiB": 300}, {"index": 1, "sizeGiB": 300}],
       "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1", "sizeGiB": 100}]}]}},
    {"id": "plain", "driver": {"service": "ARCHBA"}, "aac": {"virtualSep": false}, "pci": {"bus": 40},
     "controller": {"model": "MARROK"}}
  ]
})";

class AacTest : public ::testing::Test {
protected:
    MachineScope scope{kAacMachine, ""};
    std::string path = scope.Path("aac");

    std::vector<std::uint8_t> AacBuffer(win::ULONG code, std::size_t size, std::size_t length)
    {
        std::vector<std::uint8_t> buffer(size, 0);
        PutLittle(buffer, 0, 4, 28);
        std::memcpy(buffer.data() + 4, win::AAC_SIGNATURE, 8);
        PutLittle(buffer, 12, 4, 180);
        PutLittle(buffer, 16, 4, code);
        PutLittle(buffer, 24, 4, length);
        return buffer;
    }

    // The adapter command: 64 bytes in, 540 out.
    std::vector<std::uint8_t> AdapterCommand(const std::string& node, std::uint16_t command)
    {
        std::vector<std::uint8_t> buffer = AacBuffer(win::AAC_ADAPTER_COMMAND, Command::kOutputSize, 512);
        PutLittle(buffer, Command::kPayload, 4, 1);
        PutLittle(buffer, Command::kPayload + 4, 2, command);
        buffer[Command::kPayload + 6] = 4;
        PutLittle(buffer, Command::kPayload + 8, 4, 0x02000004);
        EXPECT_TRUE(IoControl(node, win::IOCTL_SCSI_MINIPORT, buffer, Command::kInputSize).sent);
        return std::vector<std::uint8_t>(buffer.begin() + Command::kPayload, buffer.end());
    }

    struct SrbAnswer {
        std::uint8_t srbStatus = 0;
        std::uint8_t scsiStatus = 0;
        std::uint32_t transferred = 0;
        std::vector<std::uint8_t> sense;
        std::vector<std::uint8_t> data;
        std::size_t total = 0;
    };

    // A raw SCSI request block to path, target and LUN; the data area begins
    // on the multiple of 8 at or after 116 + sense length.
    SrbAnswer RawSrb(std::uint8_t p, std::uint8_t t, std::uint8_t l, std::vector<std::uint8_t> cdb,
                     std::uint32_t direction, std::vector<std::uint8_t> data, std::size_t senseLength = 32)
    {
        const std::size_t d = (senseLength + 123) / 8 * 8;
        std::vector<std::uint8_t> buffer = AacBuffer(win::AAC_RAW_SRB, d + data.size(), d + data.size() - 28);
        PutLittle(buffer, Srb::kSrbLength, 2, 88);
        buffer[Srb::kPath] = p;
        buffer[Srb::kTarget] = t;
        buffer[Srb::kLun] = l;
        buffer[Srb::kCdbLength] = static_cast<std::uint8_t>(cdb.size());
        std::uint32_t flags = 0;
        if (senseLength != 0) {
            buffer[Srb::kSenseLength] = static_cast<std::uint8_t>(senseLength);
        } else {
            flags |= Srb::kFlagNoAutoSense;
        }
        if (direction != kNone) {
            PutLittle(buffer, Srb::kDataTransferLength, 4, data.size());
            flags |= (direction == kIn || direction == 4) ? Srb::kFlagDataIn : 0;
            flags |= (direction == kOut || direction == 4) ? Srb::kFlagDataOut : 0;
        }
        if (direction == kOut || direction == 4) {
            std::copy(data.begin(), data.end(), buffer.begin() + static_cast<std::ptrdiff_t>(d));
        }
        PutLittle(buffer, Srb::kFlags, 4, flags);
        PutLittle(buffer, Srb::kTimeout, 4, 60);
        std::copy(cdb.begin(), cdb.end(), buffer.begin() + Srb::kCdb);
        EXPECT_TRUE(IoControl(path, win::IOCTL_SCSI_MINIPORT, buffer).sent);
        SrbAnswer answer;
        answer.total = buffer.size();
        answer.srbStatus = buffer[Srb::kSrbStatus];
        answer.scsiStatus = buffer[Srb::kScsiStatus];
        answer.transferred = static_cast<std::uint32_t>(Little(buffer, Srb::kDataTransferLength, 4));
        answer.sense.assign(buffer.begin() + Srb::kSense, buffer.begin() + Srb::kSense + buffer[Srb::kSenseLength]);
        answer.data.assign(buffer.begin() + static_cast<std::ptrdiff_t>(d), buffer.end());
        return answer;
    }

    // The controller tunnel: a CSMI SSP buffer of data length + 372 bytes
    // with the device's LUN address, sent with CDB 27 00 00 00 00 18 68 and
    // the buffer size.
    SrbAnswer Tunnel(std::array<std::uint8_t, 8> lun, std::vector<std::uint8_t> cdb, std::uint32_t direction,
                     std::size_t dataLength, std::vector<std::uint8_t>* data = nullptr)
    {
        namespace Ssp = win::CsmiSspLayout;
        const std::size_t size = dataLength + 372;
        std::vector<std::uint8_t> tunnel(size, 0);
        PutLittle(tunnel, 0, 4, 28);
        PutLittle(tunnel, 12, 4, 60);
        PutLittle(tunnel, 16, 4, 24);
        PutLittle(tunnel, 24, 4, size - 28);
        std::copy(lun.begin(), lun.end(), tunnel.begin() + Ssp::kLun);
        tunnel[Ssp::kCdbLength] = static_cast<std::uint8_t>(cdb.size());
        std::copy(cdb.begin(), cdb.end(), tunnel.begin() + Ssp::kCdb);
        PutLittle(tunnel, Ssp::kFlags, 4, direction == kIn ? 1 : direction == kOut ? 2 : direction == 4 ? 3 : 4);
        PutLittle(tunnel, Ssp::kDataLength, 4, dataLength);
        const std::vector<std::uint8_t> outer = {0x27, 0, 0, 0, 0, 0x18, 0x68, static_cast<std::uint8_t>(size >> 8),
                                                 static_cast<std::uint8_t>(size), 0, 0, 0, 0, 0, 0, 0};
        SrbAnswer answer = RawSrb(2, 7, 0, outer, 4, tunnel);
        if (data != nullptr) {
            data->assign(answer.data.begin() + Ssp::kData, answer.data.begin() + static_cast<std::ptrdiff_t>(Ssp::kData + dataLength));
        }
        return answer;
    }
};

TEST_F(AacTest, TheVirtualEnclosureSearchFindsTheControllersAddress)
{
    auto first = AacBuffer(win::AAC_ADAPTER_REQUEST_1, 32, 1);
    EXPECT_TRUE(IoControl(path, win::IOCTL_SCSI_MINIPORT, first).sent);
    auto second = AacBuffer(win::AAC_ADAPTER_REQUEST_2, 540, 512);
    EXPECT_TRUE(IoControl(path, win::IOCTL_SCSI_MINIPORT, second).sent);
    EXPECT_EQ(Little(second, 284, 4) & 0x2, 0x2u);  // a third request follows

    const auto features = AdapterCommand(path, 703);
    EXPECT_NE(Little(features, Command::kFeatureBits, 4) & (1u << 16), 0u);
    const auto sep = AdapterCommand(path, 706);
    EXPECT_EQ(Little(sep, 232, 2), 2u);
    EXPECT_EQ(Little(sep, 234, 2), 7u);
    EXPECT_EQ(Little(sep, 236, 2), 0u);
    // A controller without one: bit 16 stays clear.
    EXPECT_EQ(Little(AdapterCommand(scope.Path("plain"), 703), Command::kFeatureBits, 4) & (1u << 16), 0u);
    // The controller pass-through of the other array drivers is not offered.
    EXPECT_FALSE(ReadBmic(path, 0x11, 512).sent);
}

TEST_F(AacTest, RawRequestsReachTheControllerAtItsAddress)
{
    // Sense length 32: the data area at 152; sense length 0: at 120.
    const SrbAnswer inquiry = RawSrb(2, 7, 0, {0x12, 0, 0, 0, 36, 0}, kIn, Zeros(36));
    EXPECT_EQ(inquiry.total, 152u + 36);
    EXPECT_EQ(inquiry.srbStatus, Srb::kSrbStatusSuccess);
    EXPECT_EQ(inquiry.data[0], 0x0C);  // a storage array controller
    EXPECT_EQ(RawSrb(2, 7, 0, {0x12, 0, 0, 0, 36, 0}, kIn, Zeros(36), 0).total, 120u + 36);

    // A controller command in its 10-byte CDB: the logical drive count of IDENTIFY CONTROLLER.
    const auto cdb = ControllerCdb(0x11, kIn, 0, 0, 512);
    const SrbAnswer identify = RawSrb(2, 7, 0, {cdb.begin(), cdb.end()}, kIn, Zeros(512));
    EXPECT_EQ(identify.scsiStatus, 0);
    EXPECT_EQ(identify.data[0], 1);
    // The logical LUN report of this driver (C4h).
    const SrbAnswer report = RawSrb(2, 7, 0, {0xC4, 0x01, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, kIn, Zeros(32));
    EXPECT_EQ(Big(report.data, 0, 4), 24u);

    // Another address: no device; a failed command: error with its sense.
    EXPECT_EQ(RawSrb(2, 8, 0, {0x00, 0, 0, 0, 0, 0}, kNone, {}).srbStatus, Srb::kSrbStatusNoDevice);
    const SrbAnswer bad = RawSrb(2, 7, 0, {0xFE, 0, 0, 0, 0, 0}, kIn, Zeros(8));
    EXPECT_EQ(bad.srbStatus & 0x3F, Srb::kSrbStatusError);
    EXPECT_EQ(bad.scsiStatus, 2);
    EXPECT_EQ(bad.sense.size(), 18u);
}

TEST_F(AacTest, TheTunnelCarriesCommandsToTheDevicesBehind)
{
    // 512 data bytes make an 884-byte tunnel, CDB bytes 7-8 = 03 74.
    std::vector<std::uint8_t> data;
    const std::array<std::uint8_t, 8> drive1 = {0, 0, 0, 0, 0, 0, 1, 1};
    const SrbAnswer inquiry = Tunnel(drive1, {0x12, 0x01, 0x80, 0, 0xFF, 0}, kIn, 512, &data);
    EXPECT_EQ(inquiry.total, 152u + 884);
    EXPECT_EQ(inquiry.scsiStatus, 0);
    EXPECT_EQ(Text(data, 4, data[3]).substr(0, 3), "ODR");

    // A CHECK CONDITION of the device is the tunnel command's status, its sense in the tunnel.
    const SrbAnswer unknown = Tunnel({0, 0, 0, 0, 0, 0, 9, 1}, {0x00, 0, 0, 0, 0, 0}, kNone, 0);
    EXPECT_EQ(unknown.scsiStatus, 2);
    EXPECT_EQ(unknown.data[win::CsmiSspLayout::kDataPresent], 2);
    EXPECT_EQ(unknown.data[win::CsmiSspLayout::kResponse + 12], 0x25);  // no such LUN
}

TEST_F(AacTest, LogicalDriveBlocksInTheControllersOwnForm)
{
    // Write 8 blocks at block 10 of logical drive 0: 27 00 | LBA | 30 | count | 00 | LBA high | count high.
    std::vector<std::uint8_t> blocks(4096);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        blocks[i] = static_cast<std::uint8_t>(i / 512 + 1);
    }
    const std::vector<std::uint8_t> write = {0x27, 0x00, 0, 0, 0, 10, 0x30, 0x00, 0x08, 0x00, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(RawSrb(2, 7, 0, write, kOut, blocks).scsiStatus, 0);
    const std::vector<std::uint8_t> read = {0x26, 0x00, 0, 0, 0, 10, 0x20, 0x00, 0x08, 0x00, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(RawSrb(2, 7, 0, read, kIn, Zeros(4096)).data, blocks);
    // The operating system's disk of the logical drive holds them too.
    const auto disk = scope.machine().Os().disks.at(0);
    EXPECT_EQ(scope.machine().ReadDisk(disk.number, 10 * 512, 4096), blocks);
}

} // namespace
