// Faults on the roads to the devices: the innermost command is what a fault
// targets (a CDB in a CSMI buffer, an ATA command in a PASS-THROUGH CDB), and
// each road shows the fault in its own shape.
#include "DeviceRequests.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace SimTest;
using Sim::Fault;
using Sim::FaultTarget;
using Sim::RequestKind;

// Arms faults in the machine's injector, sends ordinary requests along several roads, and checks
// how each failure looks to the caller. A fault is matched by a target, which may name a request
// kind, opcode, adapter, SAS address, disk or control code. It must be armed before the request it
// should hit, and its count decides how many requests it affects. The tests cover CSMI, the array
// controller, direct ATA, NVMe, SMP and the disk interface, with the command log showing what was
// matched.
class DeviceFaultsTest : public ::testing::Test {
protected:
    MachineScope scope{DefaultDescription(), ""};
    Sim::FaultInjector& faults = scope.machine().Faults();
    std::string hba = scope.Path("hba1");

    // Looks the address up in the machine's description rather than by discovery, so no extra
    // commands enter the log. Returns 0 when no adapter has a drive with that serial number.
    std::uint64_t DriveAddress(const std::string& serial)
    {
        for (const auto& a : scope.machine().Snapshot().adapters) {
            if (a.hba) {
                for (const auto& d : a.hba->drives) {
                    if (d.serialNumber == serial) {
                        return d.sasAddress;
                    }
                }
            }
        }
        return 0;
    }
};

TEST_F(DeviceFaultsTest, ACheckConditionHitsOneDriveBehindTheAdapter)
{
    const std::uint64_t hit = DriveAddress("OHD9K1A0001");
    const std::uint64_t other = DriveAddress("OHD9K1A0002");
    FaultTarget target = FaultTarget::Scsi(0x12, "hba1");
    // Narrows the target from INQUIRY anywhere behind hba1 to a single drive. The next requests
    // show that the other drive, and another command to the same drive, still succeed.
    target.sasAddress = hit;
    faults.Arm(target, Fault::CheckCondition(0x02, 0x04, 0x00, -1));
    const std::vector<std::uint8_t> inquiry = {0x12, 0, 0, 0, 96, 0};
    EXPECT_EQ(CsmiSsp(hba, 0, other, inquiry, kIn, Zeros(96)).scsiStatus, 0);
    const SspAnswer failed = CsmiSsp(hba, 0, hit, inquiry, kIn, Zeros(96));
    EXPECT_EQ(failed.returnCode, 0u);
    EXPECT_EQ(failed.scsiStatus, 2);
    EXPECT_EQ(failed.response[2] & 0x0F, 0x02);
    EXPECT_EQ(CsmiSsp(hba, 0, hit, {0x00, 0, 0, 0, 0, 0}, kNone, {}).scsiStatus, 0);  // another command
    const auto log = scope.machine().Log().Find([&](const Sim::CommandRecord& r) { return r.sasAddress == hit; });
    // The failed INQUIRY and the TEST UNIT READY. The INQUIRY to the other drive is left out by
    // the address filter.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].road, "CSMI");
    EXPECT_EQ(log[0].kind, RequestKind::Scsi);
    EXPECT_EQ(log[0].cdb, inquiry);
    EXPECT_EQ(log[0].fault, "check condition 2/4/0");
}

TEST_F(DeviceFaultsTest, AnAtaCommandAbortsOnEveryRoad)
{
    // The count of -1 keeps the fault armed, so this one call serves both roads below.
    faults.Arm(FaultTarget::Of(RequestKind::Ata, 0xEC), Fault::CheckCondition(0x0B, 0, 0, -1));
    // Inside ATA PASS-THROUGH(16) to drive 12 behind slot 1: the ATA error in the descriptor.
    const std::uint8_t lun[8] = {0, 0, 0, 0, 0, 0, 12, 1};
    const std::uint8_t identify[16] = {0x85, 0x09, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0};
    const CissAnswer a = SendCiss(scope.Path("slot1"), lun, identify, 16, kIn, Zeros(512));
    // 0x72 is descriptor-format sense. The ATA status descriptor begins at byte 8 with the error
    // at its byte 3 and the status at its byte 13, which gives bytes 11 and 21.
    EXPECT_EQ(a.sense[0], 0x72);
    EXPECT_EQ(a.sense[11], 0x04);
    EXPECT_EQ(a.sense[21], 0x51);
    // Directly: the returned registers say it.
    std::vector<std::uint8_t> data(512);
    win::ATA_PASS_THROUGH_DIRECT apt{};
    apt.Length = 48;
    apt.AtaFlags = 0x0B;
    apt.DataTransferLength = 512;
    apt.TimeOutValue = 10;
    apt.DataBuffer = data.data();
    // Entry 6 of the task file is the command register on the way in and the status on the way
    // out. The task file begins at byte 40, so error and status are read at 40 and 46.
    apt.CurrentTaskFile[6] = 0xEC;
    std::vector<std::uint8_t> buffer(48);
    std::memcpy(buffer.data(), &apt, 48);
    ASSERT_TRUE(IoControl(DiskPath(scope.machine(), "OSA1E9F0002"), win::IOCTL_ATA_PASS_THROUGH_DIRECT, buffer).sent);
    EXPECT_EQ(buffer[40], 0x04);  // error
    EXPECT_EQ(buffer[46], 0x51);  // status
}

