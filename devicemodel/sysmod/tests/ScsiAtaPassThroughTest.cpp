// The Windows SCSI and ATA pass-through roads and the ATA PASS-THROUGH(16)
// CDB with its sense reading.
#include <gtest/gtest.h>

#include <cstring>

#include "devicemodel/sysmod/ATACommand.h"
#include "devicemodel/sysmod/AtaPassThrough.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/tests/LogCapture.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "devicemodel/sysmod/tests/SendPathHelpers.h"
#include "platform/StorageIoctl.h"

namespace {

using namespace Interface::SysMod;
using namespace SysModTest;

const std::string kDisk = "\\\\?\\scsi#disk#1";

class ScsiPassThroughTest : public ::testing::Test {
protected:
    ScriptedMachineScope scope;
    ScriptedMachine& machine = scope.machine;
    std::uint8_t sense[64];
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(36, 0);
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 36, 0};

    Command::SCSIRequest Inquiry() {
        std::memset(sense, 0xCC, sizeof sense);
        Command::SCSIRequest request =
            ScsiRequest(Command::kDirectionIn, inquiry, 6, data.data(), 36, sense, 32);
        return request;
    }
};

// The driver of a disk: status and sense into the record, data straight
// into the caller's buffer.
IoHandler DiskAnswer(std::uint8_t status, std::size_t senseBytes) {
    return [=](const IoRequest& request, std::span<std::uint8_t> out) {
        std::memcpy(out.data(), request.input.data(), out.size());
        out[2] = status;
        for (std::size_t i = 0; i < senseBytes; ++i)
            out[56 + i] = static_cast<std::uint8_t>(0x70 + i);
        void* buffer = nullptr;
        std::memcpy(&buffer, request.input.data() + 24, sizeof buffer);
        if (buffer != nullptr)
            static_cast<std::uint8_t*>(buffer)[0] = 0x0D;
        return win::ERROR_SUCCESS;
    };
}

