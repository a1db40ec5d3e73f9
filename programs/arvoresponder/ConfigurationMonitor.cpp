#include "programs/arvoresponder/ConfigurationMonitor.h"

#include "app/client/LibLog.h"
#include "platform/DeviceIo.h"
#include "platform/Events.h"
#include "platform/Registry.h"
#include "programs/arvoresponder/PQDResponderMonitor.h"
#include "programs/arvoresponder/StopEvent.h"

namespace ARVORESPONDER {

namespace {

using VWDCLIENT_PRIVATE::LibLog;

constexpr win::DWORD kWatchedChanges = win::REG_NOTIFY_CHANGE_NAME | win::REG_NOTIFY_CHANGE_LAST_SET;

bool RequestNotification(win::HKEY key, win::HANDLE changed)
{
    return win::RegNotifyChangeKeyValue(key, win::TRUE, kWatchedChanges, changed, win::TRUE) == 0;
}

// Logs each change until the stop event is set or a new request fails.
void ReportChanges(win::HKEY key, win::HANDLE changed)
{
    VWDCOMMON::Event& stop = ResponderStopEvent();
    while (!stop.IsSet()) {
        const win::DWORD waited = win::WaitForSingleObject(changed, kStopCheckMilliseconds);
        if (waited == win::WAIT_FAILED)
            return;
        if (waited != win::WAIT_OBJECT_0)
            continue;
        // The stop may have come while the change was being signalled.
        if (stop.IsSet())
            return;
        LibLog("Configuration Change Event Received");
        win::ResetEvent(changed);
        if (!RequestNotification(key, changed))
            return;
    }
}

} // namespace

void ConfigurationMonitor::Run()
{
    LibLog("Configuration Change Monitor Started");
    win::HANDLE changed = win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr);
    if (changed != nullptr) {
        win::HKEY key = nullptr;
        if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, kProductKey, 0, win::KEY_NOTIFY, &key) == 0) {
            if (RequestNotification(key, changed))
                ReportChanges(key, changed);
            win::RegCloseKey(key);
        }
        win::CloseHandle(changed);
    }
    LibLog("Configuration Change Monitor Stopped");
}

ConfigurationMonitor& GetConfigurationMonitor()
{
    static ConfigurationMonitor monitor;
    return monitor;
}

void StartMonitorThreads(ThreadList& threads)
{
    for (VWDCOMMON::Threadable* body : {static_cast<VWDCOMMON::Threadable*>(&GetConfigurationMonitor()),
                                        static_cast<VWDCOMMON::Threadable*>(&ResponderMonitor())}) {
        Common::Synchronization::ThreadHolder record;
        Common::Synchronization::StartThread(record, body);
        threads.Add(std::move(record));
    }
}

} // namespace ARVORESPONDER
