// Configuration commands change the controller: a logical drive written
// with 0x51 is seen by the next 0x50 and after a restart; impossible
// configurations are refused and change nothing.
#include "CissRequest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace SimTest;

const char* kTwoControllers = R"({
  "name": "setconfig",
  "adapters": [
    {"id": "small", "controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "physicalDrives": [
        {"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100}, {"index": 2, "sizeGiB": 100},
        {"index": 3, "sizeGiB": 100}, {"index": 4, "sizeGiB": 100},
        {"index": 5, "sizeGiB": 100, "ssd": true}, {"index": 6, "sizeGiB": 100, "interface": "SATA"},
        {"index": 7, "sizeGiB": 100, "failed": true}],
      "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1", "sizeGiB": 40}]}]}},
    {"id": "large", "controller": {"model": "LORDRIFT", "maxLogicalDrives": 64, "maxPhysicalDrives": 256,
      "ports": [{"name": "1I"}],
      "physicalDrives": [
        {"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100}, {"index": 2, "sizeGiB": 100},
        {"index": 200, "sizeGiB": 100}]}}
  ]})";

constexpr std::uint64_t kGiB = 2097152;

// Fills a sensed configuration block the way logical-drive creation does.
void DescribeRaid5(std::vector<std::uint8_t>& c, bool extended, std::vector<std::uint32_t> drives,
                   std::uint64_t blocks, std::uint64_t dataOffset)
{
    PutLittle(c, 0, 4, 0x12345678);           // signature
    PutLittle(c, 4, 2, 2);                    // wCPCPort
    c[6] = 2;                                 // distribution mode
    PutLittle(c, 10, 2, drives.size());       // assigned drives
    PutLittle(c, 12, 2, 3);                   // RAID 5
    PutLittle(c, 16, 8, blocks);
    PutLittle(c, 24, 2, 512);
    PutLittle(c, 30, 2, 0xFFFF);              // the size is in the 64-bit count
    c[32] = 255;
    c[44] = 32;
    PutLittle(c, 50, 2, 512);                 // strip of 256 KiB
    PutLittle(c, 66, 4, dataOffset);
    c[82] = 4;
    std::size_t map = 98;
    if (extended) {
        map = Little(c, 250, 2);
    }
    for (auto n : drives) {
        c.at(map + n / 8) |= static_cast<std::uint8_t>(1u << (n % 8));
    }
}

class SetConfigurationTest : public ::testing::Test {
protected:
    std::string state = FreshStateDirectory();
    std::unique_ptr<MachineScope> scope = std::make_unique<MachineScope>(kTwoControllers, state);

    // A new process on the same state: the old machine goes first.
    void Restart()
    {
        scope.reset();
        scope = std::make_unique<MachineScope>(kTwoControllers, state);
    }
    std::string Path(const char* id) { return scope->Path(id); }
};