TEST_F(ScsiPassThroughTest, RequestRecordByteForByte) {
    machine.AddDevice(kDisk, DiskAnswer(0, 0));
    Command::SCSIRequest request = Inquiry();
    EXPECT_TRUE(SendSCSIByAddress(MakeAddress(kDisk, "5", "SCSI:1:2:3"), request));

    ASSERT_EQ(machine.requests.size(), 1u);
    EXPECT_EQ(machine.requests[0].code, win::IOCTL_SCSI_PASS_THROUGH_DIRECT);
    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 88u);
    EXPECT_EQ(machine.requests[0].outputSize, 88u);
    EXPECT_EQ(Le(sent, 0, 2), 56u);
    EXPECT_EQ(Slice(sent, 2, 8), (std::vector<std::uint8_t>{0, 1, 2, 3, 6, 32, 1, 0}));
    EXPECT_EQ(Le(sent, 12, 4), 36u);
    EXPECT_EQ(Le(sent, 16, 4), 1u);  // time-out 0 goes as 1 second
    EXPECT_EQ(Le(sent, 24, 8), reinterpret_cast<std::uintptr_t>(data.data()));
    EXPECT_EQ(Le(sent, 32, 4), 56u);
    EXPECT_EQ(Slice(sent, 36, 16), (std::vector<std::uint8_t>{0x12, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(AllZero(sent, 52, 36));
    EXPECT_EQ(data[0], 0x0D);
    EXPECT_EQ(request.lowLevelStatus, 0);
    EXPECT_EQ(request.commandStatus, 0);
}

TEST_F(ScsiPassThroughTest, DirectionsTimeoutAndAddressForms) {
    struct Case {
        std::uint32_t direction;
        const char* kind;
        const char* transport;
        std::uint32_t timeout;
        std::uint8_t dataIn;
        std::uint8_t path, target, lun;
        std::uint32_t sentTimeout;
    } cases[] = {
        {Command::kDirectionOut, "5", "SCSI:0:7:0", 30, 0, 0, 7, 0, 30},
        {Command::kDirectionInOut, "5", "", 0, 0, 0, 0, 0, 1},
        {Command::kDirectionNone, "5", "SCSI:2", 5, 2, 2, 0, 0, 5},
        // The kind wins over a controller-style transport address.
        {Command::kDirectionIn, "5", "CISS:0000000000000000", 0, 1, 0, 0, 0, 1},
        {Command::kDirectionIn, "1", "", 0, 0, 0, 0, 0, 0},  // AAC road needs an address: nothing sent
    };
    machine.AddDevice(kDisk, DiskAnswer(0, 0));
    for (const Case& c : cases) {
        machine.requests.clear();
        Command::SCSIRequest request = Inquiry();
        request.direction = c.direction;
        request.timeout = c.timeout;
        SendSCSIByAddress(MakeAddress(kDisk, c.kind, c.transport), request);
        if (std::string(c.kind) == "1") {
            EXPECT_TRUE(machine.requests.empty());
            continue;
        }
        ASSERT_EQ(machine.requests.size(), 1u) << c.transport;
        const auto& sent = machine.Sent();
        EXPECT_EQ(sent[8], c.dataIn) << c.direction;
        EXPECT_EQ(sent[3], c.path) << c.transport;
        EXPECT_EQ(sent[4], c.target) << c.transport;
        EXPECT_EQ(sent[5], c.lun) << c.transport;
        EXPECT_EQ(Le(sent, 16, 4), c.sentTimeout);
    }
}

TEST_F(ScsiPassThroughTest, SenseIsCutTo32BytesAndTheStatusDecides) {
    machine.AddDevice(kDisk, DiskAnswer(2, 32));
    Command::SCSIRequest request = Inquiry();
    request.senseLength = 64;
    EXPECT_FALSE(SendSCSIByAddress(MakeAddress(kDisk, "5", ""), request));
    EXPECT_EQ(request.scsiStatus, 2);
    EXPECT_EQ(request.senseLength, 32u);
    EXPECT_EQ(sense[0], 0x70);
    EXPECT_EQ(sense[31], 0x70 + 31);
    for (int i = 32; i < 64; ++i)
        EXPECT_EQ(sense[i], 0) << i;  // zeroed, not copied
}

TEST_F(ScsiPassThroughTest, FailedIoControlIsLoggedWithItsError) {
    LogCapture log(0x20);
    machine.AddDevice(kDisk, [](const IoRequest&, std::span<std::uint8_t>) { return win::ERROR_GEN_FAILURE; });
    Command::SCSIRequest request = Inquiry();
    EXPECT_FALSE(SendSCSIByAddress(MakeAddress(kDisk, "5", ""), request));
    EXPECT_EQ(request.lowLevelStatus, static_cast<std::int32_t>(win::ERROR_GEN_FAILURE));
    EXPECT_EQ(request.scsiStatus, 0);
    EXPECT_NE(log.Text().find("Error Code: 0x  1F"), std::string::npos) << log.Text();
}

// --- ATA ---------------------------------------------------------------------

Command::ATARequest IdentifyDevice(std::vector<std::uint8_t>& buffer) {
    Command::ATARequest request{};
    request.direction = Command::kDirectionIn;
    request.current[Command::kAtaCommand] = 0xEC;
    request.data = buffer.data();
    request.dataLength = static_cast<std::uint32_t>(buffer.size());
    return request;
}

TEST(AtaPassThrough16Test, CdbFromTheRegisters) {
    std::vector<std::uint8_t> buffer(4096);
    Command::ATARequest request = IdentifyDevice(buffer);
    std::uint8_t cdb[16];
    EXPECT_FALSE(BuildAtaPassThrough16Cdb(request, cdb, 12));
    ASSERT_TRUE(BuildAtaPassThrough16Cdb(request, cdb, 16));
    EXPECT_EQ(std::vector<std::uint8_t>(cdb, cdb + 16),
              (std::vector<std::uint8_t>{0x85, 0x09, 0x2E, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0}));

    // A 48-bit write with every register set.
    Command::ATARequest write{};
    write.direction = Command::kDirectionOut;
    const std::uint8_t previous[8] = {0x11, 0x12, 0x13, 0x14, 0x15, 0, 0, 0};
    const std::uint8_t current[8] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x40, 0x35, 0};
    std::memcpy(write.previous, previous, 8);
    std::memcpy(write.current, current, 8);
    ASSERT_TRUE(BuildAtaPassThrough16Cdb(write, cdb, 16));
    EXPECT_EQ(std::vector<std::uint8_t>(cdb, cdb + 16),
              (std::vector<std::uint8_t>{0x85, 0x0B, 0x26, 0x11, 0x21, 0x12, 0x22, 0x13, 0x23, 0x14, 0x24, 0x15,
                                         0x25, 0x40, 0x35, 0}));

    Command::ATARequest nonData{};
    nonData.direction = Command::kDirectionNone;
    ASSERT_TRUE(BuildAtaPassThrough16Cdb(nonData, cdb, 16));
    EXPECT_EQ(cdb[1], 0x07);
    EXPECT_EQ(cdb[2], 0x26);
}

TEST(AtaPassThrough16Test, StatusInTheSenseData) {
    auto descriptor = [](std::uint8_t status) {
        std::vector<std::uint8_t> sense(32, 0);
        sense[0] = 0x72;
        sense[7] = 14;
        sense[8] = 0x09;
        sense[9] = 0x0C;
        sense[21] = status;
        return sense;
    };
    auto fixed = [](std::uint8_t code, std::uint8_t status) {
        std::vector<std::uint8_t> sense(18, 0);
        sense[0] = code;
        sense[4] = status;
        return sense;
    };
    std::vector<std::uint8_t> otherDescriptor = descriptor(0x50);
    otherDescriptor[8] = 0x02;
    const std::pair<std::vector<std::uint8_t>, bool> cases[] = {
        {descriptor(0x51), false}, {descriptor(0x50), true}, {fixed(0x71, 0x50), true},
        {fixed(0x70, 0x51), false}, {std::vector<std::uint8_t>(8, 0), true}, {fixed(0x7F, 0x50), false},
        {otherDescriptor, false},   {std::vector<std::uint8_t>(12, 0x72), false},
    };
    for (const auto& [sense, accepted] : cases)
        EXPECT_EQ(CheckAtaPassThroughSense(sense.data(), static_cast<std::uint32_t>(sense.size())), accepted)
            << int(sense[0]);
    EXPECT_FALSE(CheckAtaPassThroughSense(descriptor(0x50).data(), 0));
}

class AtaRoadTest : public ScsiPassThroughTest {};

TEST_F(AtaRoadTest, DirectAtaPassThroughByteForByte) {
    machine.AddDevice(kDisk, Answer([](std::span<std::uint8_t> out) {
                          out[32 + 1] = 0x01;  // previous count
                          out[40 + 0] = 0x00;  // error
                          out[40 + 1] = 0x02;  // count
                          out[40 + 6] = 0x50;  // status
                      }));
    std::vector<std::uint8_t> buffer(512);
    Command::ATARequest request = IdentifyDevice(buffer);
    request.current[Command::kAtaDevice] = 0xA0;
    std::uint8_t answer[8] = {};
    request.answer = answer;
    request.answerLength = sizeof answer;

    EXPECT_TRUE(SendATAByAddress(MakeAddress(kDisk, "5", "", "", "", "ATA"), request));
    ASSERT_EQ(machine.requests.size(), 1u);
    EXPECT_EQ(machine.requests[0].code, win::IOCTL_ATA_PASS_THROUGH_DIRECT);
    const auto& sent = machine.Sent();
    ASSERT_EQ(sent.size(), 48u);
    EXPECT_EQ(Le(sent, 0, 2), 48u);
    EXPECT_EQ(Le(sent, 2, 2), 0x0Bu);
    EXPECT_TRUE(AllZero(sent, 4, 4));
    EXPECT_EQ(Le(sent, 8, 4), 512u);
    EXPECT_EQ(Le(sent, 12, 4), 1u);
    EXPECT_TRUE(AllZero(sent, 16, 8));
    EXPECT_EQ(Le(sent, 24, 8), reinterpret_cast<std::uintptr_t>(buffer.data()));
    EXPECT_TRUE(AllZero(sent, 32, 8));
    EXPECT_EQ(Slice(sent, 40, 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0xA0, 0xEC, 0}));

    EXPECT_EQ(answer[6], 0x50);
    EXPECT_EQ(request.returned[Command::kReturnedStatus], 0x50);
    EXPECT_EQ(request.returned[Command::kReturnedCountLow], 0x02);
    EXPECT_EQ(request.returned[Command::kReturnedCountHigh], 0x01);
    EXPECT_EQ(request.scsiStatus, 0);

    // Write flags, and a drive that sets its error bit fails the command.
    machine.AddDevice(kDisk, Answer([](std::span<std::uint8_t> out) {
                          out[40] = 0x04;
                          out[46] = 0x51;
                      }));
    machine.requests.clear();
    request.direction = Command::kDirectionOut;
    request.timeout = 9;
    EXPECT_FALSE(SendATAByAddress(MakeAddress(kDisk, "5", "", "", "", "ATA"), request));
    EXPECT_EQ(Le(machine.Sent(), 2, 2), 0x0Du);
    EXPECT_EQ(Le(machine.Sent(), 12, 4), 9u);
    EXPECT_EQ(request.returned[Command::kReturnedError], 0x04);
}

