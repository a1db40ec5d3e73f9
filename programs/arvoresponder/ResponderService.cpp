#include "programs/arvoresponder/ResponderService.h"

#include "app/client/ThreadHelpers.h"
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
