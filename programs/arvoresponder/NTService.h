#pragma once
// A service that lives in its own process: installation and removal with
// the service manager (and as an event source), the service main function
// and its control handler, status reports, event-log entries from the
// program's message table and debug traces. A derived class supplies the
// work in Run and its stop in OnStop; one instance exists per process, and
// the service manager's callbacks reach it through that instance.
#include "platform/Services.h"

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>

namespace ARVORESPONDER {

// While stopping, the check point rises this often, each report promising
// the next within the wait hint.
inline constexpr unsigned kStopProgressMilliseconds = 500;
inline constexpr unsigned kStopWaitHintMilliseconds = 1000;
// How long Stop waits for a service in stop pending.
inline constexpr unsigned kStopLimitMilliseconds = 30000;
// How long Start waits for a started service to run or to stop, and how
// often it looks.
inline constexpr unsigned kStartLimitMilliseconds = 30000;
inline constexpr unsigned kStartPollMilliseconds = 20;

// What became of a start.
enum class StartOutcome {
    Running,
    // It ended in its start-up (its reason is in the event log).
    StoppedAtStart,
    // Still start pending after kStartLimitMilliseconds.
    StillStarting,
    // The service manager did not start it (LastError says why).
    NotStarted,
};

class NTService {
public:
    NTService(const char* serviceName, const char* description, const char* dependencies);
    NTService(const NTService&) = delete;
    NTService& operator=(const NTService&) = delete;
    virtual ~NTService();

    // The service's work; by default sleeps while the running flag is set.
    virtual void Run();
    virtual bool OnInit();
    virtual void OnStop();
    virtual void OnInterrogate();
    virtual void OnPause();
    virtual void OnContinue();
    virtual void OnShutdown();
    // False: the code is not supported (event 106).
    virtual bool OnUserControl(win::DWORD control);

    // Installation and control. Each opens the service manager and closes
    // what it opened; a failure keeps the system's error in LastError.
    bool IsInstalled();
    bool Install();
    bool Uninstall();
    // Starts the service and waits until it runs or has stopped again.
    StartOutcome Start();
    bool IsRunning();
    bool IsStopped();
    // True also when the service was stopped already; false when it stays
    // stop pending for more than 30 seconds.
    bool Stop();

    // One entry with the message of that id and, when given, one insertion
    // string; the event source is registered on first use.
    void LogEvent(win::WORD type, win::DWORD messageId, const char* insertion = nullptr);
    void DebugMsg(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The service manager's callbacks.
    static void ServiceMain(win::DWORD argumentCount, win::LPSTR* arguments);
    static void Handler(win::DWORD control);

    bool Initialize();
    void SetStatus(win::DWORD state);
    // Raises the check point of a stop in progress and reports it.
    void ReportStopProgress();

    const std::string& ServiceName() const { return serviceName_; }
    win::DWORD CurrentState();
    win::DWORD LastError() const { return lastError_; }

protected:
    std::atomic<bool> running_{false};

private:
    void RecordError();
    void ReportStatus(win::DWORD state);

    std::string serviceName_;
    std::string description_;
    win::SERVICE_STATUS_HANDLE statusHandle_ = nullptr;
    std::mutex statusMutex_;
    win::SERVICE_STATUS status_{};
    win::HANDLE eventSource_ = nullptr;
    std::string dependencies_;
    win::DWORD lastError_ = 0;
};

} // namespace ARVORESPONDER