TEST_F(SetConfigurationTest, CreatedLogicalDriveIsSeenAndSurvivesARestart)
{
    const std::string path = Path("large");
    // The system senses the free number first (probing the full size), then
    // writes the filled block back with 0x51.
    CissAnswer sensed = ReadBmicFull(path, 0x50, 1024, 256, 0, 7);
    ASSERT_TRUE(sensed.sent);
    ASSERT_GT(sensed.data.size(), 1024u);
    EXPECT_EQ(Little(sensed.data, 10, 2), 0u);
    std::vector<std::uint8_t> config = sensed.data;
    DescribeRaid5(config, true, {0, 1, 200}, 50 * kGiB, 0);
    const CissAnswer set = SendBmic(path, 0x51, kOut, 0, 7, config);
    ASSERT_TRUE(set.sent);
    EXPECT_EQ(set.commandStatus, 0);
    EXPECT_EQ(set.scsiStatus, 0);
    EXPECT_TRUE(std::filesystem::exists(scope->machine().StateFile()));

    auto check = [&](const std::string& p) {
        const CissAnswer again = ReadBmicFull(p, 0x50, 1024, 256, 0, 7);
        EXPECT_EQ(Little(again.data, 10, 2), 3u);
        EXPECT_EQ(Little(again.data, 12, 2), 3u);
        EXPECT_EQ(Little(again.data, 14, 2), 1u);  // the controller works out the consumed drives
        EXPECT_EQ(Little(again.data, 16, 8), 50 * kGiB);
        EXPECT_EQ(Little(again.data, 0, 4), 0x12345678u);
        const std::size_t map = Little(again.data, 250, 2);
        EXPECT_TRUE(Bit(again.data, map, 200));
        EXPECT_TRUE(Bit(again.data, map, 1));
        EXPECT_FALSE(Bit(again.data, map, 2));
        EXPECT_EQ(ReadBmic(p, 0x11, 512).data[0], 1);
        EXPECT_EQ(ReadBmic(p, 0x12, 1536, 0, 7).data[0], 0);
    };
    check(path);
    Restart();
    check(Path("large"));

    // An empty configuration deletes it, also for good.
    std::vector<std::uint8_t> empty = ReadBmicFull(Path("large"), 0x50, 1024, 256, 0, 7).data;
    PutLittle(empty, 10, 2, 0);
    EXPECT_EQ(SendBmic(Path("large"), 0x51, kOut, 0, 7, empty).commandStatus, 0);
    Restart();
    EXPECT_EQ(Little(ReadBmic(Path("large"), 0x50, 1024, 0, 7).data, 10, 2), 0u);
    EXPECT_EQ(ReadBmic(Path("large"), 0x11, 512).data[0], 0);
}

TEST_F(SetConfigurationTest, SecondLogicalDriveJoinsTheArrayBehindTheFirst)
{
    const std::string path = Path("small");
    std::vector<std::uint8_t> c = ReadBmic(path, 0x50, 1024, 0, 1).data;
    const std::uint64_t used = Little(ReadBmic(path, 0x50, 1024, 0, 0).data, 78, 4);
    // RAID 1 on drives 0 and 1: mode 2 as for RAID 1+0; the controller tells them apart.
    PutLittle(c, 10, 2, 2);
    PutLittle(c, 12, 2, 2);
    c[6] = 2;
    PutLittle(c, 16, 8, 10 * kGiB);
    PutLittle(c, 30, 2, 0xFFFF);
    PutLittle(c, 50, 2, 512);
    PutLittle(c, 66, 4, used);
    c[98] = 0x03;
    ASSERT_EQ(SendBmic(path, 0x51, kOut, 0, 1, c).commandStatus, 0);
    const auto again = ReadBmic(path, 0x50, 1024, 0, 1).data;
    EXPECT_EQ(Little(again, 14, 2), 1u);  // RAID 1
    EXPECT_EQ(Little(again, 66, 4), used);
    EXPECT_EQ(ReadBmic(path, 0x5D, 1024, 0, 1).data[0], 1);  // drive 0 mirrors drive 1
}

