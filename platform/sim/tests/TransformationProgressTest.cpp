// A transformation advances with the process clock at the controller's
// rate, survives a restart, and at its end leaves the volume OK on its new
// drives only.
#include "CissRequest.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;

constexpr std::uint64_t kBlocksPerGiB = 2097152;
constexpr std::uint64_t kMovedPerSecond = 1048576;  // blocks per drive and second

const char* kShrinkingMachine = R"({
  "name": "progress",
  "adapters": [
    {"id": "c", "controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "transformation": {"blocksPerSecond": 1048576},
      "physicalDrives": [
        {"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100},
        {"index": 2, "sizeGiB": 100}, {"index": 3, "sizeGiB": 100}],
      "arrays": [{"drives": [0, 1, 2, 3],
                  "logicalDrives": [{"number": 0, "raid": "10", "sizeGiB": 2}]}]}}
  ]})";

class TransformationProgressTest : public ::testing::Test {
protected:
    std::string state = FreshStateDirectory();
    std::unique_ptr<MachineScope> scope = std::make_unique<MachineScope>(kShrinkingMachine, state);

    std::string Path() { return scope->Path("c"); }
    void Restart()
    {
        scope.reset();
        scope = std::make_unique<MachineScope>(kShrinkingMachine, state);
    }
    std::uint8_t Status() { return ReadBmic(Path(), 0x12, 1536, 0, 0).data.at(0); }
    std::uint64_t BlocksLeft() { return Little(ReadBmic(Path(), 0x12, 1536, 0, 0).data, 421, 4); }

    // RAID 1+0 on four drives becomes RAID 1 on the first two, same size:
    // each remaining drive then holds all of it.
    void ShrinkToTwoDrives()
    {
        std::vector<std::uint8_t> c = ReadBmic(Path(), 0x50, 1024, 0, 0).data;
        PutLittle(c, 10, 2, 2);
        c[98] = 0x03;
        const CissAnswer answer = SendBmic(Path(), 0x54, kOut, 0, 0, c);
        ASSERT_TRUE(answer.sent);
        ASSERT_EQ(answer.commandStatus, 0);
    }
};

TEST_F(TransformationProgressTest, ProgressFollowsTheClockAndTheEndFreesUnusedDrives)
{
    ShrinkToTwoDrives();
    EXPECT_EQ(Status(), 10);  // expanding
    EXPECT_EQ(BlocksLeft(), 2 * kBlocksPerGiB);
    // Reads alone do not move it; time does, also across many short reads.
    EXPECT_EQ(BlocksLeft(), 2 * kBlocksPerGiB);
    for (int i = 0; i < 4; ++i) {
        scope->clock().Advance(250);
        EXPECT_EQ(BlocksLeft(), 2 * kBlocksPerGiB - (i + 1) * kMovedPerSecond / 4);
    }
    Restart();
    EXPECT_EQ(BlocksLeft(), 2 * kBlocksPerGiB - kMovedPerSecond);
    EXPECT_EQ(Status(), 10);
    EXPECT_TRUE(Bit(ReadBmic(Path(), 0x50, 1024, 0, 0).data, 57, 1));  // original layout kept

    scope->clock().Advance(60000);
    EXPECT_EQ(Status(), 0);
    EXPECT_EQ(BlocksLeft(), 0u);
    const std::vector<std::uint8_t> config = ReadBmic(Path(), 0x50, 1024, 0, 0).data;
    EXPECT_FALSE(Bit(config, 57, 1));
    EXPECT_EQ(config[98], 0x03);
    // Drives 2 and 3 are free again: a new volume may use them.
    std::vector<std::uint8_t> fresh = ReadBmic(Path(), 0x50, 1024, 0, 1).data;
    PutLittle(fresh, 10, 2, 2);
    PutLittle(fresh, 12, 2, 2);
    fresh[6] = 2;
    PutLittle(fresh, 16, 8, kBlocksPerGiB);
    PutLittle(fresh, 30, 2, 0xFFFF);
    PutLittle(fresh, 50, 2, 512);
    fresh[98] = 0x0C;
    EXPECT_EQ(SendBmic(Path(), 0x51, kOut, 0, 1, fresh).commandStatus, 0);
}

