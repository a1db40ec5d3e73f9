// NVMe admin commands through the miniport request, and logical-drive block
// I/O, from the command objects down to the bytes sent.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/StorageIoctl.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

const std::string kNvme = "\\\\?\\pci#nvme#1";
const std::string kController = "\\\\?\\pci#ctl#1";

// Transports that hand their requests to the dispatch.
class AddressedNvme : public NVMEDevice {
public:
    explicit AddressedNvme(std::string address) : address_(std::move(address)) {}
    bool Send(NVMECommand& command) override { return SendNVMEByAddress(address_, *command.GetRequest()); }

private:
    std::string address_;
};

class AddressedLogicalIo : public LogicalIODevice {
public:
    explicit AddressedLogicalIo(std::string address) : address_(std::move(address)) {}
    bool Send(LogicalIOCommand& command) override { return SendLogicalIOByAddress(address_, *command.GetRequest()); }

private:
    std::string address_;
};

class NvmeTest : public ::testing::Test {
protected:
    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    AddressedNvme drive{MakeAddress(kNvme, "", "")};
};

TEST_F(NvmeTest, IdentifyControllerRequestByteForByte) {
    machine.AddDevice(kNvme, Answer([](std::span<std::uint8_t> out) {
                          out[152] = 0x4D;
                          out[152 + 4095] = 0x01;
                      }));
    NVMEIdentifyController identify;
    ASSERT_TRUE(identify.Send(&drive));

    ASSERT_EQ(machine.requests.size(), 1u);
    EXPECT_EQ(machine.requests[0].code, win::IOCTL_SCSI_MINIPORT);
    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 4249u);
    EXPECT_EQ(Le(sent, 0, 4), 28u);
    EXPECT_EQ(Text(sent, 4, 8), "NvmeMini");
    EXPECT_EQ(Le(sent, 12, 4), 1u);  // time-out 0 goes as 1
    EXPECT_EQ(Le(sent, 16, 4), 0xE0002000u);
    EXPECT_EQ(Le(sent, 20, 4), 0u);
    EXPECT_EQ(Le(sent, 24, 4), 4249u - 28u);
    EXPECT_TRUE(AllZero(sent, 28, 24));
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(identify.Data());
    const std::uint32_t dwords[16] = {6, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(address),
                                      static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32), 0,
                                      4096, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Le(sent, 52 + 4 * i, 4), dwords[i]) << "dword " << i;
    EXPECT_TRUE(AllZero(sent, 116, 16));
    EXPECT_EQ(Le(sent, 132, 4), 2u);     // device to host
    EXPECT_EQ(Le(sent, 136, 4), 0u);     // admin queue
    EXPECT_EQ(Le(sent, 140, 4), 0u);
    EXPECT_EQ(Le(sent, 144, 4), 0u);
    EXPECT_EQ(Le(sent, 148, 4), 4249u);  // return buffer: the whole request
    for (std::size_t i = 152; i < 152 + 4096; ++i)
        ASSERT_EQ(sent[i], 0x55) << i;
    EXPECT_EQ(sent[4248], 0);

    EXPECT_EQ(identify.Data()[0], 0x4D);
    EXPECT_EQ(identify.Data()[4095], 0x01);
}

TEST_F(NvmeTest, DriverAndDriveRefusalsAreFailures) {
    struct Case {
        std::uint32_t returnCode;
        std::uint32_t completionDword3;
        bool success;
        std::uint32_t status;
    } cases[] = {
        {0, 0x00010000, true, 0},               // phase tag only
        {0, (0x0002u << 17) | 0x10000, false, 2},  // invalid field
        {5, 0, false, 0},
    };
    for (const Case& c : cases) {
        machine.AddDevice(kNvme, Answer([c](std::span<std::uint8_t> out) {
                              PutLe(out, 20, 4, c.returnCode);
                              PutLe(out, 128, 4, c.completionDword3);
                          }));
        NVMEGetLogPage page;
        EXPECT_EQ(page.Send(&drive), c.success) << c.returnCode << " " << c.completionDword3;
        EXPECT_EQ(page.GetRequest()->returnCode, c.returnCode);
        EXPECT_EQ(page.GetRequest()->completionStatus, c.status);
    }
    EXPECT_EQ(machine.requests.back().input.size(), 512u + 153u);

    machine.AddDevice(kNvme, [](const IoRequest&, std::span<std::uint8_t>) { return win::ERROR_IO_DEVICE; });
    NVMEGetLogPage unsent;
    EXPECT_FALSE(unsent.Send(&drive));
    EXPECT_EQ(unsent.Data()[0], 0x55);
}

TEST_F(NvmeTest, DataOutDirectionsAndLengths) {
    machine.AddDevice(kNvme, Answer([](std::span<std::uint8_t> out) { out[152] = 0x99; }));
    std::uint8_t payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        std::uint32_t direction;
        std::uint32_t wire;
        std::uint32_t dataLength;
        std::uint32_t returnLength;
        std::uint8_t firstAfter;
    } cases[] = {
        {Command::kDirectionOut, 1, 8, 0, 1},
        {Command::kDirectionInOut, 3, 8, 161, 0x99},
        {Command::kDirectionNone, 0, 0, 161, 1},
    };
    for (const Case& c : cases) {
        machine.requests.clear();
        payload[0] = 1;
        Command::NVMERequest request{};
        request.direction = c.direction;
        request.timeout = 30;
        request.queue = 3;
        request.data = payload;
        request.dataLength = sizeof payload;
        EXPECT_TRUE(SendNVMEByAddress(MakeAddress(kNvme, "", ""), request));
        const auto& sent = machine.Sent();
        ASSERT_EQ(sent.size(), 161u);
        EXPECT_EQ(Le(sent, 12, 4), 30u);
        EXPECT_EQ(Le(sent, 132, 4), c.wire);
        EXPECT_EQ(Le(sent, 136, 4), 3u);
        EXPECT_EQ(Le(sent, 140, 4), c.dataLength);
        EXPECT_EQ(Le(sent, 148, 4), c.returnLength);
        EXPECT_EQ(sent[152], c.direction == Command::kDirectionNone ? 0 : 1);
        EXPECT_EQ(payload[0], c.firstAfter) << c.direction;
    }
}

