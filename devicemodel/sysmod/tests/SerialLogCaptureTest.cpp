#include "devicemodel/core/tests/FakeDevices.h"

#include "common/Clock.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/SerialLogCapture.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Interface::SysMod::SerialLogCapture;

struct Event {
    std::uint16_t classCode = 11;
    std::uint16_t subClassCode = 0;
    std::uint16_t detailCode = 0;
    std::string message; // up to 80 bytes
};

// A controller with an event queue. An empty queue answers "no event", or
// holds the event command until an event arrives or the command is
// cancelled, as a controller does. Commands come from two threads.
class EventController : public CoreTest::FakeDevice<EventController>, public Interface::SysMod::BMICDevice {
public:
    explicit EventController(bool holdWhenEmpty = false)
        : FakeDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "AC:", 1), state_(std::make_shared<State>())
    {
        state_->holdWhenEmpty = holdWhenEmpty;
    }

    void Push(const Event& event)
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->queue.push_back(event);
        state_->changed.notify_all();
    }
    void FailNextEventCommands(int count)
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->failures = count;
    }
    int EventCommands()
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->eventCommands;
    }
    int Cancels()
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->cancels;
    }

    std::uint16_t GetMaxLogicalDevices() override { return 32; }
    std::uint16_t GetMaxPhysicalDevices() override { return 128; }
    std::uint32_t GetTransferSize(std::uint8_t) override { return 0; }
    void SetTransferSize(std::uint8_t, std::uint32_t) override {}

    bool Send(Interface::SysMod::BmicCommand& command) override
    {
        auto& request = command.Request();
        State& s = *state_;
        std::unique_lock<std::mutex> lock(s.mutex);
        if (request.opcode == 0xD1) {
            EXPECT_EQ(request.target, 0u);
            EXPECT_EQ(request.direction, Interface::SysMod::Command::kDirectionNone);
            ++s.cancels;
            s.cancelled = true;
            s.changed.notify_all();
            return true;
        }
        EXPECT_EQ(request.opcode, 0xD0);
        EXPECT_EQ(request.target, 0x18001u);
        EXPECT_EQ(request.target16, 0u);
        EXPECT_EQ(request.blockCount, 0u);
        EXPECT_TRUE(command.GetNoCacheStore());
        ++s.eventCommands;
        if (s.failures > 0) {
            --s.failures;
            request.commandStatus = 1;
            return false;
        }
        if (s.holdWhenEmpty)
            s.changed.wait(lock, [&s] { return !s.queue.empty() || s.cancelled; });
        if (s.cancelled && s.queue.empty()) {
            s.cancelled = false;
            request.commandStatus = 1; // the held command ends without an event
            return false;
        }
        auto* data = static_cast<std::uint8_t*>(request.data);
        EXPECT_GE(request.dataLength, 512u);
        if (s.queue.empty()) {
            data[8] = 1; // class 0, subclass 0, detail 1: nothing queued
            return true;
        }
        const Event event = s.queue.front();
        s.queue.pop_front();
        const std::uint16_t codes[] = {event.classCode, event.subClassCode, event.detailCode};
        for (int i = 0; i < 3; ++i) {
            data[4 + 2 * i] = static_cast<std::uint8_t>(codes[i]);
            data[5 + 2 * i] = static_cast<std::uint8_t>(codes[i] >> 8);
        }
        std::memcpy(data + 74, event.message.data(), std::min<std::size_t>(event.message.size(), 80));
        data[154] = 'X'; // the byte after the message field is never part of a line
        return true;
    }

private:
    // Shared by the device's clones.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Event> queue;
        bool holdWhenEmpty = false;
        bool cancelled = false;
        int failures = 0;
        int eventCommands = 0;
        int cancels = 0;
    };
    std::shared_ptr<State> state_;
};

struct CapturedLines {
    std::mutex mutex;
    std::vector<std::string> lines;

