#pragma once
// The configuration monitor: watches the product's registry key (and its
// subtree) and logs every change until the responder's stop event is set.
// It only reports; nothing reacts to a change. Also the routine that starts
// the responder's two threads.
#include "app/client/ThreadHelpers.h"
#include "programs/arvoresponder/ThreadList.h"

namespace ARVORESPONDER {

// The product's key below HKEY_LOCAL_MACHINE; it also holds "CurrentMode".
inline constexpr const char* kProductKey = "Software\\Quorvane-Stellan\\QSN Volume Warden";
// How often the monitor looks at the stop event while it waits for a change.
inline constexpr unsigned kStopCheckMilliseconds = 100;

class ConfigurationMonitor : public VWDCOMMON::Threadable {
public:
    // Ends at once (with its start and stop lines) when the key does not
    // exist or cannot be watched.
    void Run() override;
};

ConfigurationMonitor& GetConfigurationMonitor();

// Starts the configuration monitor, then the pipe broker, each on a thread
// of its own, and adds both to the list.
void StartMonitorThreads(ThreadList& threads);

} // namespace ARVORESPONDER