TEST_F(DeviceFaultsTest, NvmeAndSmpRequestsFailInTheirOwnWay)
{
    // Without a count the fault hits one request. The second NVMe read below therefore meets only
    // the short transfer.
    faults.Arm(FaultTarget::Of(RequestKind::Nvme, 0x06), Fault::CheckCondition(0, 0, 0));
    std::array<std::uint32_t, 16> identify{};
    identify[0] = 0x06;
    identify[10] = 1;
    const NvmeAnswer nvme = NvmeRead(scope.Path("nvme1"), identify, 4096);
    EXPECT_TRUE(nvme.io.sent);
    EXPECT_NE(nvme.completionStatus, 0u);
    EXPECT_EQ(nvme.data, std::vector<std::uint8_t>(4096, 0x55));  // as the caller left it
    faults.Arm(FaultTarget::Of(RequestKind::Nvme, 0x06), Fault::ShortTransfer(100));
    const NvmeAnswer cut = NvmeRead(scope.Path("nvme1"), identify, 4096);
    EXPECT_EQ(cut.completionStatus, 0u);
    // Byte 99 is the last one delivered. The remaining 3,996 bytes must still hold the fill value
    // 0x55.
    EXPECT_NE(cut.data[99], 0x55);
    EXPECT_EQ(std::count(cut.data.begin() + 100, cut.data.end(), 0x55), 4096 - 100);

    const auto phys = CsmiPhyInfo(hba);
    const std::uint64_t expander = Big(phys, win::CsmiPhyInfoLayout::kEntries + win::CsmiPhyInfoLayout::kAttachedSasAddress, 8);
    faults.Arm(FaultTarget::Of(RequestKind::Smp, 0x10), Fault::CheckCondition(0, 0, 0));
    // The same request twice: the first uses up the fault, the second gets a normal answer.
    EXPECT_EQ(SmpDiscover(hba, 0, 0, expander, 0).response[2], 0x02);  // SMP function failed
    EXPECT_EQ(SmpDiscover(hba, 0, 0, expander, 0).response[2], 0x00);
}

TEST_F(DeviceFaultsTest, DiskRequestsAreBusyShortOrUnanswered)
{
    const Sim::OsDisk disk = scope.machine().Os().disks.at(0);
    // Starts from a target that matches everything and narrows it to one control code on one disk.
    FaultTarget target = FaultTarget::Any();
    target.disk = disk.number;
    target.ioControlCode = win::IOCTL_DISK_GET_LENGTH_INFO;
    faults.Arm(target, Fault::Busy(1));
    EXPECT_EQ(Query(disk.interfacePath, win::IOCTL_DISK_GET_LENGTH_INFO, 8).first.error, win::ERROR_BUSY);
    EXPECT_TRUE(Query(disk.interfacePath, win::IOCTL_DISK_GET_LENGTH_INFO, 8).first.sent);

    // A short READ(10) through the pass-through tells its length.
    faults.Arm(FaultTarget::Scsi(0x28), Fault::ShortTransfer(100));
    std::vector<std::uint8_t> data(512, 0xEE);
    win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE request{};
    request.Request.Length = 56;
    request.Request.CdbLength = 10;
    request.Request.SenseInfoLength = 32;
    request.Request.DataIn = 1;
    request.Request.DataTransferLength = 512;
    request.Request.TimeOutValue = 20;
    request.Request.DataBuffer = data.data();
    // The sense area follows the 56-byte request, and its 32 bytes bring the buffer to 88.
    request.Request.SenseInfoOffset = 56;
    request.Request.Cdb[0] = 0x28;
    request.Request.Cdb[8] = 1;
    std::vector<std::uint8_t> buffer(88);
    std::memcpy(buffer.data(), &request, 88);
    ASSERT_TRUE(IoControl(disk.interfacePath, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, buffer).sent);
    // Offset 12 is the transfer length, which the driver rewrites from 512 to the 100 bytes moved.
    // data[100], the first byte beyond them, keeps its fill value.
    EXPECT_EQ(Little(buffer, 12, 4), 100u);
    EXPECT_EQ(data[100], 0xEE);

    // A disk that never answers costs the request's time-out.
    faults.Arm(FaultTarget::Scsi(0x28), Fault::NoAnswer());
    const std::uint64_t before = scope.clock().TotalSleptMilliseconds();
    // The request is copied in again because the short answer left 100 as the length in the
    // buffer.
    std::memcpy(buffer.data(), &request, 88);
    const IoAnswer late = IoControl(disk.interfacePath, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, buffer);
    EXPECT_EQ(late.error, win::ERROR_SEM_TIMEOUT);
    // The time-out of 20 seconds in the request appears as 20,000 milliseconds slept on the
    // scope's clock.
    EXPECT_EQ(scope.clock().TotalSleptMilliseconds() - before, 20000u);
}

} // namespace
