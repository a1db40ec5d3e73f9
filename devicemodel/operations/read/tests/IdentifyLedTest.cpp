// The identify-LED read against the simulated controllers' SENSE MAINTENANCE
// answers, and the counting of flag bytes in hostile answers.
#include "devicemodel/operations/read/ReadDeviceLEDInfo.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/sysmod/CommandCacheControl.h"
#include "devicemodel/sysmod/StorageAdapterIterator.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Operations::Test {
namespace {

// The command cache outlives a single test, so it is reset before and after each one: an answer
// cached by an earlier test would otherwise hide what this machine reports.
class IdentifyLed : public testing::Test {
protected:
    void SetUp() override
    {
        Interface::SysMod::ResetCommandCacheForTests();
        ASSERT_TRUE(sim_.Opened());
    }
    void TearDown() override { Interface::SysMod::ResetCommandCacheForTests(); }

    // The controllers in PCI order: "small" (128 drives), "large" (256).
    Core::DevicePtr Controller(std::size_t index, std::uint16_t maxPhysical)
    {
        // The index must be 0 or 1, as it counts steps from the first adapter. The physical limit
        // comes from the caller, not from the adapter.
        Interface::SysMod::StorageAdapterIterator adapters;
        EXPECT_EQ(adapters.arrayControllers.Size(), 2u);
        auto address = adapters.arrayControllers.Begin();
        for (std::size_t i = 0; i < index; ++i)
            ++address;
        return Core::DevicePtr(new Schema::ArrayController(*address, 32, maxPhysical, std::to_string(index)));
    }

    Core::OperationReturn Read(const Core::DevicePtr& controller)
    {
        Common::shared_ptr<Core::DeviceOperation> read(new ReadDeviceLEDInfo);
        return controller->PerformOperation(read);
    }

    // Opened while the fixture is constructed, so SetUp can already test it, and closed only after
    // TearDown.
    SimTest::MachineScope sim_{SimTest::DescriptionFile{"data/identify_led.json"}};
};

TEST_F(IdentifyLed, AnswersDurationElapsedAndIdentifyingDrives)
{
    Core::DevicePtr controller = Controller(0, 128);
    // The clock counts milliseconds: the later step of 5000 moves the elapsed time from 30 to 35
    // seconds. A reading of 30 after the first 10 seconds therefore means that the identification
    // was already 20 seconds old at the start.
    sim_.clock().Advance(10000);
    Core::OperationReturn result = Read(controller);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"), "300");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_IDENTIFY_ELAPSED_DURATION"), "30");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_NUM_DEVICES_IDENTIFYING"), "3");
    // Kept in the result only.
    EXPECT_FALSE(controller->HasAttribute("ATTR_NAME_NUM_DEVICES_IDENTIFYING"));

    // Asked afresh each time, never from the cache.
    sim_.clock().Advance(5000);
    EXPECT_EQ(Read(controller).GetValueFor("ATTR_NAME_IDENTIFY_ELAPSED_DURATION"), "35");
    // Once its time has run out the identification is over.
    sim_.clock().Advance(300000);
    // 35 + 300 = 335 seconds is past the 300 the identification was given, so the duration and the
    // drive count both drop to 0.
    result = Read(controller);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"), "0");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_NUM_DEVICES_IDENTIFYING"), "0");
}

TEST_F(IdentifyLed, LargeControllerCountsTheExtendedFlagsAndNoDurationMeansNoElapsed)
{
    Core::OperationReturn result = Read(Controller(1, 256));
    EXPECT_TRUE(result.IsSuccess());
    // The duration is published even when it is 0, but the elapsed time is then left out instead
    // of being given as 0.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"), "0");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_IDENTIFY_ELAPSED_DURATION"));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_NUM_DEVICES_IDENTIFYING"), "2");
}

TEST_F(IdentifyLed, FailedSenseGivesItsFailureAndNothingElse)
{
    // Armed before the read, so the read's own 0x17 command meets the fault. No duration or count
    // may follow, not even a 0 that would look like an idle controller.
    sim_.machine().Faults().Arm(Sim::FaultTarget::Bmic(0x17), Sim::Fault::DriverError(31, -1));
    Core::OperationReturn result = Read(Controller(0, 128));
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_TRUE(result.HasAttribute("ATTR_NAME_LOW_LEVEL_STATUS"));
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"));
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_NUM_DEVICES_IDENTIFYING"));
}

// Answers built by hand: which bytes count, and that bytes outside the
// answer (or beyond the length it claims) never do.
TEST(IdentifyLedFlags, CountsOnlyFlagBytesInsideTheAnswer)
{
    struct Case {
        const char* name;
        std::uint16_t limit;
        std::size_t size;
        std::uint32_t claimed;  // dwTotalStructureLength; 0 leaves it unset
        std::uint16_t extendedOffset;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
        std::uint64_t count;
    };
    // Up to 128 drives the flags start at byte 8, so limit 128 covers 8 to 135 and byte 136 is
    // ignored. With limit 256 they start at the offset stored in the answer and span 512 to 767;
    // 600 bytes received or 700 claimed do not hold that span, so the count is 0 even though byte
    // 512 lies inside.
    const std::vector<Case> cases = {
        {"limit 128: offset 8 on, any non-zero value", 128, 512, 512, 0, {{8, 1}, {9, 0xFF}, {8 + 127, 7}, {8 + 128, 1}}, 3},
        {"limit 64: only the first 64 bytes", 64, 512, 512, 0, {{8 + 63, 1}, {8 + 64, 1}}, 1},
        {"limit 256: extended bytes, none at offset 8", 256, 1024, 1024, 512, {{8, 1}, {512, 1}, {512 + 255, 2}}, 2},
        {"extended area past the answer", 256, 600, 600, 512, {{512, 1}}, 0},
        {"extended area past the claimed length", 256, 1024, 700, 512, {{512, 1}}, 0},
        {"offset field beyond a short answer", 256, 200, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> answer(c.size, 0);
        // Writes little-endian and drops what falls outside the answer: 512 becomes 0x00 at 264
        // and 0x02 at 265, while the 200-byte answer gets no offset field at all.
        auto put = [&](std::size_t at, std::uint64_t value, int width) {
            for (int i = 0; i < width && at + i < answer.size(); ++i)
                answer[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        put(264, c.extendedOffset, 2);
        put(268, c.claimed, 4);
        for (const auto& [at, value] : c.bytes)
            if (at < answer.size())
                answer[at] = value;
        Schema::ArrayController controller("", 32, c.limit, "k");
        EXPECT_EQ(CountIdentifyingDrives(controller, answer), c.count);
    }
}

} // namespace
} // namespace Operations::Test
