// ERASE DRIVE (0xE4) as the simulated controller takes it: the requests it
// refuses whole, and the volume-recovery commands (0x52, 0xE0).
#include "platform/sim/tests/CissRequest.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <gtest/gtest.h>

#include <vector>

namespace SimTest {
namespace {

// Sends the erase opcode and two recovery opcodes to a simulated controller and checks the
// machine's snapshot as well as the command status, because a refusal must also leave the drive
// untouched. Request builds each erase from the state the controller reports at that moment and
// sets a single word in it. The description gives each drive a role: 0 and 1 carry the RAID 1
// volume, 3 is its spare, 4 is already erasing, and 2 is free for the erase that has to succeed.
// Volume 0 starts with both conditions that the recovery opcodes clear.
constexpr const char* kMachine = R"({
  "name": "erase",
  "adapters": [
    {"id": "large", "slot": 1, "pci": {"bus": 16},
     "controller": {"model": "PELMOUTH", "maxLogicalDrives": 64, "maxPhysicalDrives": 256,
                    "features": ["driveErase"],
                    "physicalDrives": [{"index": 0, "sizeGiB": 1}, {"index": 1, "sizeGiB": 1},
                                       {"index": 2, "sizeGiB": 1}, {"index": 3, "sizeGiB": 1},
                                       {"index": 4, "sizeGiB": 1, "erase": {"state": "erasing", "percent": 10}}],
                    "arrays": [{"drives": [0, 1], "spares": [3],
                                "logicalDrives": [{"number": 0, "raid": "1", "sizeMiB": 64,
                                                   "volume": {"expandFailure": 2, "mediaExchanged": true}}]}]}}
  ]
})";

constexpr std::uint8_t kEraseState = 0xE5;
constexpr std::uint8_t kErase = 0xE4;

// The sensed erase state with every word 0 but one.
std::vector<std::uint8_t> Request(const std::string& path, bool logical, std::uint16_t number, std::uint16_t word)
{
    // The controller's own answer is the template, so everything outside the two word tables goes
    // back exactly as sensed. Its first two dwords are the byte offsets of the drive table and the
    // volume table.
    std::vector<std::uint8_t> state = ReadBmicFull(path, kEraseState, 512, 12).data;
    const std::size_t physical = Little(state, 0, 4);
    const std::size_t volumes = Little(state, 4, 4);
    // 512 bytes are 256 two-byte words, one for each of maxPhysicalDrives; the 128 bytes cleared
    // next are 64 words for maxLogicalDrives. Drive 4's running erase would otherwise be sent back
    // along with the word under test.
    std::fill(state.begin() + static_cast<std::ptrdiff_t>(physical), state.begin() + physical + 512, 0);
    std::fill(state.begin() + static_cast<std::ptrdiff_t>(volumes), state.begin() + volumes + 128, 0);
    // Words are indexed by drive or volume number: drive 3 lands at physical + 6.
    PutLittle(state, (logical ? volumes : physical) + number * 2u, 2, word);
    return state;
}

TEST(DriveEraseCommands, RefusesWordsItCannotRun)
{
    MachineScope sim(kMachine);
    ASSERT_TRUE(sim.Opened());
    const std::string path = sim.Path("large");
    // Drive 2 with 0x0061 is the request accepted further down, so each drive row departs from it
    // in one respect: another drive, or another word. 0x0063 is 0x0061 with bit 1 added, and
    // 0x8061 is 0x0061 with bit 15 added.
    const struct {
        const char* what;
        bool logical;
        std::uint16_t number;
        std::uint16_t word;
    } cases[] = {
        {"a data drive", false, 0, 0x0061},
        {"a spare", false, 3, 0x0061},
        {"a drive erasing already", false, 4, 0x0061},
        {"a sanitize the controller does not run", false, 2, 0x0091},
        {"state bits from the host", false, 2, 0x0063},
        {"a volume not handed over", true, 0, 0x8061},
        {"a volume word without bit 15", true, 0, 0x0061},
    };
    for (const auto& c : cases) {
        const CissAnswer answer = SendBmic(path, kErase, kOut, 0, 0, Request(path, c.logical, c.number, c.word));
        EXPECT_NE(answer.commandStatus, 0) << c.what;
    }
    // Two of the refused rows named drive 2, so an empty erase here shows that they changed
    // nothing.
    EXPECT_FALSE(sim.machine().Snapshot().adapters[0].controller->FindDrive(2)->details.erase);
    // A good word starts the erase, queued.
    EXPECT_EQ(SendBmic(path, kErase, kOut, 0, 0, Request(path, false, 2, 0x0061)).commandStatus, 0);
    EXPECT_EQ(sim.machine().Snapshot().adapters[0].controller->FindDrive(2)->details.erase->state, 1);
    // The word 2 ends it.
    EXPECT_EQ(SendBmic(path, kErase, kOut, 0, 0, Request(path, false, 2, 0x0002)).commandStatus, 0);
    EXPECT_FALSE(sim.machine().Snapshot().adapters[0].controller->FindDrive(2)->details.erase);
}

