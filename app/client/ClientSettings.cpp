#include "app/client/ClientSettings.h"

#include "app/client/ThreadHelpers.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace VWDCLIENT_PRIVATE {

namespace {

std::atomic<std::int64_t> lastRequestTime{0};
std::atomic<bool> endExitWaitNow{false};
std::atomic<std::uint64_t> exitSignals{0};

// Guards the two event references; the events themselves are thread-safe.
std::mutex& EventsMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::shared_ptr<VWDCOMMON::Event> startupBarrier;
std::shared_ptr<VWDCOMMON::Event> exitEvent;
// An exit asked for before the wait published its event (the start URL is
// out before the waiting thread runs): the event is set once published.
bool exitPending = false;

std::shared_ptr<VWDCOMMON::Event> Current(const std::shared_ptr<VWDCOMMON::Event>& event)
{
    std::lock_guard<std::mutex> lock(EventsMutex());
    return event;
}

} // namespace

ClientSettings& Settings()
{
    static auto* settings = new ClientSettings;
    return *settings;
}

void SetLastRequestTime(std::int64_t seconds)
{
    lastRequestTime = seconds;
}

std::int64_t GetLastRequestTime()
{
    return lastRequestTime;
}

void CreateStartupBarrier()
{
    std::lock_guard<std::mutex> lock(EventsMutex());
    startupBarrier = std::make_shared<VWDCOMMON::Event>();
}

void RaiseStartupBarrierEvent()
{
    if (auto barrier = Current(startupBarrier))
        barrier->Set();
}

void WaitForStartupBarrier()
{
    if (auto barrier = Current(startupBarrier))
        barrier->Wait();
}

void PublishExitEvent(const std::shared_ptr<VWDCOMMON::Event>& event)
{
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(EventsMutex());
        exitEvent = event;
        pending = std::exchange(exitPending, false);
    }
    if (pending && event)
        event->Set();
}

void WithdrawExitEvent()
{
    std::lock_guard<std::mutex> lock(EventsMutex());
    exitEvent.reset();
    exitPending = false;
}

void SignalExitEvent()
{
    ++exitSignals;
    std::shared_ptr<VWDCOMMON::Event> event;
    {
        std::lock_guard<std::mutex> lock(EventsMutex());
        event = exitEvent;
        exitPending = !event;
    }
    if (event)
        event->Set();
}

void EndExitWaitNow()
{
    endExitWaitNow = true;
    SignalExitEvent();
}

std::uint64_t ExitSignalCount()
{
    return exitSignals;
}

bool IsExitWaitEndedNow()
{
    return endExitWaitNow;
}

void ResetExitEvent()
{
    std::shared_ptr<VWDCOMMON::Event> event;
    {
        std::lock_guard<std::mutex> lock(EventsMutex());
        event = exitEvent;
        exitPending = false;
    }
    if (event)
        event->Reset();
}

void ResetSettingsForTests()
{
    ClientSettings& settings = Settings();
    settings.applicationName.clear();
    settings.webRoot.clear();
    settings.forwardTarget.clear();
    settings.forwardToken.clear();
    settings.language = "en";
    settings.updatesFile.clear();
    settings.ignoreSessionState = false;
    settings.reportLineWidth = 0;
    lastRequestTime = 0;
    endExitWaitNow = false;
    std::lock_guard<std::mutex> lock(EventsMutex());
    startupBarrier.reset();
    exitEvent.reset();
    exitPending = false;
}

} // namespace VWDCLIENT_PRIVATE