TEST_F(SetConfigurationTest, ImpossibleConfigurationsAreRefusedAndChangeNothing)
{
    const std::string path = Path("small");
    const std::vector<std::uint8_t> free = ReadBmic(path, 0x50, 1024, 0, 3).data;
    struct Case {
        const char* what;
        std::vector<std::uint32_t> drives;
        std::uint64_t blocks;
        std::uint16_t number;
        std::uint16_t assigned;  // 0: the drive count
        std::uint64_t dataOffset = 0;  // beyond 32 bits: in the 64-bit field
        std::uint16_t strip = 0;       // 0: DescribeRaid5's
        std::vector<std::uint32_t> spares = {};
    };
    const Case cases[] = {
        {"larger than its drives", {2, 3, 4}, 300 * kGiB, 3, 0},
        {"drives of another array", {1, 2, 3}, 10 * kGiB, 3, 0},
        {"RAID 5 on two drives", {2, 3}, 10 * kGiB, 3, 0},
        {"no such drive", {2, 3, 9}, 10 * kGiB, 3, 0},
        {"count and map disagree", {2, 3, 4}, 10 * kGiB, 3, 4},
        {"data offset wrapping around", {2, 3, 4}, 10 * kGiB, 3, 0, ~0ull - 1000},
        {"a failed drive as spare", {2, 3, 4}, 10 * kGiB, 3, 0, 0, 0, {7}},
        {"hard disks and an SSD", {2, 3, 5}, 10 * kGiB, 3, 0},
        {"SAS and SATA drives", {2, 3, 6}, 10 * kGiB, 3, 0},
        {"strip beyond the RAID 5 maximum", {2, 3, 4}, 10 * kGiB, 3, 0, 0, 2048},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<std::uint8_t> c = free;
        DescribeRaid5(c, false, test.drives, test.blocks, 0);
        if (test.assigned != 0) {
            PutLittle(c, 10, 2, test.assigned);
        }
        if (test.dataOffset > 0xFFFFFFFEull) {
            PutLittle(c, 66, 4, 0xFFFFFFFF);
            PutLittle(c, 234, 8, test.dataOffset);
        }
        for (auto n : test.spares) {
            c.at(114 + n / 8) |= static_cast<std::uint8_t>(1u << (n % 8));  // pbBigSpareAssignmentMap
        }
        if (test.strip != 0) {
            PutLittle(c, 50, 2, test.strip);
        }
        const CissAnswer answer = SendBmic(path, 0x51, kOut, 0, test.number, c);
        ASSERT_TRUE(answer.sent);
        EXPECT_EQ(answer.commandStatus, 4);
        EXPECT_EQ(answer.scsiStatus, 2);
        EXPECT_EQ(answer.sense[2] & 0x0F, 5);
        EXPECT_EQ(answer.sense[12], 0x26);
    }
    // A number beyond the controller's logical drives.
    EXPECT_EQ(SendBmic(path, 0x51, kOut, 0, 40, free).commandStatus, 4);
    EXPECT_EQ(ReadBmic(path, 0x11, 512).data[0], 1);
    EXPECT_FALSE(std::filesystem::exists(scope->machine().StateFile()));

    // The mix flag (byte 131) lets drives of both kinds make one volume.
    std::vector<std::uint8_t> mixed = free;
    DescribeRaid5(mixed, false, {2, 3, 5}, 10 * kGiB, 0);
    mixed[131] = 1;
    EXPECT_EQ(SendBmic(path, 0x51, kOut, 0, 3, mixed).commandStatus, 0);
}

