// SET SURFACE DELAY and SET MNP DELAY: what the controller keeps, across a
// restart too, and the values it refuses.
#include "platform/sim/tests/CissRequest.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace SimTest {
namespace {

constexpr const char* kDelayMachine = R"({
  "name": "delays",
  "adapters": [{"id": "ctl", "slot": 1, "pci": {"bus": 16}, "controller": {"model": "MARROK"}}]
})";

// The delay goes into bytes 0 and 1, low byte first, and the count into byte 2: 1440 is 0x05A0 and
// is sent as A0 05.
std::vector<std::uint8_t> DelayBlock(std::uint16_t delay, std::uint8_t count)
{
    std::vector<std::uint8_t> block(512, 0);
    block[0] = static_cast<std::uint8_t>(delay);
    block[1] = static_cast<std::uint8_t>(delay >> 8);
    block[2] = count;
    return block;
}

TEST(BackgroundDelays, AreKeptAcrossARestartWithinTheirLimits)
{
    // Both machines open on this one directory, the only thing that carries the settings from the
    // first to the second.
    const std::string state = FreshStateDirectory();
    {
        MachineScope sim(kDelayMachine, state);
        ASSERT_TRUE(sim.Opened());
        const std::string path = sim.Path("ctl");
        EXPECT_EQ(SendBmic(path, 0x60, kOut, 0, 0, DelayBlock(120, 4)).commandStatus, 0);
        // A count of 0 changes the delay alone.
        EXPECT_EQ(SendBmic(path, 0x60, kOut, 0, 0, DelayBlock(150, 0)).commandStatus, 0);
        EXPECT_EQ(SendBmic(path, 0x62, kOut, 0, 0, DelayBlock(1440, 0)).commandStatus, 0);

        // A delay of 301, a count of 17 and an MNP delay of 1441 are each out of range, the last
        // by just one as 1440 was taken above; the final block is a single byte, too short to hold
        // a delay.
        const struct {
            std::uint8_t opcode;
            std::vector<std::uint8_t> block;
        } refused[] = {
            {0x60, DelayBlock(301, 1)},
            {0x60, DelayBlock(30, 17)},
            {0x62, DelayBlock(1441, 0)},
            {0x60, {0x10}},
        };
        for (const auto& r : refused)
            EXPECT_NE(SendBmic(path, r.opcode, kOut, 0, 0, r.block).commandStatus, 0) << int(r.opcode);
    }
    MachineScope again(kDelayMachine, state);
    ASSERT_TRUE(again.Opened());
    const Sim::ArrayController controller = *again.machine().Snapshot().adapters[0].controller;
    // 150 comes from the second request and 4 from the first, whose count the second left alone.
    // Neither value comes from a refused request, and the machine's description names none of
    // them, so they were read back from the saved state.
    EXPECT_EQ(controller.surfaceDelay, 150);
    EXPECT_EQ(controller.parallelScanLimit, 4);
    EXPECT_EQ(controller.mnpDelay, 1440);
}

} // namespace
} // namespace SimTest