// Every command of a rebuild moves it: the progress alone is written when
// the machine next changes or is asked to, not after every command.
TEST_F(TransformationProgressTest, ProgressAloneIsWrittenWhenAsked)
{
    ShrinkToTwoDrives();
    const std::string saved = ReadFile(scope->machine().StateFile());
    ASSERT_FALSE(saved.empty());
    scope->clock().Advance(250);
    EXPECT_EQ(BlocksLeft(), 2 * kBlocksPerGiB - kMovedPerSecond / 4);
    EXPECT_EQ(ReadFile(scope->machine().StateFile()), saved);
    scope->machine().SaveProgress();
    EXPECT_NE(ReadFile(scope->machine().StateFile()), saved);
}

// Work runs on while no command comes: closing the machine brings it up to
// the clock and saves it, so a clean exit loses none of it.
TEST_F(TransformationProgressTest, ClosingSavesTheWorkMadeSinceTheLastCommand)
{
    ShrinkToTwoDrives();
    scope->clock().Advance(3000);
    Restart();
    EXPECT_EQ(BlocksLeft(), 2 * kBlocksPerGiB - 3 * kMovedPerSecond);
}

// A process killed while the work runs loses no more than a few seconds of
// it: the saved state keeps up by itself.
TEST_F(TransformationProgressTest, ProgressIsSavedEveryFewSecondsWhileTheWorkRuns)
{
    constexpr std::uint64_t kGiB = 20;
    scope.reset();
    std::string larger = kShrinkingMachine;
    const std::string small = "\"sizeGiB\": 2}";
    larger.replace(larger.find(small), small.size(), "\"sizeGiB\": 20}");
    scope = std::make_unique<MachineScope>(larger, state);
    ShrinkToTwoDrives();
    auto savedLeft = [this] {
        const std::string text = ReadFile(scope->machine().StateFile());
        const std::size_t at = text.find("\"blocksLeft\": ");
        return at == std::string::npos ? std::string() : text.substr(at + 14, text.find_first_of(",\n}", at) - at - 14);
    };
    EXPECT_EQ(savedLeft(), std::to_string(kGiB * kBlocksPerGiB));
    scope->clock().Advance(2000);
    BlocksLeft();
    EXPECT_EQ(savedLeft(), std::to_string(kGiB * kBlocksPerGiB)) << "saved before a few seconds of work";
    scope->clock().Advance(4000);
    EXPECT_EQ(BlocksLeft(), kGiB * kBlocksPerGiB - 6 * kMovedPerSecond);
    EXPECT_EQ(savedLeft(), std::to_string(kGiB * kBlocksPerGiB - 6 * kMovedPerSecond));
}

TEST_F(TransformationProgressTest, RateZeroHolds)
{
    const std::string held = std::string(kShrinkingMachine).replace(std::string(kShrinkingMachine).find("1048576}"), 7, "0");
    scope.reset();
    scope = std::make_unique<MachineScope>(held, state);
    ShrinkToTwoDrives();
    scope->clock().Advance(3600000);
    EXPECT_EQ(Status(), 10);
    EXPECT_EQ(BlocksLeft(), 2 * kBlocksPerGiB);
}

// The shipped machine is for trying things out: the rebuild it starts with
// moves and ends while someone watches.
TEST(DefaultMachineProgress, TheRebuildUnderwayEndsWithinMinutes)
{
    MachineScope scope(DefaultDescription());
    ASSERT_TRUE(scope.Opened());
    const std::string slot1 = scope.Path("slot1");
    auto scratch = [&] { return ReadBmic(slot1, 0x12, 1536, 0, 2).data; };
    const std::uint64_t before = Little(scratch(), 421, 4);
    ASSERT_NE(scratch().at(0), 0);  // recovering
    scope.clock().Advance(10000);
    EXPECT_LT(Little(scratch(), 421, 4), before);
    scope.clock().Advance(10 * 60000);
    EXPECT_EQ(scratch().at(0), 0);
    EXPECT_EQ(Little(scratch(), 421, 4), 0u);
}

} // namespace
