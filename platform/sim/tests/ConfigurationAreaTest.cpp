// The configuration area a controller keeps on its drives: where identify
// places it, what reads of it return, that it cannot be written, and how a
// description gives it.
#include "CissRequest.h"
#include "platform/sim/ConfigurationArea.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/StateStore.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using namespace SimTest;

// Splices a list of drives into a machine with one controller. The array and its RAID 1 logical
// drive are fixed, so a complete machine needs drives 0 and 1 in the list.
std::string Machine(const std::string& drives)
{
    return R"({"name": "ris", "adapters": [{"id": "ctl", "controller": {"model": "MARROK",
      "serialNumber": "OACRIS000001", "ports": [{"name": "1I"}], "physicalDrives": [)" +
           drives + R"(],
      "arrays": [{"drives": [0, 1], "logicalDrives": [{"number": 0, "raid": "1", "sizeGiB": 10}]}]}}]})";
}

// One drive for each form of the setting: placed by default, placed and sized explicitly, sized by
// its content, unreadable without a given start, and absent.
const std::string kDrives = R"(
    {"index": 0, "sizeGiB": 100, "configurationArea": true},
    {"index": 1, "sizeGiB": 100, "configurationArea": {"startBlock": 4096, "blocks": 48}},
    {"index": 2, "sizeGiB": 100, "configurationArea": {"startBlock": 64, "content": "0051534F415F524953"}},
    {"index": 3, "sizeGiB": 100, "configurationArea": {"blocks": 16, "unreadable": true}},
    {"index": 4, "sizeGiB": 100})";

// READ(10) takes the block address big-endian in bytes 2-5 and the count in bytes 7-8: address
// 4096 (0x1000) puts 0x10 into byte 4 and 0 into byte 5. The buffer is sized from the same count,
// so command and transfer length agree.
CissAnswer Read10(const std::string& path, std::uint16_t drive, std::uint32_t lba, std::uint16_t blocks)
{
    const std::uint8_t cdb[10] = {0x28, 0, static_cast<std::uint8_t>(lba >> 24), static_cast<std::uint8_t>(lba >> 16),
                                  static_cast<std::uint8_t>(lba >> 8), static_cast<std::uint8_t>(lba), 0,
                                  static_cast<std::uint8_t>(blocks >> 8), static_cast<std::uint8_t>(blocks), 0};
    return SendCiss(path, DriveLun(drive).data(), cdb, sizeof cdb, kIn, std::vector<std::uint8_t>(blocks * 512u, 0));
}

class ConfigurationAreaTest : public ::testing::Test {
protected:
    // Must stay above path, whose initialiser already uses it. Each test gets its own fixture
    // object and so its own machine.
    MachineScope scope{Machine(kDrives), ""};
    std::string path = scope.Path("ctl");

    // Start block and block count as identify reports them. The drive index travels in the top
    // byte of the target and the last argument stays 0, so this works for indexes below 256 only.
    std::pair<std::uint64_t, std::uint32_t> Placement(std::uint16_t drive)
    {
        const auto status = ReadBmic(path, 0x15, 2560, std::uint32_t(drive) << 24, 0).data;
        return {Little(status, 130, 8), static_cast<std::uint32_t>(Little(status, 138, 4))};
    }
};

TEST_F(ConfigurationAreaTest, IdentifyPlacesTheAreaAndReadsReturnIt)
{
    // A GiB holds 2^21 blocks of 512 bytes, so the drive has 209715200 blocks and the default area
    // starts at 209715152.
    const std::uint64_t driveBlocks = 100ull << 21;
    EXPECT_EQ(Placement(0), std::make_pair(driveBlocks - 48, 48u));  // the defaults: the drive's last blocks
    EXPECT_EQ(Placement(1), std::make_pair(std::uint64_t(4096), 48u));
    EXPECT_EQ(Placement(2), std::make_pair(std::uint64_t(64), 1u));  // as many blocks as the content needs
    EXPECT_EQ(Placement(4), std::make_pair(std::uint64_t(0), 0u));   // no area

    const auto first = Read10(path, 0, static_cast<std::uint32_t>(driveBlocks - 48), 48);
    const auto second = Read10(path, 1, 4096, 48);
    ASSERT_EQ(first.scsiStatus, 0);
    ASSERT_EQ(second.scsiStatus, 0);
    EXPECT_EQ(Text(first.data, 8, 8), "QSOA_RIS");
    EXPECT_EQ(Text(first.data, 32, 20), "OACRIS000001        ");
    EXPECT_EQ(Little(first.data, 20, 2), 1u);  // one logical drive, its record at 64
    EXPECT_EQ(Little(first.data, 64 + 8, 8), 10ull << 21);
    // Computed from the running machine's own controller, so the expected bytes follow the
    // description instead of being fixed here.
    const auto creation = Sim::ConfigurationCreationId(*scope.machine().Snapshot().adapters[0].controller);
    EXPECT_TRUE(std::equal(creation.begin(), creation.end(), first.data.begin() + 4192));
    // Both drives carry the controller's configuration; only the update
    // counter and the drive's check word differ.
    EXPECT_NE(first.data[0], second.data[0]);
    // The image is 48 * 512 = 24576 bytes long, so the check word fills its last two bytes.
    EXPECT_NE(first.data[24574], second.data[24574]);
    // Copies, because the checks below still need the original bytes.
    auto a = first.data;
    auto b = second.data;
    for (auto* image : {&a, &b}) {
        (*image)[0] = (*image)[24574] = (*image)[24575] = 0;
    }
    EXPECT_EQ(a, b);
    // The record: version and length big-endian, the CRC over bytes 8 to the length.
    EXPECT_EQ(first.data[0], 1);
    EXPECT_EQ(Big(first.data, 16, 2), 12u);
    const std::uint64_t length = Big(first.data, 24, 4);
    // The length comes out of the answer itself, so it is bounded before it sets how far the CRC
    // reads.
    ASSERT_LE(length, first.data.size());
    // The stored CRC sits in bytes 4-7; starting at 8 keeps it out of its own sum.
    EXPECT_EQ(Big(first.data, 4, 4), crc32(0L, first.data.data() + 8, static_cast<uInt>(length - 8)));

    // A given content is returned as given; a read that starts before the
    // area sees the drive's own blocks there.
    const auto given = Read10(path, 2, 63, 2);
    ASSERT_EQ(given.scsiStatus, 0);
    // Byte 511 ends block 63, the last one before the area.
    EXPECT_EQ(given.data[511], 0);
    // The area starts at byte 512 of the answer, and the content's leading zero byte moves the
    // text to 513.
    EXPECT_EQ(Text(given.data, 513, 8), "QSOA_RIS");
}

