// The bytes the identification-LED operation writes back, for the flag
// layouts a controller may use, against a transport that answers with a
// prepared maintenance structure and keeps what it is sent.
#include "devicemodel/operations/settings/WriteDeviceBlink.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/CommandRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Operations::Test {
namespace {

// A drive that is its own controller: SENSE MAINTENANCE answers `answer`,
// SET MAINTENANCE is kept in `written`.
class ScriptedDrive : public Schema::PhysicalDrive {
public:
    // The limit is what GetMaxPhysicalDevices reports, and it steers the choice of layout: the
    // tests use 64 and 128 for the standard flags and 200 for the extended ones.
    ScriptedDrive(int number, std::uint16_t limit, std::vector<std::uint8_t> answer)
        : Schema::PhysicalDrive("pd", number, 0), limit_(limit), answer_(std::move(answer))
    {}
    std::uint16_t GetMaxLogicalDevices() override { return 32; }
    std::uint16_t GetMaxPhysicalDevices() override { return limit_; }
    // Opcode 0x17 gets the size of the prepared answer. Others get 0, and SetTransferSize drops
    // what it is told, so the reported size stays the same through a test.
    std::uint32_t GetTransferSize(std::uint8_t opcode) override
    {
        return opcode == 0x17 ? static_cast<std::uint32_t>(answer_.size()) : 0;
    }
    void SetTransferSize(std::uint8_t, std::uint32_t) override {}
    // The smaller of the two lengths is copied, so neither buffer is overrun. A write replaces
    // what an earlier one left in `written`, and other opcodes succeed without touching the data.
    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        Interface::SysMod::Command::BMICRequest& request = command.Request();
        auto* data = static_cast<std::uint8_t*>(request.data);
        if (request.opcode == 0x17)
            std::memcpy(data, answer_.data(), std::min<std::size_t>(answer_.size(), request.dataLength));
        else if (request.opcode == 0x16)
            written.assign(data, data + request.dataLength);
        return true;
    }

    std::vector<std::uint8_t> written;

private:
    std::uint16_t limit_;
    std::vector<std::uint8_t> answer_;
};

// Stores both numbers low byte first: an offset of 300 (0x012C) becomes 2C 01 at 264, and a size
// of 512 becomes 00 02 at 268. The size must be at least 270 for these writes to fit.
std::vector<std::uint8_t> Answer(std::size_t size, std::uint16_t extendedOffset)
{
    std::vector<std::uint8_t> answer(size, 0);
    answer[264] = static_cast<std::uint8_t>(extendedOffset);
    answer[265] = static_cast<std::uint8_t>(extendedOffset >> 8);
    answer[268] = static_cast<std::uint8_t>(size);
    answer[269] = static_cast<std::uint8_t>(size >> 8);
    return answer;
}

std::uint32_t Dword(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // The top byte is made unsigned before its shift, because as a plain int a value from 0x80 up
    // would reach the sign bit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void Blink(ScriptedDrive& drive, const char* interval, bool concatenate)
{
    Common::shared_ptr<Core::DeviceOperation> blink(new WriteDeviceBlink);
    blink->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_BLINK_INTERVAL", Core::AttributeValue(interval));
    blink->AddArgument(
        Core::DeviceOperation::ActionSet, "ATTR_NAME_CONCATENATE",
        Core::AttributeValue(concatenate ? "ATTR_VALUE_CONCATENATE_TRUE" : "ATTR_VALUE_CONCATENATE_FALSE"));
    EXPECT_TRUE(drive.PerformOperation(blink).IsSuccess());
}

TEST(DeviceBlinkLayout, StandardFlagsAlsoGoToTheExtendedOffset)
{
    std::vector<std::uint8_t> answer = Answer(512, 300);
    answer[8 + 2] = 0x01; // drive 2 blinks, drive 5 reports a load test
    answer[8 + 5] = 0x02;
    ScriptedDrive drive(5, 64, answer);
    Blink(drive, "30", false);
    ASSERT_EQ(drive.written.size(), 512u);
    // The duration is ten times the interval plus one: 30 gives 301 here, and 1 gives 11 in the
    // tests below.
    EXPECT_EQ(Dword(drive.written, 0), 301u);
    EXPECT_EQ(Dword(drive.written, 4), 0u);
    // Both areas must hold the same 64 flags, one for each drive up to the limit. Without
    // concatenation the old flags go, so drive 2 stops blinking and drive 5 has 0x01 instead of
    // its former 0x02.
    for (std::size_t at : {std::size_t{8}, std::size_t{300}}) {
        std::vector<std::uint8_t> flags(drive.written.begin() + at, drive.written.begin() + at + 64);
        std::vector<std::uint8_t> expected(64, 0);
        expected[5] = 0x01;
        EXPECT_EQ(flags, expected) << "at " << at;
    }
}

TEST(DeviceBlinkLayout, ConcatenationWithIntervalZeroClearsOnlyTheBlinkBit)
{
    std::vector<std::uint8_t> answer = Answer(512, 0);
    answer[0] = 77; // duration as read
    answer[8 + 2] = 0x01;
    // Both bits are set for drive 5. An interval of 0 takes away 0x01 and leaves 0x02, and
    // concatenation keeps drive 2 blinking. The duration stays at the 77 that was read.
    answer[8 + 5] = 0x03;
    ScriptedDrive drive(5, 128, answer);
    Blink(drive, "0", true);
    EXPECT_EQ(Dword(drive.written, 0), 77u);
    EXPECT_EQ(drive.written[8 + 2], 0x01);
    EXPECT_EQ(drive.written[8 + 5], 0x02);
}

TEST(DeviceBlinkLayout, ExtendedLayoutClearsTheStandardArea)
{
    std::vector<std::uint8_t> answer = Answer(512, 300);
    // The standard area is filled from 8 to 263 so that its clearing can be seen. The extended
    // flags start at 300, which puts drive 150 at 450 and the end of 200 flags at 500, inside the
    // 512 bytes.
    std::fill(answer.begin() + 8, answer.begin() + 264, 0xFF);
    answer[300 + 7] = 0x01;
    ScriptedDrive drive(150, 200, answer);
    Blink(drive, "1", true);
    EXPECT_TRUE(
        std::all_of(drive.written.begin() + 8, drive.written.begin() + 264, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(drive.written[300 + 7], 0x01);
    EXPECT_EQ(drive.written[300 + 150], 0x01);
    EXPECT_EQ(Dword(drive.written, 0), 11u);
}

TEST(DeviceBlinkLayout, ExtendedLimitWithoutAnOffsetLeavesTheFlagsAlone)
{
    // An offset of 0 gives no place for extended flags, since the structure starts with the
    // duration. Drive 3 therefore keeps its flag even though concatenation is off.
    std::vector<std::uint8_t> answer = Answer(512, 0);
    answer[8 + 3] = 0x01;
    ScriptedDrive drive(150, 200, answer);
    Blink(drive, "1", false);
    ASSERT_EQ(drive.written.size(), 512u);
    EXPECT_EQ(drive.written[8 + 3], 0x01);
    EXPECT_EQ(drive.written[0], 11u); // the duration is still written
}

} // namespace
} // namespace Operations::Test
