// Stand-in until the command-line core is built: the executor takes turns
// and runs nothing in them.
#include "app/cli/engine/CliExecutor.h"

#include "app/cli/show/CLIStringMapper.h"

namespace VWDCML_PRIVATE {

void CMLCommandExecutor::Run()
{
    // The display-string table is filled before the first command reads it.
    GlobalCLIStringMapper();
    running_ = true;
    while (WaitForNextJob()) {
    }
    running_ = false;
}

CMLCommandExecutor& CommandExecutor()
{
    static auto* executor = new CMLCommandExecutor;
    return *executor;
}

void StopCliExecutor()
{
    CMLCommandExecutor& executor = CommandExecutor();
    if (!Common::Synchronization::IsThreadStarted(executor.Events().thread))
        return;
    executor.Events().keepRunning = false;
    executor.Events().next.Set();
    Common::Synchronization::JoinThread(executor.Events().thread);
}

} // namespace VWDCML_PRIVATE
