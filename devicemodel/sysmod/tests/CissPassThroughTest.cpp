// The controller pass-through, reached through the dispatch: the request
// buffers byte for byte and the answers copied back.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/CissPassThrough.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "devicemodel/sysmod/tests/SendPathHelpers.h"
#include "platform/OpenHandles.h"
#include "platform/StorageIoctl.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

const std::string kPath = "\\\\?\\pci#ven_1f3a#ctl0";

void ExpectCissHeader(const std::vector<std::uint8_t>& sent, std::uint32_t controlCode, std::uint32_t length) {
    ExpectMiniportHeader(sent, std::string("BRDCISS\0", 8), 180, controlCode, length);
}

class CissPassThroughTest : public ::testing::Test {
protected:
    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    std::uint8_t sense[64] = {};
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(512, 0);

    Command::BMICRequest Bmic(std::uint8_t opcode, std::uint32_t direction) {
        Command::BMICRequest request{};
        request.opcode = opcode;
        request.direction = direction;
        request.data = data.data();
        request.dataLength = static_cast<std::uint32_t>(data.size());
        request.sense = sense;
        request.senseLength = 32;
        return request;
    }
};

TEST(ControllerCommandCdbTest, TargetsOpcodeAndTransferLength) {
    Command::BMICRequest request{};
    request.opcode = 0x11;
    request.dataLength = 512;
    std::uint8_t cdb[10];
    BuildControllerCommandCdb(request, cdb);
    EXPECT_EQ(std::vector<std::uint8_t>(cdb, cdb + 10),
              (std::vector<std::uint8_t>{0x26, 0, 0, 0, 0, 0, 0x11, 0x02, 0x00, 0}));

    request.direction = Command::kDirectionOut;
    request.opcode = 0x20;
    request.target = 0x01020304;
    request.target16 = 0x0A05;
    request.dataLength = 0x12345;  // only the low 16 bits travel
    BuildControllerCommandCdb(request, cdb);
    EXPECT_EQ(std::vector<std::uint8_t>(cdb, cdb + 10),
              (std::vector<std::uint8_t>{0x27, 0x05, 1, 2, 3, 4, 0x20, 0x23, 0x45, 0x0A}));

    request.blockCount = 8;
    BuildControllerCommandCdb(request, cdb);
    EXPECT_EQ(cdb[7], 0);
    EXPECT_EQ(cdb[8], 8);
}

