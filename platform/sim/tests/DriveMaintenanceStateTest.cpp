// What a controller keeps for good when the host writes a drive's
// statistics, and how a drive left failed by its sanitize answers.
#include "CissRequest.h"

#include <gtest/gtest.h>

namespace DriveMaintenanceStateTesting {

using namespace SimTest;

const char* kMachine = R"({"name": "maintenance", "adapters": [{"id": "ctl", "controller": {"model": "LANSTEAD",
  "ports": [{"name": "1I"}], "physicalDrives": [
    {"index": 0, "sizeGiB": 100},
    {"index": 1, "sizeGiB": 100, "sanitizeFailure": "restricted"},
    {"index": 2, "sizeGiB": 100, "sanitizeFailure": "unrestricted"}]}}]})";

constexpr std::size_t kPredictiveFailures = 208;  // dwPredictiveFailureErrors
constexpr std::size_t kMoreDeviceFlags = 104;     // of IDENTIFY PHYSICAL DRIVE

// The target of a statistics command: drive, copy, action.
std::uint32_t Target(std::uint16_t drive, std::uint8_t copy, std::uint8_t action)
{
    return static_cast<std::uint32_t>(drive & 0xFF) << 24 | std::uint32_t(copy) << 16 | std::uint32_t(action) << 8;
}

bool PredictiveFailure(const std::string& path)
{
    return ReadBmic(path, 0x15, 512, 0).data[kMoreDeviceFlags] != 0;
}

TEST(DriveMaintenanceStateTest, WrittenStatisticsAndTheirMarkLastAcrossProcesses)
{
    const std::string state = FreshStateDirectory();
    std::vector<std::uint8_t> copy;
    {
        MachineScope scope{kMachine, state};
        const std::string path = scope.Path("ctl");
        copy = ReadBmic(path, 0xA0, 512, Target(0, 0, 0x02)).data;
        ASSERT_EQ(copy.size(), 512u);
        PutLittle(copy, kPredictiveFailures, 4, 1);
        ASSERT_EQ(SendBmic(path, 0xF3, kOut, Target(0, 0, 0x08), 0, copy).scsiStatus, 0);
        EXPECT_TRUE(PredictiveFailure(path));
        // No third copy, no other action, no short copy.
        EXPECT_NE(SendBmic(path, 0xF3, kOut, Target(0, 2, 0x08), 0, copy).scsiStatus, 0);
        EXPECT_NE(SendBmic(path, 0xF3, kOut, Target(0, 0, 0x02), 0, copy).scsiStatus, 0);
        EXPECT_NE(SendBmic(path, 0xF3, kOut, Target(0, 0, 0x08), 0, Zeros(100)).scsiStatus, 0);
    }
    MachineScope scope{kMachine, state};
    const std::string path = scope.Path("ctl");
    EXPECT_EQ(ReadBmic(path, 0xA0, 512, Target(0, 0, 0x02)).data, copy);
    EXPECT_TRUE(PredictiveFailure(path));

    // A reset starts the copy since the last reset again; the mark stays
    // while the other copy counts it.
    ASSERT_EQ(SendBmic(path, 0xA0, kOut, Target(0, 0, 0x84), 0, Zeros(512)).scsiStatus, 0);
    EXPECT_EQ(Little(ReadBmic(path, 0xA0, 512, Target(0, 1, 0x02)).data, kPredictiveFailures, 4), 0u);
    EXPECT_TRUE(PredictiveFailure(path));
    // Erasing zeroes both copies, and the mark with them.
    ASSERT_EQ(SendBmic(path, 0xA0, kOut, Target(0, 0, 0x10), 0, Zeros(512)).scsiStatus, 0);
    EXPECT_EQ(ReadBmic(path, 0xA0, 512, Target(0, 0, 0x02)).data, Zeros(512));
    EXPECT_FALSE(PredictiveFailure(path));
}

TEST(DriveMaintenanceStateTest, OnlyAnUnrestrictedSanitizeFailureCanBeLeft)
{
    MachineScope scope{kMachine, ""};
    const std::string path = scope.Path("ctl");
    const std::uint8_t requestSense[6] = {0x03, 0, 0, 0, 32, 0};
    const std::uint8_t exitFailureMode[10] = {0x48, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0};
    auto sense = [&](std::uint16_t drive) {
        const CissAnswer answer = SendCiss(path, DriveLun(drive).data(), requestSense, 6, kIn, Zeros(32));
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(answer.data[2] & 0x0F), answer.data[12],
                                         answer.data[13]};
    };
    auto exit = [&](std::uint16_t drive) {
        return SendCiss(path, DriveLun(drive).data(), exitFailureMode, 10, kNone, {});
    };
    const std::vector<std::uint8_t> failed = {0x03, 0x31, 0x03};
    for (std::uint16_t drive : {1, 2})
        EXPECT_EQ(sense(drive), failed) << drive;

    const CissAnswer refused = exit(1);
    EXPECT_EQ(refused.scsiStatus, 2);
    EXPECT_EQ(refused.sense[2] & 0x0F, 0x05);
    EXPECT_EQ(refused.sense[12], 0x24);
    EXPECT_EQ(sense(1), failed);

    EXPECT_EQ(exit(2).scsiStatus, 0);
    EXPECT_EQ(sense(2), (std::vector<std::uint8_t>{0, 0, 0}));
}

} // namespace DriveMaintenanceStateTesting
