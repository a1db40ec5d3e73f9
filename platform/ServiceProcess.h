#pragma once
// The processes of services: started detached, as the service manager's
// children would be, and controlled by signals.
#include <string>
#include <sys/types.h>
#include <vector>

namespace Platform {

// Starts the command (an absolute program path, then its arguments) in a
// session of its own with the working folder "/", its standard streams on
// /dev/null, no other descriptor, no blocked signal, and
// "SYSTEMD_EXEC_PID" set to its own process id. It is not left as a zombie
// of the caller. Returns 0 and its process id, or the errno of the failed
// start.
int LaunchServiceProcess(const std::vector<std::string>& command, pid_t& processId);

// Running, and not a zombie waiting for its parent.
bool ProcessAlive(pid_t processId);

// The real-time signal that carries a control other than stop; its value is
// the control code.
int ServiceControlSignal();

// Whether "SYSTEMD_EXEC_PID" names this process: a service manager started it.
bool StartedByServiceManager();

} // namespace Platform
