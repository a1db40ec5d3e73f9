// Manual rebuild mode: with bit 2 of the stored parameters' dwMoreConfigFlags
// set, a spare that takes a failed drive's place waits, ready for recovery,
// until START REBUILD (0x13); without it the rebuild starts at once.
#include "CissRequest.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <gtest/gtest.h>

namespace {

using namespace SimTest;

// Fails one drive of a mirrored pair that has a spare, and reads the volume's status byte to tell
// waiting from recovering. The tests write the mode first, then fail the drive, and send START
// REBUILD last, so the mode is in force when the spare steps in. Both machines of a restart are
// built from this description and share one state directory, which carries the mode and the
// progress across.
const char* kManualRebuildMachine = R"({
  "name": "manual-rebuild",
  "adapters": [
    {"id": "c", "controller": {"model": "MARROK", "ports": [{"name": "1I"}],
      "features": ["rebuildModeChange"],
      "transformation": {"blocksPerSecond": 0},
      "physicalDrives": [
        {"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100}, {"index": 2, "sizeGiB": 100}],
      "arrays": [{"drives": [0, 1], "spares": [2],
                  "logicalDrives": [{"number": 0, "raid": "1", "sizeGiB": 2}]}]}}
  ]})";

constexpr std::uint8_t kReadyForRecovery = 4;
constexpr std::uint8_t kRecovering = 5;

class ManualRebuildTest : public ::testing::Test {
protected:
    // Must stay declared before scope, whose initializer reads it: members are initialized in
    // declaration order.
    std::string state = FreshStateDirectory();
    std::unique_ptr<MachineScope> scope = std::make_unique<MachineScope>(kManualRebuildMachine, state);

    std::string Path() { return scope->Path("c"); }
    void Restart()
    {
        // The old machine must be gone before the new one opens the same directory; a plain
        // assignment would build the second while the first still lives.
        scope.reset();
        scope = std::make_unique<MachineScope>(kManualRebuildMachine, state);
    }
    std::uint8_t VolumeStatus() { return ReadBmic(Path(), 0x12, 1536, 0, 0).data.at(0); }

    void SetManualMode(bool manual)
    {
        std::vector<std::uint8_t> parameters = ReadBmic(Path(), 0x64, 512).data;
        std::uint64_t flags = Structures::ReadField("CONTROLLER_PARAMETERS", "dwMoreConfigFlags", parameters).value();
        // Bit 2 has the value 4: flags 0x05 become 0x01 when it is cleared and 0x05 again when it
        // is set. The rest of the block goes back as it was read.
        flags = manual ? (flags | 4u) : (flags & ~std::uint64_t{4});
        // A failed ASSERT returns from this helper, not from the calling test, which then runs on.
        ASSERT_TRUE(Structures::WriteField("CONTROLLER_PARAMETERS", "dwMoreConfigFlags", parameters, flags));
        ASSERT_EQ(SendBmic(Path(), 0x63, kOut, 0, 0, parameters).commandStatus, 0);
    }
    void FailDrive(std::uint16_t index)
    {
        std::vector<std::uint8_t> fail(512, 0);
        ASSERT_TRUE(Structures::WriteField("FAIL_PHYSICAL_DRIVE_OPERATION", "wPhysicalDrive", fail, index));
        ASSERT_EQ(SendBmic(Path(), 0xF1, kOut, 0, 0, fail).commandStatus, 0);
    }
    void StartRebuild()
    {
        const CissAnswer answer = SendBmic(Path(), 0x13, kNone, 0, 0, {});
        ASSERT_TRUE(answer.sent);
        ASSERT_EQ(answer.commandStatus, 0);
    }
};

TEST_F(ManualRebuildTest, TheFeatureRowSetsItsIdentifyBit)
{
    const std::vector<std::uint8_t> identify = ReadBmic(Path(), 0x11, 1024).data;
    const auto extra = Structures::ReadField("IDENTIFY_CONTROLLER", "dwExtraControllerFlags", identify);
    EXPECT_EQ(extra.value_or(0) & (1u << 10), 1u << 10);
}

TEST_F(ManualRebuildTest, InManualModeASpareWaitsForStartRebuildAcrossRestarts)
{
    SetManualMode(true);
    FailDrive(0);
    EXPECT_EQ(VolumeStatus(), kReadyForRecovery);
    Restart();
    EXPECT_EQ(VolumeStatus(), kReadyForRecovery);

    StartRebuild();
    EXPECT_EQ(VolumeStatus(), kRecovering);
    Restart();
    EXPECT_EQ(VolumeStatus(), kRecovering);
}

TEST_F(ManualRebuildTest, InAutomaticModeTheRebuildStartsAtOnceAndStartRebuildChangesNothing)
{
    // Setting the bit before clearing it shows that clearing works, whatever its initial value.
    SetManualMode(true);
    SetManualMode(false);
    FailDrive(0);
    EXPECT_EQ(VolumeStatus(), kRecovering);
    StartRebuild();
    EXPECT_EQ(VolumeStatus(), kRecovering);
}

} // namespace
