// The desktop program: starts the library and its loopback server on this
// machine and opens the browser interface (or prints its address).
#include "app/cli/engine/CliStartupHooks.h"
#include "app/webui/OperationLayer.h"
#include "platform/Machine.h"
#include "platform/sim/SimulatedMachine.h"
#include "programs/arvo/DesktopHost.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    Sim::InstallAsDefaultMachine();
    // A refused description leaves an empty machine, which must not pass for
    // this one (the reason is on standard error).
    win::GetMachine();
    if (!Sim::LastOpenError().empty())
        return 1;
    // The browser interface's methods and the command line's executor,
    // installed before the library starts.
    VWDOPL::InstallStartupHooks();
    VWDCML::InstallCliExecutorHooks();
    const int exitCode = ArvoHost::RunDesktopHost(std::vector<std::string>(argv + 1, argv + argc));
    // Background work made since the last command is saved while the
    // library's tables still live.
    Sim::CloseDefaultMachine();
    return exitCode;
}
