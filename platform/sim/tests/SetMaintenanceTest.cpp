// SET MAINTENANCE: what the controller keeps of the host's blink request,
// what SENSE MAINTENANCE reports of it, and the requests it refuses.
#include "platform/sim/tests/CissRequest.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace SimTest {
namespace {

// Both tests that look inside the machine use adapters[1], so "large" has to stay second in this
// list. Its limit of 256 physical drives is what calls for the extended flags, while "small" sets
// no limits and is addressed through the basic layout.
constexpr const char* kMaintenanceMachine = R"({
  "name": "maintenance",
  "adapters": [
    {"id": "small", "slot": 1, "pci": {"bus": 16}, "controller": {"model": "MARROK"}},
    {"id": "large", "slot": 2, "pci": {"bus": 32},
     "controller": {"model": "LORDRIFT", "maxLogicalDrives": 64, "maxPhysicalDrives": 256}}
  ]
})";

// Builds a zeroed request with the duration in bytes 0 to 3 and the extended offset in bytes 264
// and 265, low byte first: 300 becomes 0x2C, 0x01. A size under 266 leaves the offset out, so the
// 100-byte case carries none.
std::vector<std::uint8_t> Maintenance(std::size_t size, std::uint32_t duration, std::uint16_t extendedOffset)
{
    std::vector<std::uint8_t> data(size, 0);
    for (int i = 0; i < 4 && size >= 4; ++i)
        data[i] = static_cast<std::uint8_t>(duration >> (8 * i));
    if (size >= 266) {
        data[264] = static_cast<std::uint8_t>(extendedOffset);
        data[265] = static_cast<std::uint8_t>(extendedOffset >> 8);
    }
    return data;
}

TEST(SetMaintenance, KeepsTheBlinkingDrivesUntilTheDurationPasses)
{
    MachineScope sim(kMaintenanceMachine);
    ASSERT_TRUE(sim.Opened());
    const std::string path = sim.Path("small");
    std::vector<std::uint8_t> request = Maintenance(512, 51, 0);
    // The basic flags start at byte 8 with one byte for each drive, so this sets bit 0 for drive
    // 3.
    request[8 + 3] = 0x01;
    request[8 + 4] = 0x02; // a load-test bit alone is no blink
    EXPECT_EQ(SendBmic(path, 0x16, kOut, 0, 0, request).commandStatus, 0);

    CissAnswer sense = ReadBmic(path, 0x17, 512);
    ASSERT_GE(sense.data.size(), 512u);
    EXPECT_EQ(sense.data[0], 51); // tenths, as the host wrote them
    EXPECT_EQ(sense.data[8 + 3], 1);
    EXPECT_EQ(sense.data[8 + 4], 0);

    // 51 tenths of a second are 5100 ms, so this step of the fake clock ends just past the
    // duration.
    sim.clock().Advance(5200);
    sense = ReadBmic(path, 0x17, 512);
    EXPECT_EQ(sense.data[0], 0);
    EXPECT_EQ(sense.data[8 + 3], 0);
}

TEST(SetMaintenance, ReadsTheExtendedFlagsOfALargeController)
{
    MachineScope sim(kMaintenanceMachine);
    ASSERT_TRUE(sim.Opened());
    std::vector<std::uint8_t> request = Maintenance(600, 11, 300);
    // The flag of drive 200 lies at byte 500, inside the 600 bytes sent, and flags for 256 drives
    // would end at byte 556.
    request[300 + 200] = 0x01;
    EXPECT_EQ(SendBmic(sim.Path("large"), 0x16, kOut, 0, 0, request).commandStatus, 0);
    EXPECT_EQ(sim.machine().Snapshot().adapters[1].controller->ledIdentify.drives, std::vector<std::uint16_t>{200});
}

TEST(SetMaintenance, RefusesStructuresWithoutRoomForTheFlags)
{
    MachineScope sim(kMaintenanceMachine);
    ASSERT_TRUE(sim.Opened());
    struct Case {
        const char* name;
        const char* adapter;
        std::vector<std::uint8_t> data;
    };
    // In the last case 256 flags from byte 400 would run to byte 656, past the 512 bytes sent.
    const std::vector<Case> cases = {
        {"shorter than the structure", "small", Maintenance(100, 11, 0)},
        {"extended layout without an offset", "large", Maintenance(600, 11, 0)},
        {"extended flags past the data", "large", Maintenance(512, 11, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendBmic(sim.Path(c.adapter), 0x16, kOut, 0, 0, c.data).commandStatus, 4);
    }
    // A refusal must also leave nothing behind: no drive of the large controller may be blinking
    // after its two refused requests.
    EXPECT_TRUE(sim.machine().Snapshot().adapters[1].controller->ledIdentify.drives.empty());
}

} // namespace
} // namespace SimTest
