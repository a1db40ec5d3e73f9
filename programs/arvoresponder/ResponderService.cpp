#include "programs/arvoresponder/ResponderService.h"

#include "app/client/LibLog.h"
#include "app/client/ThreadHelpers.h"
#include "common/OutputStream.h"
#include "platform/EventLog.h"
#include "programs/arvoresponder/ConfigurationMonitor.h"
#include "programs/arvoresponder/PQDResponderMonitor.h"
#include "programs/arvoresponder/ServiceMessages.h"
#include "programs/arvoresponder/StopEvent.h"
#include "programs/arvoresponder/ThreadList.h"

#include <cstdio>
#include <string>
#include <thread>

namespace ARVORESPONDER {

namespace {

// The service's standard streams lead nowhere: its log lines (a server that
// could not be started, no free slot, a refused deployment) become entries
// of the event log, one per line.
class EventLogLines : public Common::OutputStream {
public:
    explicit EventLogLines(NTService& service) : service_(service) {}
    // The log writes a line, then its CR LF; called under the log's lock.
    void Write(const void* data, std::size_t length) override
    {
        pending_.append(static_cast<const char*>(data), length);
        for (std::size_t end = pending_.find("\r\n"); end != std::string::npos; end = pending_.find("\r\n")) {
            service_.LogEvent(win::EVENTLOG_INFORMATION_TYPE, kResponderLogEvent, pending_.substr(0, end).c_str());
            pending_.erase(0, end + 2);
        }
    }

private:
    NTService& service_;
    std::string pending_;
};

} // namespace

ResponderService::ResponderService() : NTService(kResponderServiceName, kResponderServiceDescription, "") {}

bool ResponderService::OnInit()
{
    std::string reason;
    if (ResponderMonitor().Prepare(reason))
        return true;
    LogEvent(win::EVENTLOG_ERROR_TYPE, kCannotServeEvent, reason.c_str());
    std::fprintf(stderr, "%s: the service cannot serve: %s.\n", ServiceName().c_str(), reason.c_str());
    return false;
}

void ResponderService::Run()
{
    VWDCLIENT_PRIVATE::AddLibLogSink(Common::shared_ptr<Common::OutputStream>(new EventLogLines(*this)));
    ThreadList threads;
    StartMonitorThreads(threads);
    ResponderStopEvent().Wait();
    // The broker asks each session server to exit, which may take a while.
    VWDCOMMON::Event joined;
    std::thread progress([this, &joined] {
        while (!joined.WaitFor(kStopProgressMilliseconds))
            ReportStopProgress();
    });
    threads.JoinAll();
    joined.Set();
    progress.join();
    VWDCLIENT_PRIVATE::ClearLibLogSinks();
}

void ResponderService::OnStop()
{
    ResponderStopEvent().Set();
}

ResponderService& GetResponderService()
{
    static ResponderService service;
    return service;
}

} // namespace ARVORESPONDER