// A caching pairing written with a logical drive is kept on both ends and
// after a restart; one the controller could not start again with is refused.
TEST(SetConfigurationCachingTest, PairingIsKeptOnBothEndsOrRefused)
{
    const char* machine = R"({
      "name": "caching",
      "adapters": [
        {"id": "c", "controller": {"model": "MARROK", "ports": [{"name": "1I"}],
          "physicalDrives": [
            {"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100},
            {"index": 2, "sizeGiB": 100, "ssd": true}, {"index": 3, "sizeGiB": 100, "ssd": true},
            {"index": 4, "sizeGiB": 100, "ssd": true}, {"index": 5, "sizeGiB": 100, "ssd": true}],
          "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1", "sizeGiB": 40}]}]}}
      ]})";
    const std::string state = FreshStateDirectory();
    auto scope = std::make_unique<MachineScope>(machine, state);
    const std::string path = scope->Path("c");
    // RAID 1 on two drives, as the caching volume (bits 1) or the primary (bits 2) of `other`.
    auto mirror = [&](std::uint16_t number, std::uint8_t firstDrive, std::uint8_t bits, std::uint16_t other,
                      std::uint32_t lineBlocks) {
        std::vector<std::uint8_t> c = ReadBmic(path, 0x50, 1024, 0, number).data;
        PutLittle(c, 10, 2, 2);
        PutLittle(c, 12, 2, 2);
        c[6] = 2;
        PutLittle(c, 16, 8, 10 * kGiB);
        PutLittle(c, 30, 2, 0xFFFF);
        PutLittle(c, 50, 2, 512);
        c[98] = static_cast<std::uint8_t>(3u << firstDrive);
        c[268] = bits;
        PutLittle(c, 271, 2, other);
        PutLittle(c, 275, 4, lineBlocks);
        return SendBmic(path, 0x51, kOut, 0, number, c).commandStatus;
    };
    struct Case {
        const char* what;
        std::uint8_t firstDrive;
        std::uint8_t bits;
        std::uint16_t other;
        std::uint32_t lineBlocks;
    };
    const Case refused[] = {
        {"no such partner", 2, 1, 9, 128},
        {"paired with itself", 2, 1, 1, 128},
        {"its caching volume on spinning drives", 2, 2, 0, 128},
        {"cache line size out of range", 2, 1, 0, 0},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(mirror(1, test.firstDrive, test.bits, test.other, test.lineBlocks), 4);
        EXPECT_EQ(ReadBmic(path, 0x11, 512).data[0], 1);
    }
    ASSERT_EQ(mirror(1, 2, 1, 0, 128), 0);
    // A second caching volume for a primary that has one already.
    EXPECT_EQ(mirror(2, 4, 1, 0, 128), 4);

    auto check = [](const std::string& p) {
        const auto cache = ReadBmic(p, 0x50, 1024, 0, 1).data;
        const auto primary = ReadBmic(p, 0x50, 1024, 0, 0).data;
        EXPECT_EQ(cache[268], 1);
        EXPECT_EQ(Little(cache, 271, 2), 0u);
        EXPECT_EQ(primary[268], 2);
        EXPECT_EQ(Little(primary, 271, 2), 1u);
        EXPECT_EQ(Little(primary, 275, 4), 128u);
    };
    check(path);
    scope.reset();
    scope = std::make_unique<MachineScope>(machine, state);
    check(scope->Path("c"));
}

TEST_F(SetConfigurationTest, ControllerParametersAreSetAndKept)
{
    const std::string path = Path("small");
    std::vector<std::uint8_t> parameters = ReadBmic(path, 0x64, 512).data;
    EXPECT_EQ(parameters[14], 2);  // rebuild priority
    parameters[14] = 3;
    parameters[15] = 0;            // expand priority
    ASSERT_EQ(SendBmic(path, 0x63, kOut, 0, 0, parameters).commandStatus, 0);
    Restart();
    const auto again = ReadBmic(Path("small"), 0x64, 512).data;
    EXPECT_EQ(again[14], 3);
    EXPECT_EQ(again[15], 0);
    EXPECT_EQ(Little(again, 188, 4), 512u);
}

// HBA mode would hide the logical drives: the small controller holds one, so
// newly setting either HBA flag is refused; a connector mode must be array,
// HBA or mixed. Flags the controller already holds may come back unchanged.
TEST_F(SetConfigurationTest, ControllerParametersRefuseHbaWithVolumesAndUnknownPortModes)
{
    // Byte 123 gets flag bits or-ed in; a connector mode byte is replaced.
    struct Case {
        const char* adapter;
        std::size_t offset;
        std::uint8_t value;
        std::uint16_t status;
    };
    const Case cases[] = {
        {"small", 123, 0x08, 4},
        {"small", 123, 0x04, 4},
        {"small", 207 + 5, 3, 4},
        {"small", 207 + 5, 2, 0},
        {"large", 123, 0x0C, 0},
    };
    for (const Case& c : cases) {
        const std::string path = Path(c.adapter);
        std::vector<std::uint8_t> parameters = ReadBmic(path, 0x64, 512).data;
        const std::uint8_t value = c.offset == 123 ? static_cast<std::uint8_t>(parameters[c.offset] | c.value) : c.value;
        parameters[c.offset] = value;
        EXPECT_EQ(SendBmic(path, 0x63, kOut, 0, 0, parameters).commandStatus, c.status) << c.adapter << c.offset;
        EXPECT_EQ(ReadBmic(path, 0x64, 512).data[c.offset] == value, c.status == 0) << c.adapter << c.offset;
    }
}

} // namespace
