// The disk-label helpers change exactly the signature bytes they look for,
// only when they find them, and leave drives of unknown block size alone.
#include "devicemodel/schema/DiskLabels.h"
#include "devicemodel/schema/tests/ScriptedStorage.h"
#include "devicemodel/schema/tests/SimulatedController.h"

#include <gtest/gtest.h>

namespace SchemaTest {
namespace {

// The tree is root, controller, array, logical drive 2, and the scripted machine logs each block
// transfer, so a test can check both the bytes on the disk and the exact reads and writes.
// `machine` is declared first because the initialisers of `controller` and `drive` use it, and
// members are initialised in declaration order.
struct LabelFixture {
    ScriptedMachine machine;
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller = Make<LoggingController>(machine, "K");
    Core::DevicePtr array = MakeArray(1, {1, 2});
    Core::DevicePtr drive = Make<LoggingLogicalDrive>(machine, std::uint16_t{2});

    // The block size is passed as attribute text, so a case can claim a size other than the 512
    // bytes the blocks really hold. Blocks 0, 1 and 7 are filled with 0x11, 0x12 and 0x18, so none
    // starts out with a boot or GPT signature and a write to the wrong block shows.
    explicit LabelFixture(const char* blockSize = "512")
    {
        root->AddChild(controller);
        controller->AddChild(array);
        array->AddChild(drive);
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_BLOCK_SIZE", blockSize));
        // Something that must survive every helper.
        for (std::uint64_t block : {0, 1, 7})
            std::fill(machine.Block(2, block).begin(), machine.Block(2, block).end(), std::uint8_t(0x11 + block));
    }
    Bytes& Block(std::uint64_t block) { return machine.Block(2, block); }
};

TEST(DiskLabelsTest, BootRecordSignatureIsDisabledAndRestoredAlone)
{
    LabelFixture disk;
    PutBootSignature(disk.Block(0));
    // `Block` returns a reference to the live bytes, so the comparison needs a copy, taken once
    // the boot signature is in place.
    const Bytes original = disk.Block(0);
    ASSERT_TRUE(Schema::HasMbrSignature(*disk.drive));

    EXPECT_TRUE(Schema::InvalidateMbrSignature(*disk.drive));
    EXPECT_TRUE(Schema::InvalidateGptHeaders(*disk.drive).empty()) << "no GPT on this volume";
    Bytes expected = original;
    // Only the last two bytes of the boot record change. Comparing the whole block proves that the
    // partition table and boot code before them are kept.
    expected[510] = 0xDE;
    expected[511] = 0xAD;
    EXPECT_EQ(disk.Block(0), expected);
    EXPECT_EQ(disk.Block(1), Bytes(512, 0x12));
    EXPECT_FALSE(Schema::HasMbrSignature(*disk.drive));

    // A second delete finds the marker and writes nothing.
    disk.machine.log.clear();
    EXPECT_FALSE(Schema::InvalidateMbrSignature(*disk.drive));
    EXPECT_EQ(disk.machine.log, std::vector<std::string>{"read LD 2 block 0"});

    // Restoring looks for the DE AD marker and puts the boot signature back, which makes the block
    // equal to the copy taken before the delete.
    Schema::RestoreMbrSignature(*disk.drive);
    EXPECT_EQ(disk.Block(0), original);
    EXPECT_TRUE(Schema::HasMbrSignature(*disk.drive));
}

TEST(DiskLabelsTest, BothGptHeadersAreDisabledAndOnlyThoseAreRestored)
{
    LabelFixture disk;
    // The second argument is the block number of the other header: block 1 points to block 7, and
    // block 7 points back to block 1.
    PutGptHeader(disk.Block(1), 7);
    PutGptHeader(disk.Block(7), 1);
    const Bytes primary = disk.Block(1);
    const Bytes alternate = disk.Block(7);

    const Schema::GptHeaderBlocks disabled = Schema::InvalidateGptHeaders(*disk.drive);
    // The result lists the blocks that were really changed. A caller keeps it, because it is what
    // `RestoreGptHeaders` needs to undo this delete and nothing else.
    EXPECT_EQ(disabled, (Schema::GptHeaderBlocks{1, 7}));
    EXPECT_EQ(disk.machine.log, (std::vector<std::string>{"read LD 2 block 1", "write LD 2 block 1",
                                                          "read LD 2 block 7", "write LD 2 block 7"}))
        << "block 1 is written back before the alternate header is read";
    // The eight signature bytes at the start of the header are overwritten in place; the rest of
    // block 1 must stay, since a restore puts back only the signature.
    EXPECT_EQ(std::string(disk.Block(1).begin(), disk.Block(1).begin() + 8), "DEADDEAD");
    EXPECT_EQ(std::string(disk.Block(7).begin(), disk.Block(7).begin() + 8), "DEADDEAD");
    EXPECT_TRUE(std::equal(primary.begin() + 8, primary.end(), disk.Block(1).begin() + 8));

    // A header disabled by an earlier delete stays disabled.
    Schema::RestoreGptHeaders(*disk.drive, {1});
    // Block 7 was left out of the list, so it keeps its marker although it holds a header that
    // could be restored.
    EXPECT_EQ(disk.Block(1), primary);
    EXPECT_NE(disk.Block(7), alternate);
}

TEST(DiskLabelsTest, GptHeaderWithoutAlternateChangesBlockOneOnly)
{
    LabelFixture disk;
    // An alternate of 0 means there is no second header. Following it as a block number would lead
    // to block 0, the boot record, so the log must show block 1 alone.
    PutGptHeader(disk.Block(1), 0);
    EXPECT_EQ(Schema::InvalidateGptHeaders(*disk.drive), (Schema::GptHeaderBlocks{1}));
    EXPECT_EQ(disk.machine.log, (std::vector<std::string>{"read LD 2 block 1", "write LD 2 block 1"}));
}

TEST(DiskLabelsTest, BlocksTooSmallForTheLabelAreNotTouched)
{
    struct Case {
        const char* blockSize; // null: no block size attribute
        std::vector<std::string> expected;
    };
    // Each expected log covers the four helper calls below in their order. With 256-byte blocks
    // the three boot-record helpers read nothing, because bytes 510 and 511 lie outside the block,
    // while the GPT helper still reads block 1. With 4096 all four read, find no signature and
    // write nothing.
    const Case cases[] = {
        {nullptr, {}},
        {"0", {}},
        {"256", {"read LD 2 block 1"}}, // room for a GPT header, not for a boot record
        {"4096", {"read LD 2 block 0", "read LD 2 block 1", "read LD 2 block 0", "read LD 2 block 0"}},
    };
    for (const Case& c : cases) {
        // A null pointer cannot serve as attribute text, so that case is built with 512 and the
        // attribute is removed afterwards.
        LabelFixture disk(c.blockSize != nullptr ? c.blockSize : "512");
        if (c.blockSize == nullptr)
            disk.drive->RemoveAttribute("ATTR_NAME_BLOCK_SIZE");
        EXPECT_FALSE(Schema::InvalidateMbrSignature(*disk.drive));
        EXPECT_TRUE(Schema::InvalidateGptHeaders(*disk.drive).empty());
        EXPECT_FALSE(Schema::HasMbrSignature(*disk.drive));
        Schema::RestoreMbrSignature(*disk.drive);
        EXPECT_EQ(disk.machine.log, c.expected) << (c.blockSize != nullptr ? c.blockSize : "absent");
    }
}

TEST(DiskLabelsTest, NewVolumeGetsTheConfigurationSignatureOnlyWhenItHasNone)
{
    auto record = Schema::LogicalDriveConfigBuffer::Make();
    // The record stores the value least significant byte first, but the disk gets it reversed: 44
    // 33 22 11 here becomes 11 22 33 44 at bytes 440 to 443.
    const std::uint8_t signature[4] = {0x44, 0x33, 0x22, 0x11}; // dwSignature 0x11223344
    std::memcpy(record->bytes, signature, sizeof signature);

    LabelFixture blank;
    // Four zero bytes at 440 count as having no signature. The block has no 55 AA at its end
    // either, so stamping does not depend on a boot signature.
    std::fill(blank.Block(0).begin() + 440, blank.Block(0).begin() + 444, std::uint8_t{0});
    Schema::StampMbrDiskSignature(blank.controller, 2, false, record);
    EXPECT_EQ(blank.machine.log, (std::vector<std::string>{"controller read LD 2", "controller write LD 2"}));
    EXPECT_EQ(blank.machine.readLogicalDriveBlockCounts, std::vector<std::uint32_t>{1}) << "flag clear sends 1";
    Bytes expected(512, 0x11);
    expected[440] = 0x11; // most significant byte first
    expected[441] = 0x22;
    expected[442] = 0x33;
    expected[443] = 0x44;
    EXPECT_EQ(blank.Block(0), expected);

    LabelFixture signedDisk; // 0x11 at 440-443: a signature of its own
    Schema::StampMbrDiskSignature(signedDisk.controller, 2, true, record);
    EXPECT_EQ(signedDisk.machine.log, std::vector<std::string>{"controller read LD 2"});
    EXPECT_EQ(signedDisk.machine.readLogicalDriveBlockCounts, std::vector<std::uint32_t>{0}) << "flag set sends 0";
    EXPECT_EQ(signedDisk.Block(0), Bytes(512, 0x11));
}

// The same through the simulated controller's read- and write-logical-drive
// commands: the block lands on the logical drive's disk.
class DiskSignatureOnTheSimulatedMachine : public SimulatedController {};

TEST_F(DiskSignatureOnTheSimulatedMachine, StampedThroughTheControllerOnce)
{
    Core::DevicePtr controller = MakeController();
    // The disk that the operating system sees for logical drive 1 names its backing store. With
    // that name the test can fill and read the medium directly, without sending controller
    // commands that would appear in the log.
    std::string unit;
    for (const Sim::OsDisk& disk : machine->Os().disks)
        if (disk.source.kind == Sim::DiskSource::Kind::LogicalDrive && disk.source.number == 1)
            unit = disk.identity.storeUnit;
    Bytes block(512);
    // Neighbouring bytes differ in this pattern, so a block written back shifted or cut short
    // would not compare equal. Only the signature field is zero.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i < 440 || i >= 444 ? i * 7 + 1 : 0);
    machine->WriteUnit(unit, 0, block);
    auto record = Schema::LogicalDriveConfigBuffer::Make();
    const std::uint8_t signature[4] = {0x44, 0x33, 0x22, 0x11}; // dwSignature 0x11223344
    std::memcpy(record->bytes, signature, sizeof signature);
    // Cleared here so that the log holds just the commands of the two stamps.
    machine->Log().Clear();

    Schema::StampMbrDiskSignature(controller, 1, false, record);
    Schema::StampMbrDiskSignature(controller, 1, true, record); // finds the signature now
    // The first stamp reads (20) and writes (30). The second reads, finds the signature just
    // written and stops.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"20 LD 1", "30 LD 1", "20 LD 1"}));
    const auto reads = machine->Log().Bmic(0x20);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].transferLength, 1) << "one block";
    EXPECT_EQ(reads[1].transferLength, 512) << "no count: the data length";
    block[440] = 0x11; // most significant byte first
    block[441] = 0x22;
    block[442] = 0x33;
    block[443] = 0x44;
    EXPECT_EQ(machine->ReadUnit(unit, 0, 512), block);
}

} // namespace
} // namespace SchemaTest
