#include "programs/arvoresponder/ResponderService.h"

#include "app/client/ThreadHelpers.h"
#include "programs/arvoresponder/ConfigurationMonitor.h"
#include "programs/arvoresponder/StopEvent.h"
#include "programs/arvoresponder/ThreadList.h"

#include <thread>

namespace ARVORESPONDER {

ResponderService::ResponderService() : NTService(kResponderServiceName, kResponderServiceDescription, "") {}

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