TEST_F(CissPassThroughTest, IdentifyControllerDataRequestByteForByte) {
    machine.AddDevice(kPath, Answer([](std::span<std::uint8_t> out) {
                          out[76] = 0;                  // SCSI status
                          PutLe(out, 78, 2, 0x0002);    // command status: underrun
                          for (int i = 0; i < 40; ++i)
                              out[92 + i] = static_cast<std::uint8_t>(0xA0 + i);
                          out[148] = 6;                 // first data byte
                          out[148 + 511] = 0x5A;        // last
                      }));
    Command::BMICRequest request = Bmic(0x11, Command::kDirectionIn);
    request.timeout = 7;  // the driver always gets 180 seconds

    EXPECT_TRUE(SendBMICByAddress(MakeAddress(kPath, "0", "CISS:0000000000000000"), request));

    ASSERT_EQ(machine.requests.size(), 1u);
    EXPECT_EQ(machine.requests[0].code, win::IOCTL_SCSI_MINIPORT);
    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 660u);
    EXPECT_EQ(machine.requests[0].outputSize, 660u);
    ExpectCissHeader(sent, 2, 632);
    EXPECT_TRUE(AllZero(sent, 28, 8));   // LUN: the controller itself
    EXPECT_EQ(Le(sent, 36, 2), 180u);
    EXPECT_EQ(sent[38], 10);
    EXPECT_EQ(sent[39], 0);
    EXPECT_EQ(Slice(sent, 40, 16),
              (std::vector<std::uint8_t>{0x26, 0, 0, 0, 0, 0, 0x11, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Le(sent, 56, 4), 1u);      // from the device
    EXPECT_TRUE(AllZero(sent, 60, 660 - 60));

    EXPECT_EQ(request.lowLevelStatus, 0);
    EXPECT_EQ(request.commandStatus, 2);
    EXPECT_EQ(request.scsiStatus, 0);
    EXPECT_EQ(request.senseLength, 32u);
    EXPECT_EQ(sense[0], 0xA0);
    EXPECT_EQ(sense[31], 0xA0 + 31);
    EXPECT_EQ(sense[32], 0);
    EXPECT_EQ(data[0], 6);
    EXPECT_EQ(data[511], 0x5A);
}

TEST_F(CissPassThroughTest, DataOutAndInOutCarryTheCallersData) {
    for (std::uint32_t direction : {Command::kDirectionOut, Command::kDirectionInOut}) {
        machine.requests.clear();
        machine.AddDevice(kPath, Answer([](std::span<std::uint8_t> out) { out[148] = 0xEE; }));
        data.assign(16, 0);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i + 1);
        Command::BMICRequest request = Bmic(0x27, direction);

        EXPECT_TRUE(SendBMICByAddress(MakeAddress(kPath, "0", "CISS:0000000000000000"), request));
        const auto& sent = machine.Sent();
        ASSERT_EQ(sent.size(), 164u);
        EXPECT_EQ(sent[40], 0x27);
        EXPECT_EQ(Le(sent, 56, 4), 2u);
        EXPECT_EQ(Slice(sent, 148, 16)[15], 16);
        EXPECT_EQ(sent[148], 1);
        // In and out: the answer replaces the caller's bytes; out only: kept.
        EXPECT_EQ(data[0], direction == Command::kDirectionInOut ? 0xEE : 1) << direction;
    }
}

TEST_F(CissPassThroughTest, NoDataCommandStillSendsAnEightByteArea) {
    machine.AddDevice(kPath, Answer());
    Command::BMICRequest request = Bmic(0x12, Command::kDirectionNone);
    request.data = nullptr;
    request.dataLength = 0;
    EXPECT_TRUE(SendBMICByAddress(MakeAddress(kPath, "0", "CISS:0000000000000000"), request));
    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 156u);
    ExpectCissHeader(sent, 2, 128);
    EXPECT_EQ(Le(sent, 56, 4), 4u);
    EXPECT_EQ(sent[40], 0x27);
    EXPECT_EQ(sent[47], 0);  // transfer length 0
    EXPECT_EQ(sent[48], 0);
}

TEST_F(CissPassThroughTest, RefusedRequestLeavesEverythingUntouched) {
    machine.AddDevice(kPath, Answer([](std::span<std::uint8_t> out) {
                          PutLe(out, 20, 4, 1);  // driver refuses
                          out[76] = 2;
                          PutLe(out, 78, 2, 4);
                          out[92] = 0x70;
                          out[148] = 9;
                      }));
    Command::BMICRequest request = Bmic(0x11, Command::kDirectionIn);
    EXPECT_FALSE(SendBMICByAddress(MakeAddress(kPath, "0", "CISS:0000000000000000"), request));
    EXPECT_EQ(request.lowLevelStatus, 0);
    EXPECT_EQ(request.scsiStatus, 0);
    EXPECT_EQ(request.commandStatus, 0);
    EXPECT_EQ(sense[0], 0);
    EXPECT_EQ(data[0], 0);
}

