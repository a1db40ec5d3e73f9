// Which commands are reads, by each protocol's own split: a command without
// data that changes the drive (a sanitize, a start) is no read, and a state
// question answered without data is one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "devicemodel/sysmod/ATACommands.h"
#include "devicemodel/sysmod/CommandReads.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/LogicalIOCommand.h"
#include "devicemodel/sysmod/NVMECommand.h"
#include "devicemodel/sysmod/SMPCommand.h"

namespace {

using namespace Interface::SysMod;

TEST(CommandReads, ControllerCommandsReadOnlyInTheirReadForm)
{
    Command::BMICRequest request{};
    for (const auto& [direction, read] : std::vector<std::pair<std::uint32_t, bool>>{
             {Command::kDirectionIn, true},
             {Command::kDirectionOut, false},
             {Command::kDirectionNone, false},
             {Command::kDirectionInOut, false}}) {
        request.direction = direction;
        EXPECT_EQ(IsReadCommand(request), read) << direction;
    }
}

TEST(CommandReads, ScsiCommandsReadWhenTheyOnlyBringDataBackOrTestReadiness)
{
    struct Case {
        std::vector<std::uint8_t> cdb;
        std::uint32_t direction;
        bool read;
    };
    const Case cases[] = {
        {{0x12, 0, 0, 0, 96, 0}, Command::kDirectionIn, true},                   // INQUIRY
        {{0x00, 0, 0, 0, 0, 0}, Command::kDirectionNone, true},                  // TEST UNIT READY
        {{0x48, 0x82, 0, 0, 0, 0, 0, 0, 0, 0}, Command::kDirectionNone, false},  // SANITIZE, block erase
        {{0x48, 0x83, 0, 0, 0, 0, 0, 0, 0, 0}, Command::kDirectionNone, false},  // SANITIZE, crypto erase
        {{0x1B, 0, 0, 0, 1, 0}, Command::kDirectionNone, false},                 // START STOP UNIT
        {{0x55, 0x10, 0, 0, 0, 0, 0, 0, 24, 0}, Command::kDirectionOut, false},  // MODE SELECT
        {{0x02, 0}, Command::kDirectionScan, false},                             // the controller's bus scan
    };
    for (const Case& c : cases) {
        Command::SCSIRequest request{};
        request.cdb = c.cdb.data();
        request.cdbLength = static_cast<std::uint8_t>(c.cdb.size());
        request.direction = c.direction;
        EXPECT_EQ(IsReadCommand(request), c.read) << "opcode " << int(c.cdb[0]);
    }
}

TEST(CommandReads, AtaCommandsReadWhenTheyBringDataOrStateBack)
{
    EXPECT_TRUE(IsReadCommand(*ATAIdentify().GetRequest()));
    EXPECT_TRUE(IsReadCommand(*ATAGetSanitizeStatus().GetRequest()));
    // The same command that clears a failed sanitize changes the drive.
    EXPECT_FALSE(IsReadCommand(*ATAClearFailedSanitize().GetRequest()));
    EXPECT_FALSE(IsReadCommand(*ATASanitizeBlockErase(false).GetRequest()));
    EXPECT_FALSE(IsReadCommand(*ATASanitizeCryptoScramble(false).GetRequest()));
    EXPECT_FALSE(IsReadCommand(*ATASanitizeOverwrite(false).GetRequest()));
}

TEST(CommandReads, NvmeSmpAndBlockCommandsFollowTheirProtocolsSplit)
{
    Command::NVMERequest nvme{};
    for (const auto& [opcode, read] : std::vector<std::pair<std::uint32_t, bool>>{
             {0x06, true},    // Identify
             {0x02, true},    // Get Log Page
             {0x84, false},   // Sanitize
             {0x80, false},   // Format NVM
             {0x11, false}}) { // Firmware Image Download
        nvme.command[0] = opcode;
        EXPECT_EQ(IsReadCommand(nvme), read) << "opcode " << opcode;
    }
    Command::SMPRequest smp{};
    smp.function = 0x10; // DISCOVER
    EXPECT_TRUE(IsReadCommand(smp));
    smp.function = 0x91; // PHY CONTROL
    EXPECT_FALSE(IsReadCommand(smp));
    Command::LogicalIORequest block{};
    EXPECT_TRUE(IsReadCommand(block));
    block.direction = 2;
    EXPECT_FALSE(IsReadCommand(block));
}

} // namespace