// --- Logical-drive block I/O ---------------------------------------------------

class LogicalIoTest : public NvmeTest {};

TEST_F(LogicalIoTest, ControllerOwnDriverReadsWithRead16InTheDrivesBlocks) {
    machine.AddDevice(kController, Answer([](std::span<std::uint8_t> out) { out[148] = 0xAB; }));
    std::vector<std::uint8_t> buffer(8192);
    AddressedLogicalIo drive(MakeAddress(kController, "0", "CISS:0000070000000000", "CISS:0000000000000000"));
    LogicalIOCommand read(false, buffer.data(), 8192, 4096, 0x0102030405ull);
    ASSERT_TRUE(read.Send(&drive));

    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 148u + 8192u);
    EXPECT_EQ(Slice(sent, 28, 8), (std::vector<std::uint8_t>{0, 0, 7, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sent[38], 16);
    EXPECT_EQ(Slice(sent, 40, 16), (std::vector<std::uint8_t>{0x88, 0, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05, 0, 0,
                                                              0, 2, 0, 0}));
    EXPECT_EQ(Le(sent, 56, 4), 1u);
    EXPECT_EQ(buffer[0], 0xAB);

    // A write of one 512-byte block.
    machine.requests.clear();
    LogicalIOCommand write(true, buffer.data(), 512, 512, 1);
    ASSERT_TRUE(write.Send(&drive));
    EXPECT_EQ(Slice(machine.Sent(), 40, 16),
              (std::vector<std::uint8_t>{0x8A, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Le(machine.Sent(), 56, 4), 2u);
}

TEST_F(LogicalIoTest, FailedScsiStatusAndBadLengthsAreFailures) {
    machine.AddDevice(kController, Answer([](std::span<std::uint8_t> out) { out[76] = 2; }));
    std::vector<std::uint8_t> buffer(4096);
    AddressedLogicalIo drive(MakeAddress(kController, "0", "CISS:0000070000000000"));
    LogicalIOCommand checkCondition(false, buffer.data(), 4096, 512, 0);
    EXPECT_FALSE(checkCondition.Send(&drive));
    EXPECT_EQ(machine.requests.size(), 1u);

    // A controller that refuses the request (invalid request, no SCSI
    // status) moved no data; an underrun still counts as done.
    for (const auto& [commandStatus, success] : {std::pair{4, false}, std::pair{2, true}}) {
        machine.AddDevice(kController, Answer([status = commandStatus](std::span<std::uint8_t> out) {
                              PutLe(out, 78, 2, static_cast<std::uint64_t>(status));
                          }));
        LogicalIOCommand read(false, buffer.data(), 4096, 512, 0);
        EXPECT_EQ(read.Send(&drive), success) << commandStatus;
    }

    machine.AddDevice(kController, Answer([](std::span<std::uint8_t> out) { out[76] = 2; }));
    machine.requests.clear();
    LogicalIOCommand noBlockSize(false, buffer.data(), 4096, 0, 0);
    EXPECT_FALSE(noBlockSize.Send(&drive));
    EXPECT_EQ(noBlockSize.GetRequest()->osError, win::ERROR_INVALID_PARAMETER);
    LogicalIOCommand partialBlock(false, buffer.data(), 1000, 512, 0);
    EXPECT_FALSE(partialBlock.Send(&drive));
    EXPECT_TRUE(machine.requests.empty());

    // Kinds other than 0 and 1 have no block road.
    AddressedLogicalIo disk(MakeAddress(kController, "5", ""));
    LogicalIOCommand other(false, buffer.data(), 512, 512, 0);
    EXPECT_FALSE(other.Send(&disk));
    EXPECT_EQ(other.GetRequest()->osError, 0u);
    EXPECT_TRUE(machine.requests.empty());
}

TEST_F(LogicalIoTest, AacControllerWritesThroughItsEnclosureTarget) {
    machine.AddDevice(kController, Answer([](std::span<std::uint8_t> out) { out[31] = 1; }));
    std::vector<std::uint8_t> buffer(8 * 512, 0x3C);
    AddressedLogicalIo drive(MakeAddress(kController, "1", "CISS:0201000000000000", "SCSI:0:7:0"));
    LogicalIOCommand write(true, buffer.data(), 8 * 512, 512, 1ull << 32);
    ASSERT_TRUE(write.Send(&drive));

    const auto& sent = machine.Sent();
    EXPECT_EQ(Text(sent, 4, 8), std::string("AACAPI\0\0", 8));
    EXPECT_EQ(sent[34], 7);  // target of the enclosure processor
    EXPECT_EQ(sent[38], 16);
    EXPECT_EQ(Slice(sent, 100, 16), (std::vector<std::uint8_t>{0x27, 0x02, 0, 0, 0, 0, 0x30, 0x00, 0x08, 0x01, 0, 0,
                                                               0, 1, 0, 0}));
    EXPECT_EQ(Le(sent, 40, 4), 0x20u | 0x80u);
    EXPECT_EQ(sent.size(), 120u + 4096u);
    EXPECT_EQ(sent[120], 0x3C);
}

} // namespace