// A controller answering an ATA PASS-THROUGH(16) with descriptor sense.
IoHandler CissAtaAnswer(std::uint8_t scsiStatus, std::uint8_t ataStatus) {
    return Answer([=](std::span<std::uint8_t> out) {
        out[76] = scsiStatus;
        const std::uint8_t sense[22] = {0x72, 0, 0, 0, 0, 0, 0, 14, 0x09, 0x0C, 0,
                                        0x04, 0x00, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xA0, ataStatus};
        std::memcpy(out.data() + 92, sense, sizeof sense);
    });
}

TEST_F(AtaRoadTest, BehindAControllerTheStatusComesBackInTheSense) {
    const std::string kController = "\\\\?\\pci#ctl";
    const std::string address = MakeAddress(kController, "0", "CISS:0000004000000000", "", "PHYSICAL_DRIVE");
    struct Case {
        std::uint8_t scsiStatus;
        std::uint8_t ataStatus;
        bool success;
    } cases[] = {{2, 0x50, true}, {2, 0x51, false}, {0, 0x50, false}};
    for (const Case& c : cases) {
        machine.requests.clear();
        machine.AddDevice(kController, CissAtaAnswer(c.scsiStatus, c.ataStatus));
        std::vector<std::uint8_t> buffer(512);
        Command::ATARequest request = IdentifyDevice(buffer);
        std::uint8_t answer[64];
        request.answer = answer;
        request.answerLength = sizeof answer;
        EXPECT_EQ(SendATAByAddress(address, request), c.success) << int(c.scsiStatus) << " " << int(c.ataStatus);

        const auto& sent = machine.Sent();
        ASSERT_EQ(sent.size(), 148u + 512u);
        EXPECT_EQ(sent[38], 16);
        EXPECT_EQ(Slice(sent, 40, 16),
                  (std::vector<std::uint8_t>{0x85, 0x09, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0}));
        EXPECT_EQ(request.scsiStatus, c.scsiStatus);
        EXPECT_EQ(request.responseCode, 0x72);
        EXPECT_EQ(answer[0], 0x72);
        EXPECT_EQ(answer[21], c.ataStatus);
        const std::vector<std::uint8_t> registers(request.returned, request.returned + 11);
        EXPECT_EQ(registers, (std::vector<std::uint8_t>{0x04, 0x00, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xA0,
                                                        c.ataStatus}));
    }
    // Neither a controller nor a CSMI address.
    std::vector<std::uint8_t> buffer(512);
    Command::ATARequest request = IdentifyDevice(buffer);
    machine.requests.clear();
    EXPECT_FALSE(SendATAByAddress(MakeAddress(kController, "0", "SCSI:0:1:0"), request));
    EXPECT_TRUE(machine.requests.empty());
}

