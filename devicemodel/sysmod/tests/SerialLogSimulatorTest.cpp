// The serial-log reader against a simulated controller's event queue,
// through the real send path of the controller pass-through.
#include "devicemodel/core/tests/FakeDevices.h"

#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/DispatchByAddress.h"
#include "devicemodel/sysmod/SerialLogCapture.h"
#include "devicemodel/sysmod/TransportInterfaces.h"
#include "devicemodel/sysmod/tests/ScriptedMachine.h"
#include "platform/sim/SimulatedMachine.h"
#include "platform/sim/tests/SimulatedMachineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A controller device that sends by its address text.
class SimulatedController : public CoreTest::FakeDevice<SimulatedController>, public Interface::SysMod::BMICDevice {
public:
    // The two arguments after the type text are handed to the fake device base as they stand. The
    // address text is taken by value and moved, so the controller owns its copy.
    explicit SimulatedController(std::string address)
        : FakeDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "AC:", 1), address_(std::move(address))
    {
    }
    std::uint16_t GetMaxLogicalDevices() override { return 32; }
    std::uint16_t GetMaxPhysicalDevices() override { return 128; }
    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        // The dispatch result is tested first, so the SCSI status is read only after the request
        // got through. A request that was delivered but came back with a non-zero status counts as
        // failed too.
        return Interface::SysMod::SendBMICByAddress(address_, command.Request()) &&
               command.Request().scsiStatus == 0;
    }
    // Learnt sizes are not kept: each command uses its structure's size.
    std::uint32_t GetTransferSize(std::uint8_t) override { return 0; }
    void SetTransferSize(std::uint8_t, std::uint32_t) override {}

private:
    std::string address_;
};

// Sink for the captured lines. The mutex guards the vector because the reader appends from its own
// thread while a test may be looking at it.
struct CollectedLines {
    std::mutex mutex;
    std::vector<std::string> lines;
    // Static, so that it can be passed as a plain callback; the collector itself travels as the
    // context pointer. The text is copied by its length, so it needs no terminator and may go away
    // after the call.
    static void Add(void* context, const char* text, std::size_t length)
    {
        auto* self = static_cast<CollectedLines*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->lines.emplace_back(text, length);
    }
};

class SerialLogSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.Opened());
        // Built only after the machine is known to be open, because the address contains the path
        // of its adapter slot1.
        controller_ = Core::DevicePtr(
            new SimulatedController(SysModTest::MakeAddress(sim_.Path("slot1"), "0", "CISS:0000000000000000")));
    }

    // Declared before the controller, so it is destroyed after it: members go in reverse order of
    // declaration.
    SimTest::MachineScope sim_{SimTest::DescriptionFile{Sim::DefaultMachinePath()}};
    Core::DevicePtr controller_;
};

TEST_F(SerialLogSimulatorTest, ReadsTheQueuedLinesAndEndsWhenTheQueueIsEmpty)
{
    // The capture gets a raw pointer to this object, so it has to outlive the reader thread, which
    // the join ensures.
    CollectedLines collected;
    Interface::SysMod::SerialLogCapture capture(controller_, &CollectedLines::Add, &collected);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    // The join returns because this capture ends at an empty queue. After it no other thread
    // appends, so the lines are compared without the lock.
    Common::Synchronization::JoinThread(capture.thread);
    EXPECT_EQ(collected.lines, (std::vector<std::string>{"Controller started: 14 drives, 6 logical drives",
                                                         "Surface analysis resumed"}));

    // The lines were taken from the queue: a second capture finds none.
    CollectedLines again;
    Interface::SysMod::SerialLogCapture second(controller_, &CollectedLines::Add, &again);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(second));
    Common::Synchronization::JoinThread(second.thread);
    EXPECT_TRUE(again.lines.empty());
}

TEST_F(SerialLogSimulatorTest, KeepsPollingUntilStopped)
{
    CollectedLines collected;
    // With false as the last argument the reader does not end at an empty queue, so the join
    // further down relies on the stop request.
    Interface::SysMod::SerialLogCapture capture(controller_, &CollectedLines::Add, &collected, false);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    Interface::SysMod::StopSerialLogCapture(capture); // perhaps before the reader ever ran
    // The flag is already down when the stop call returns, before the thread is joined.
    EXPECT_FALSE(capture.running);
    Common::Synchronization::JoinThread(capture.thread);
    std::lock_guard<std::mutex> lock(collected.mutex);
    // Only an upper bound can be checked: depending on when the stop arrives, the reader has taken
    // none, one or both of the two queued lines.
    EXPECT_LE(collected.lines.size(), 2u);
}

} // namespace