TEST_F(CissPassThroughTest, DriverErrorAndMissingNodeBecomeTheLowLevelStatus) {
    machine.AddDevice(kPath, [](const IoRequest&, std::span<std::uint8_t>) { return win::ERROR_IO_DEVICE; });
    Command::BMICRequest request = Bmic(0x11, Command::kDirectionIn);
    EXPECT_FALSE(SendBMICByAddress(MakeAddress(kPath, "0", "CISS:0000000000000000"), request));
    EXPECT_EQ(request.lowLevelStatus, static_cast<std::int32_t>(win::ERROR_IO_DEVICE));

    EXPECT_FALSE(SendBMICByAddress(MakeAddress("\\\\.\\Gone", "0", "CISS:0000000000000000"), request));
    EXPECT_EQ(request.lowLevelStatus, static_cast<std::int32_t>(win::ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(machine.requests.size(), 1u);
    EXPECT_EQ(win::OpenDeviceHandleCount(), 0u);
}

TEST_F(CissPassThroughTest, ScsiCommandToAPhysicalDeviceByLunAddress) {
    machine.AddDevice(kPath, Answer([](std::span<std::uint8_t> out) {
                          out[76] = 2;
                          PutLe(out, 78, 2, 1);
                          for (int i = 0; i < 40; ++i)
                              out[92 + i] = static_cast<std::uint8_t>(i + 1);
                      }));
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 0x60, 0};
    std::vector<std::uint8_t> buffer(96, 0);
    Command::SCSIRequest request =
        ScsiRequest(Command::kDirectionIn, inquiry, 6, buffer.data(), 96, sense, 64);  // more than the driver returns

    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kPath, "0", "BMIC:3"), request));
    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 148u + 96u);
    EXPECT_EQ(Slice(sent, 28, 8), (std::vector<std::uint8_t>{3, 0, 0, 0x40, 0, 0, 0, 0}));
    EXPECT_EQ(sent[38], 6);
    EXPECT_EQ(Slice(sent, 40, 6), std::vector<std::uint8_t>(inquiry, inquiry + 6));
    EXPECT_EQ(request.scsiStatus, 2);
    EXPECT_EQ(request.commandStatus, 1);
    EXPECT_EQ(request.senseLength, 40u);
    EXPECT_EQ(sense[39], 40);
    EXPECT_EQ(sense[40], 0);

    machine.requests.clear();
    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kPath, "0", "CISS:0102030405060708"), request));
    EXPECT_EQ(Slice(machine.Sent(), 28, 8), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(CissPassThroughTest, ScanDirectionGoesAsTheNoDataRequest) {
    machine.AddDevice(kPath, Answer([](std::span<std::uint8_t> out) { PutLe(out, 52, 2, 0x0003); }));
    const std::uint8_t cdb[10] = {0x27, 0, 0, 0, 0, 0, 0x99, 0, 0, 0};
    for (std::uint32_t direction : {1u, std::uint32_t{Command::kDirectionScan}}) {
        machine.requests.clear();
        Command::SCSIRequest request = ScsiRequest(direction, cdb, 10);
        request.scsiStatus = 0x55;
        EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kPath, "0", "BMIC:3"), request));
        const auto& sent = machine.Sent();
        ASSERT_EQ(sent.size(), 68u);
        ExpectCissHeader(sent, 4, 40);
        EXPECT_EQ(Slice(sent, 28, 8), (std::vector<std::uint8_t>{3, 0, 0, 0x40, 0, 0, 0, 0}));
        EXPECT_EQ(Slice(sent, 36, 10), std::vector<std::uint8_t>(cdb, cdb + 10));
        EXPECT_TRUE(AllZero(sent, 46, 22));
        EXPECT_EQ(request.commandStatus, 3);
        EXPECT_EQ(request.scsiStatus, 0);
    }
}

TEST_F(CissPassThroughTest, EmptyLunAddressIsRefusedWithoutSending) {
    LogCapture log(0x20);
    machine.AddDevice(kPath, Answer());
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 0x60, 0};
    for (const char* transport : {"BMIC:", "CISS:"}) {
        Command::SCSIRequest request{};
        request.cdb = cdb;
        request.cdbLength = 6;
        EXPECT_FALSE(SendSCSIByAddress(MakeAddress(kPath, "0", transport), request));
        EXPECT_EQ(request.commandStatus, kInvalidAddressCommandStatus);
    }
    EXPECT_EQ(log.Count("Invalid or empty CISS address. Command failed."), 2);
    EXPECT_TRUE(machine.requests.empty());
}

} // namespace