TEST_F(AtaRoadTest, FixedFormatSenseFillsTheRegistersItCarries) {
    Command::ATARequest request{};
    std::uint8_t sense[18] = {0x70, 0, 0, 0x04, 0x51, 0xA0, 0x10, 10, 0x40, 0x23, 0x15, 0x07};
    FillAtaRegistersFromSense(request, sense, sizeof sense);
    EXPECT_EQ(std::vector<std::uint8_t>(request.returned, request.returned + 11),
              (std::vector<std::uint8_t>{0x04, 0, 0x10, 0, 0x07, 0, 0x15, 0x40, 0x23, 0xA0, 0x51}));
    sense[7] = 3;  // too short for the command-specific bytes
    FillAtaRegistersFromSense(request, sense, sizeof sense);
    EXPECT_EQ(request.returned[Command::kReturnedLba47To40], 0);
    EXPECT_EQ(request.returned[Command::kReturnedStatus], 0x51);
    EXPECT_EQ(request.responseCode, 0x70);
}

TEST_F(AtaRoadTest, ThroughTheDisksScsiPassThroughTheErrorBitFails) {
    struct Case {
        std::uint8_t scsiStatus;
        std::uint8_t ataStatus;
        bool success;
    } cases[] = {{2, 0x50, true}, {2, 0x51, false}, {0, 0, true}, {8, 0, false}};
    for (const Case& c : cases) {
        machine.requests.clear();
        machine.AddDevice(kDisk, [c](const IoRequest& request, std::span<std::uint8_t> out) {
            std::memcpy(out.data(), request.input.data(), out.size());
            out[2] = c.scsiStatus;
            if (c.scsiStatus == 2) {
                const std::uint8_t sense[22] = {0x72, 0, 0, 0, 0, 0, 0, 14, 0x09, 0x0C, 0,
                                                0,    0, 0, 0, 0, 0, 0, 0,  0,    0,    c.ataStatus};
                std::memcpy(out.data() + 56, sense, sizeof sense);
            }
            return win::ERROR_SUCCESS;
        });
        std::vector<std::uint8_t> buffer(512);
        Command::ATARequest request = IdentifyDevice(buffer);
        EXPECT_EQ(SendATAByAddress(MakeAddress(kDisk, "5", "", "", "", "SCSIPT"), request), c.success)
            << int(c.scsiStatus) << " " << int(c.ataStatus);
        ASSERT_EQ(machine.requests.size(), 1u);
        EXPECT_EQ(machine.requests[0].code, win::IOCTL_SCSI_PASS_THROUGH_DIRECT);
        EXPECT_EQ(machine.Sent()[36], 0x85);
        EXPECT_EQ(request.scsiStatus, c.scsiStatus);
        EXPECT_EQ(request.returned[Command::kReturnedStatus], c.ataStatus);
    }
}

} // namespace