    static void Add(void* context, const char* text, std::size_t length)
    {
        auto* self = static_cast<CapturedLines*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->lines.emplace_back(text, length);
    }
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    // Waits (for real) until `count` lines have come.
    bool WaitFor(std::size_t count)
    {
        for (int i = 0; i < 5000; ++i) {
            if (Get().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

class SerialLogCaptureTest : public ::testing::Test {
protected:
    Common::FakeClock clock;
    Common::ScopedClock scopedClock{clock};
    CapturedLines lines;
};

TEST_F(SerialLogCaptureTest, DeliversSerialLinesAndEndsOnAnEmptyQueue)
{
    auto* controller = new EventController();
    Core::DevicePtr device(controller);
    const std::string full(80, 'f'); // fills the field: no terminating zero
    controller->Push({11, 0, 0, "first line"});
    controller->Push({5, 1, 1, "not serial output"});
    controller->Push({0, 0, 3, "detail 3 is an event, not an empty queue"});
    controller->Push({11, 0, 0, full});
    controller->Push({11, 0, 0, ""});

    SerialLogCapture capture(device, &CapturedLines::Add, &lines);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    Common::Synchronization::JoinThread(capture.thread); // ends by itself
    EXPECT_FALSE(capture.running);
    EXPECT_EQ(lines.Get(), (std::vector<std::string>{"first line", full, ""}));
    EXPECT_EQ(controller->EventCommands(), 6);

    Interface::SysMod::StopSerialLogCapture(capture); // nothing left to stop
    EXPECT_EQ(controller->Cancels(), 0);
    EXPECT_EQ(clock.TotalSleptMilliseconds(), 0u);
}

TEST_F(SerialLogCaptureTest, PollsAnEmptyQueueUntilStopped)
{
    auto* controller = new EventController();
    Core::DevicePtr device(controller);
    // Queued first: with the fake clock the polls run through their time
    // limit within moments.
    controller->Push({11, 0, 0, "queued line"});
    SerialLogCapture capture(device, &CapturedLines::Add, &lines, false);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    ASSERT_TRUE(lines.WaitFor(1));
    EXPECT_TRUE(Interface::SysMod::StopSerialLogCapture(capture));
    EXPECT_FALSE(capture.running);
    Common::Synchronization::JoinThread(capture.thread);
    EXPECT_EQ(lines.Get(), std::vector<std::string>{"queued line"});
    EXPECT_LE(controller->Cancels(), 1);
    EXPECT_GE(clock.TotalSleptMilliseconds(), Interface::SysMod::kSerialLogPollMilliseconds);
}

// A console that never drains, and one that is never stopped: the capture
// ends by itself once its time on the process clock is up.
TEST_F(SerialLogCaptureTest, AnUndrainedCaptureEndsAtItsTimeLimit)
{
    auto* controller = new EventController();
    Core::DevicePtr device(controller);
    SerialLogCapture capture(device, &CapturedLines::Add, &lines, false);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    Common::Synchronization::JoinThread(capture.thread);
    EXPECT_FALSE(capture.running);
    EXPECT_GE(clock.TotalSleptMilliseconds(), Interface::SysMod::kSerialLogCaptureLimitMilliseconds);
    EXPECT_LT(clock.TotalSleptMilliseconds(),
              Interface::SysMod::kSerialLogCaptureLimitMilliseconds + Interface::SysMod::kSerialLogPollMilliseconds);
}

TEST_F(SerialLogCaptureTest, StopCancelsAnEventCommandTheControllerHolds)
{
    auto* controller = new EventController(true);
    Core::DevicePtr device(controller);
    SerialLogCapture capture(device, &CapturedLines::Add, &lines, false);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    controller->Push({11, 0, 0, "one"});
    ASSERT_TRUE(lines.WaitFor(1));
    Interface::SysMod::StopSerialLogCapture(capture);
    Common::Synchronization::JoinThread(capture.thread);
    EXPECT_EQ(controller->Cancels(), 1);
}

TEST_F(SerialLogCaptureTest, FailedEventCommandsAreRetriedAfterAPause)
{
    auto* controller = new EventController();
    Core::DevicePtr device(controller);
    controller->FailNextEventCommands(2);
    controller->Push({11, 0, 0, "after the failures"});
    SerialLogCapture capture(device, &CapturedLines::Add, &lines);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    Common::Synchronization::JoinThread(capture.thread);
    EXPECT_EQ(lines.Get(), std::vector<std::string>{"after the failures"});
    EXPECT_EQ(controller->EventCommands(), 4);
    EXPECT_EQ(clock.TotalSleptMilliseconds(), 2 * Interface::SysMod::kSerialLogRetryMilliseconds);
}

// A controller whose event command always fails has no console to read:
// three failures in a row end the capture (two do not, above).
TEST_F(SerialLogCaptureTest, ThreeFailuresInARowEndTheCapture)
{
    auto* controller = new EventController();
    Core::DevicePtr device(controller);
    controller->FailNextEventCommands(1000);
    controller->Push({11, 0, 0, "never read"});
    SerialLogCapture capture(device, &CapturedLines::Add, &lines);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    Common::Synchronization::JoinThread(capture.thread);
    EXPECT_EQ(controller->EventCommands(), 3);
    EXPECT_TRUE(lines.Get().empty());
    EXPECT_EQ(clock.TotalSleptMilliseconds(), 2 * Interface::SysMod::kSerialLogRetryMilliseconds);
}

// The stop comes after the capture was started but before its thread body
// has run: the body must see it and send nothing.
TEST_F(SerialLogCaptureTest, AStopBeforeTheBodyRunsIsNotLost)
{
    auto* controller = new EventController(true);
    Core::DevicePtr device(controller);
    SerialLogCapture capture(device, &CapturedLines::Add, &lines, false);
    capture.running = true; // what StartSerialLogCapture sets before the thread exists
    capture.keepGoing = true;
    std::thread stopper([&capture] { Interface::SysMod::StopSerialLogCapture(capture); });
    while (controller->Cancels() == 0)
        std::this_thread::yield();
    Interface::SysMod::SerialLogThread(&capture);
    stopper.join();
    EXPECT_EQ(controller->EventCommands(), 0);
    EXPECT_FALSE(capture.running);
}

TEST_F(SerialLogCaptureTest, StartAndStopRightAfterOneAnotherAlwaysEnd)
{
    auto* controller = new EventController(true);
    Core::DevicePtr device(controller);
    for (int i = 0; i < 20; ++i) {
        SerialLogCapture capture(device, &CapturedLines::Add, &lines, false);
        ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
        EXPECT_TRUE(capture.running);
        EXPECT_FALSE(Interface::SysMod::StartSerialLogCapture(capture)); // one thread per capture
        Interface::SysMod::StopSerialLogCapture(capture);
        EXPECT_FALSE(capture.running);
    } // the destructor joins
}

TEST_F(SerialLogCaptureTest, AStopOnACaptureNeverStartedReturnsAtOnce)
{
    auto* controller = new EventController();
    Core::DevicePtr device(controller);
    SerialLogCapture capture(device, nullptr, nullptr);
    Interface::SysMod::StopSerialLogCapture(capture);
    EXPECT_EQ(controller->Cancels(), 0);
}

TEST_F(SerialLogCaptureTest, LinesWithoutACallbackAreDropped)
{
    auto* controller = new EventController();
    Core::DevicePtr device(controller);
    controller->Push({11, 0, 0, "nobody listens"});
    SerialLogCapture capture(device, nullptr, nullptr);
    ASSERT_TRUE(Interface::SysMod::StartSerialLogCapture(capture));
    Common::Synchronization::JoinThread(capture.thread);
    EXPECT_EQ(controller->EventCommands(), 2);
}

} // namespace
