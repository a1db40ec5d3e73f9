// The configuration monitor: one log line per change of the product key,
// made by another process, and none after the stop.
#include "app/client/LibLog.h"
#include "common/OutputStream.h"
#include "common/SharedPtr.h"
#include "programs/arvoresponder/ConfigurationMonitor.h"
#include "programs/arvoresponder/StopEvent.h"
#include "programs/arvoresponder/ThreadList.h"
#include "programs/arvoresponder/tests/ResponderFixture.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace ResponderTesting;

class LogLines : public Common::OutputStream {
public:
    void Write(const void* data, std::size_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(static_cast<const char*>(data), length);
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    int Count(const std::string& line)
    {
        const std::string text = Text();
        int count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

class Monitor : public ResponderWorld {
protected:
    void SetUp() override
    {
        ResponderWorld::SetUp();
        log_ = new LogLines;
        VWDCLIENT_PRIVATE::AddLibLogSink(Common::shared_ptr<Common::OutputStream>(log_));
        ARVORESPONDER::ResponderStopEvent().Reset();
    }
    void TearDown() override
    {
        ARVORESPONDER::ResponderStopEvent().Reset();
        VWDCLIENT_PRIVATE::ClearLibLogSinks();
        ResponderWorld::TearDown();
    }
    // Waits up to 10 s for that many lines.
    bool WaitForLines(const std::string& line, int count)
    {
        for (int i = 0; i < 500 && log_->Count(line) < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return log_->Count(line) == count;
    }

    LogLines* log_ = nullptr;
};

constexpr const char* kReceived = "Configuration Change Event Received";

TEST_F(Monitor, LogsEachChangeOfTheProductKeyOnceAndNothingAfterTheStop)
{
    SetValueElsewhere(ARVORESPONDER::kProductKey, "CurrentMode", 0);
    // The subkey exists beforehand, so its change below is one write: making
    // it then would be a second change, which the monitor may see apart.
    SetValueElsewhere(std::string(ARVORESPONDER::kProductKey) + "\\Created", "Value", 0);
    std::thread monitor([] { ARVORESPONDER::GetConfigurationMonitor().Run(); });
    ASSERT_TRUE(WaitForLines("Configuration Change Monitor Started", 1));
    // Its request for notification follows the start line at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    SetValueElsewhere(ARVORESPONDER::kProductKey, "CurrentMode", 1);
    EXPECT_TRUE(WaitForLines(kReceived, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SetValueElsewhere(std::string(ARVORESPONDER::kProductKey) + "\\Created", "Value", 1);
    EXPECT_TRUE(WaitForLines(kReceived, 2));
    // A change elsewhere in the registry is none of its business.
    SetValueElsewhere("Software\\Elsewhere", "Value", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(log_->Count(kReceived), 2);

    ARVORESPONDER::ResponderStopEvent().Set();
    monitor.join();
    EXPECT_EQ(log_->Count(kReceived), 2);
    EXPECT_TRUE(log_->Text().ends_with(kReceived + std::string("\r\nConfiguration Change Monitor Stopped\r\n")))
        << log_->Text();
}

TEST_F(Monitor, WithoutTheKeyItStartsAndStopsAtOnce)
{
    ARVORESPONDER::ThreadList threads;
    Common::Synchronization::ThreadHolder record;
    Common::Synchronization::StartThread(record, &ARVORESPONDER::GetConfigurationMonitor());
    threads.Add(std::move(record));
    EXPECT_EQ(threads.Size(), 1u);
    // No stop event: the thread has ended by itself.
    threads.JoinAll();
    EXPECT_EQ(log_->Text(), "Configuration Change Monitor Started\r\nConfiguration Change Monitor Stopped\r\n");
}

} // namespace