TEST_F(ConfigurationAreaTest, UnreadableAreaAndWritesIntoAnArea)
{
    // The description gives this drive no start block, so the reads below rely on the one identify
    // reports.
    const auto [start, blocks] = Placement(3);
    EXPECT_EQ(blocks, 16u);
    const CissAnswer unreadable = Read10(path, 3, static_cast<std::uint32_t>(start), 8);
    EXPECT_EQ(unreadable.scsiStatus, 2);
    // The sense key is the low half of byte 2; the mask drops the flag bits above it.
    EXPECT_EQ(unreadable.sense[2] & 0x0F, 0x03);  // medium error
    EXPECT_EQ(unreadable.sense[12], 0x11);
    // Shows that the error belongs to the area and not to the whole drive.
    EXPECT_EQ(Read10(path, 3, static_cast<std::uint32_t>(start - 1), 1).scsiStatus, 0);  // the block before it

    // The controller keeps the area to itself.
    const std::uint8_t write[10] = {0x2A, 0, 0, 0, 0x10, 0x00, 0, 0, 1, 0};
    // The command addresses block 0x1000 = 4096, the first of drive 1's area.
    const CissAnswer refused = SendCiss(path, DriveLun(1).data(), write, sizeof write, kOut, Zeros(512));
    EXPECT_EQ(refused.scsiStatus, 2);
    EXPECT_EQ(refused.sense[2] & 0x0F, 0x07);  // data protect
    // Had the zeros reached the drive, the signature would be gone.
    EXPECT_EQ(Text(Read10(path, 1, 4096, 1).data, 8, 8), "QSOA_RIS");
}

TEST(ConfigurationAreaDescriptionTest, AreasRoundTripAndBadOnesAreRefused)
{
    Sim::MachineDescription machine = Sim::ParseMachineDescription(Machine(kDrives));
    const std::string dir = FreshStateDirectory();
    const std::string state = Sim::StateFilePath(dir, machine.name);
    std::string error;
    ASSERT_TRUE(Sim::SaveState(state, machine, error)) << error;
    Sim::MachineDescription reread = Sim::ParseMachineDescription(Machine(kDrives));
    // The state is loaded over a second machine parsed from the same text, and the comparison
    // starts only once the load has succeeded.
    ASSERT_EQ(Sim::LoadState(state, reread, error), Sim::StateLoad::Loaded) << error;
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& before = machine.adapters[0].controller->drives[i].configurationArea;
        const auto& after = reread.adapters[0].controller->drives[i].configurationArea;
        // Stops the test on a mismatch, so checking one side below is enough to dereference both.
        // Drive 4 has no area on either side and skips the field checks.
        ASSERT_EQ(before.has_value(), after.has_value()) << i;
        if (before) {
            EXPECT_EQ(before->startBlock, after->startBlock) << i;
            EXPECT_EQ(before->blocks, after->blocks) << i;
            EXPECT_EQ(before->unreadable, after->unreadable) << i;
            EXPECT_EQ(before->content, after->content) << i;
        }
    }

    // Two cases sit just past a limit. 1026 hex digits are 513 bytes, one more than a block holds.
    // Start block 209715195 lies on the drive, but 16 blocks from there would run past its end;
    // the last start that fits is 209715200 - 16 = 209715184.
    const struct {
        std::string area;
        const char* message;
    } cases[] = {
        {"false", "configurationArea: leave the key out"},
        {R"({"blocks": 1, "content": ")" + std::string(1026, '0') + R"("})",
         "configurationArea.content: longer than the area's 1 blocks"},
        {R"({"startBlock": 209715195, "blocks": 16})", "configurationArea.startBlock: must lie between 0 and 209715184"},
        {R"({"colour": 1})", "configurationArea.colour: unknown field"},
    };
    for (const auto& test : cases) {
        Sim::MachineDescription bad;
        EXPECT_FALSE(Sim::LoadMachineDescription(
            Machine(std::string(R"({"index": 0, "sizeGiB": 100, "configurationArea": )") + test.area + "}"), bad,
            error));
        // The list holds drive 0 only while the array also names drive 1, so a failed load alone
        // would not prove that the area was the reason. The message has to name the field.
        EXPECT_NE(error.find(test.message), std::string::npos) << "got: " << error;
    }
    // The same setting that drive 0 uses above is refused once the drive has 4096-byte blocks.
    EXPECT_FALSE(Sim::LoadMachineDescription(
        Machine(R"({"index": 0, "sizeGiB": 100, "blockSize": 4096, "configurationArea": true})"), machine, error));
    EXPECT_NE(error.find("drives of 512-byte blocks"), std::string::npos) << error;
}

} // namespace