// Identify claims drive erase only where 0xE4 is taken: on a controller
// with the feature (both array controllers of the default machine), not on
// one without it, which refuses the erase too.
TEST(DriveEraseCommands, IdentifyClaimsEraseOnlyWhereTheControllerTakesIt)
{
    const auto claims = [](const std::string& path, const char* field, std::uint64_t bits) {
        const CissAnswer identify = ReadBmic(path, 0x11, 512);
        // Every bit of the mask must be set: a byte of 0x01 does not satisfy 0x03. A field that
        // yields no value counts as 0 and so claims nothing.
        return (Structures::ReadField("IDENTIFY_CONTROLLER", field, identify.data).value_or(0) & bits) == bits;
    };
    {
        MachineScope defaults(DefaultDescription(), "");
        ASSERT_TRUE(defaults.Opened());
        for (const char* slot : {"slot1", "slot2"}) {
            EXPECT_TRUE(claims(defaults.Path(slot), "pbFeaturesSupported[0]", 0x03)) << slot;
            // Their 2.4 and 4 TB drives need large-drive support.
            EXPECT_TRUE(claims(defaults.Path(slot), "dwEvenMoreControllerFlags", 1u << 9)) << slot;
        }
    }
    std::string without = kMachine;
    // 26 is the exact length of the text searched for. If kMachine spells its feature list
    // differently, find returns npos and replace throws, so both strings and the length change
    // together.
    without.replace(without.find(R"("features": ["driveErase"])"), 26, R"("features": [])");
    MachineScope sim(without);
    ASSERT_TRUE(sim.Opened());
    const std::string path = sim.Path("large");
    // With a one-bit mask, false means that this very bit is clear; with 0x03 it could mean that
    // just one of the two is missing.
    EXPECT_FALSE(claims(path, "pbFeaturesSupported[0]", 0x01));
    EXPECT_NE(SendBmic(path, kErase, kOut, 0, 0, Request(path, false, 2, 0x0061)).commandStatus, 0);
    EXPECT_FALSE(sim.machine().Snapshot().adapters[0].controller->FindDrive(2)->details.erase);
}

TEST(DriveEraseCommands, BypassAndMediaAcceptanceClearTheirStates)
{
    MachineScope sim(kMachine);
    ASSERT_TRUE(sim.Opened());
    const std::string path = sim.Path("large");
    EXPECT_EQ(SendBmic(path, 0x52, kNone, 0, 0, {}).commandStatus, 0);
    // The volume is copied, so both checks below see the same moment, after 0x52 and before 0xE0.
    auto volume = *sim.machine().Snapshot().adapters[0].controller->FindLogicalDrive(0);
    EXPECT_EQ(volume.detail.expandFailure, 0);
    EXPECT_TRUE(volume.detail.mediaExchanged) << "0x52 leaves the exchange";
    EXPECT_EQ(SendBmic(path, 0xE0, kNone, 0, 0, {}).commandStatus, 0);
    EXPECT_FALSE(sim.machine().Snapshot().adapters[0].controller->FindLogicalDrive(0)->detail.mediaExchanged);
    // Nothing left to accept, and no such volume.
    EXPECT_NE(SendBmic(path, 0xE0, kNone, 0, 0, {}).commandStatus, 0);
    // The description has volume 0 only, so number 9 names nothing.
    EXPECT_NE(SendBmic(path, 0x52, kNone, 0, 9, {}).commandStatus, 0);
}

} // namespace
} // namespace SimTest
