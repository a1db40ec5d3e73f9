// The change-configuration command refuses a layout the controller cannot
// move to, and then changes nothing; a request that moves no data only sets
// the volume's flags.
#include "CissRequest.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace SimTest;

// Two RAID 5 volumes on drives 0-2 with a spare (4), another array on drive
// 3, a free drive (5), a failed one (6) and a small one (7); 256 MiB of
// cache give 512 blocks of transformation memory.
const char* kMachine = R"({
  "name": "refusals",
  "adapters": [
    {"id": "c", "controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "cache": {"totalMemoryMiB": 256},
      "physicalDrives": [
        {"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100}, {"index": 2, "sizeGiB": 100},
        {"index": 3, "sizeGiB": 100}, {"index": 4, "sizeGiB": 100}, {"index": 5, "sizeGiB": 100},
        {"index": 6, "sizeGiB": 100, "failed": true}, {"index": 7, "sizeGiB": 1}],
      "arrays": [
        {"drives": [0, 1, 2], "spares": [4],
         "logicalDrives": [{"number": 0, "raid": "5", "stripSizeKiB": 64, "sizeGiB": 10},
                           {"number": 1, "raid": "5", "stripSizeKiB": 64, "sizeGiB": 10}]},
        {"drives": [3], "logicalDrives": [{"number": 2, "raid": "0", "sizeGiB": 10}]}]}}
  ]})";

constexpr std::size_t kAssignedDrives = 10;
constexpr std::size_t kFaultToleranceMode = 12;
constexpr std::size_t kMoreUnitFlags = 26;
constexpr std::size_t kStripe = 50;
constexpr std::size_t kDataOffset = 66;
constexpr std::size_t kDriveMap = 98;

class TransformationRefusal : public ::testing::Test {
protected:
    MachineScope scope{kMachine};

    std::vector<std::uint8_t> Config(std::uint16_t volume)
    {
        return ReadBmic(scope.Path("c"), 0x50, 1024, 0, volume).data;
    }
    std::vector<std::uint8_t> Status(std::uint16_t volume)
    {
        return ReadBmic(scope.Path("c"), 0x12, 1536, 0, volume).data;
    }
    CissAnswer Change(std::uint16_t volume, const std::vector<std::uint8_t>& config)
    {
        return SendBmic(scope.Path("c"), 0x54, kOut, 0, volume, config);
    }
};

// Volume 0 with one more drive in its map.
std::function<void(std::vector<std::uint8_t>&)> WithDrive(unsigned drive)
{
    return [drive](std::vector<std::uint8_t>& c) {
        c[kDriveMap + drive / 8] = static_cast<std::uint8_t>(c[kDriveMap + drive / 8] | (1u << (drive % 8)));
        PutLittle(c, kAssignedDrives, 2, 4);
    };
}

TEST_F(TransformationRefusal, ImpossibleLayoutsChangeNothing)
{
    const std::vector<std::uint8_t> second = Config(1);
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> change;
    } cases[] = {
        {"RAID 6 on three drives", [](std::vector<std::uint8_t>& c) { PutLittle(c, kFaultToleranceMode, 2, 5); }},
        {"a drive that is not there", WithDrive(9)},
        {"a failed drive", WithDrive(6)},
        {"the array's spare", WithDrive(4)},
        {"another array's drive", WithDrive(3)},
        {"a drive smaller than the volume's part", WithDrive(7)},
        {"over the next volume",
         [&second](std::vector<std::uint8_t>& c) { PutLittle(c, kDataOffset, 4, Little(second, kDataOffset, 4)); }},
        {"a smaller size",
         [](std::vector<std::uint8_t>& c) {
             const std::uint64_t cylinders =
                 Structures::ReadField("LOGICAL_DRIVE_CONFIG", "logicalDriveParamTable.wMaxCylinders", c).value();
             Structures::WriteField("LOGICAL_DRIVE_CONFIG", "logicalDriveParamTable.wMaxCylinders", c, cylinders - 1);
         }},
        // 128-block strips over 2 data drives to 512: 1,024 blocks at once.
        {"a stripe beyond the transformation memory",
         [](std::vector<std::uint8_t>& c) { PutLittle(c, kStripe, 2, 512); }},
    };
    const std::vector<std::uint8_t> before = Config(0);
    for (const auto& c : cases) {
        std::vector<std::uint8_t> config = before;
        c.change(config);
        const CissAnswer answer = Change(0, config);
        ASSERT_TRUE(answer.sent) << c.name;
        EXPECT_EQ(answer.commandStatus, 4) << c.name;
        EXPECT_EQ(Config(0), before) << c.name;
        EXPECT_EQ(Status(0).at(0), 0) << c.name;
    }

    // 256-block strips need 512 blocks: just what the memory holds.
    std::vector<std::uint8_t> wider = before;
    PutLittle(wider, kStripe, 2, 256);
    EXPECT_EQ(Change(0, wider).commandStatus, 0);
    EXPECT_EQ(Status(0).at(0), 10); // expanding
}

TEST_F(TransformationRefusal, OneTransformationToOtherDrivesAtATime)
{
    std::vector<std::uint8_t> first = Config(0);
    WithDrive(5)(first);
    ASSERT_EQ(Change(0, first).commandStatus, 0);
    // The second volume still on the old drives while the first moves.
    const std::vector<std::uint8_t> second = Config(1);
    EXPECT_EQ(Change(1, second).commandStatus, 4);
    EXPECT_EQ(Config(1), second);
}

TEST_F(TransformationRefusal, AChangeThatMovesNoDataTakesTheFlagsOnly)
{
    std::vector<std::uint8_t> config = Config(0);
    config[kMoreUnitFlags] = static_cast<std::uint8_t>(config[kMoreUnitFlags] | 0x08);
    ASSERT_EQ(Change(0, config).commandStatus, 0);
    EXPECT_EQ(Status(0).at(0), 0); // OK, not expanding
    EXPECT_TRUE(Bit(Config(0), kMoreUnitFlags, 3));
}

} // namespace
