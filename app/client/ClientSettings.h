#pragma once
// The process-wide settings of the application layer. Initialize writes them
// before any server exists; the request threads read them afterwards. The
// last request time, the startup barrier and the exit event are the values
// that change while servers run, and are safe to use from any thread.
#include <cstdint>
#include <memory>
#include <string>

namespace VWDCOMMON {
class Event;
}

namespace VWDCLIENT_PRIVATE {

struct ClientSettings {
    std::string applicationName;
    std::string webRoot;       // no trailing separator
    std::string forwardTarget; // "host:port" or empty
    std::string forwardToken; // the token of the server at forwardTarget
    std::string language = "en";
    std::string updatesFile;
    const std::string stringMapFileName = "StringMap_en.json";
    const std::string makerFolder = "QS";
    const std::string startPage = "arvo.htm";
    bool ignoreSessionState = false;
    // Longest progress line printed so far.
    std::size_t reportLineWidth = 0;
};

ClientSettings& Settings();

// Seconds since 1970 of the last request (the process clock).
void SetLastRequestTime(std::int64_t seconds);
std::int64_t GetLastRequestTime();

// The startup barrier: while one exists and is not raised, application
// requests wait for it.
void CreateStartupBarrier();
void RaiseStartupBarrierEvent();
void WaitForStartupBarrier();

// The exit event exists only while WaitForExitCommand runs; without it the
// two calls do nothing.
void PublishExitEvent(const std::shared_ptr<VWDCOMMON::Event>& event);
void WithdrawExitEvent();
void SignalExitEvent();
void ResetExitEvent();
// How many exits were asked for so far: each has a grace period of its own.
std::uint64_t ExitSignalCount();
// Ends WaitForExitCommand at once, without the grace period in which a
// request would cancel the exit (the process was told to end). Also when
// called before the wait began.
void EndExitWaitNow();
bool IsExitWaitEndedNow();

// Tests: the settings as the library is loaded.
void ResetSettingsForTests();

} // namespace VWDCLIENT_PRIVATE
