/*
 * Fills two hook tables, one for the library's start-up and stop, one for the console's commands,
 * so that both reach the executor through the stored functions. No thread starts here, and a
 * repeated call stores the same functions again.
 */
#include "app/cli/engine/CliStartupHooks.h"

#include "app/cli/engine/CliBridge.h"
#include "app/cli/engine/CliExecutor.h"
#include "app/client/StartupHooks.h"
#include "app/webui/CliConsoleHooks.h"

namespace VWDCML {

void InstallCliExecutorHooks()
{
    VWDCLIENT_PRIVATE::StartupHooks& startup = VWDCLIENT_PRIVATE::GetStartupHooks();
    startup.prepareCliExecutor = VWDCML_PRIVATE::PrepareCliExecutor;
    startup.stopCliExecutor = VWDCML_PRIVATE::StopCliExecutor;
    // The console gets the turn functions themselves, so a command goes straight from the hook to
    // the bridge.
    VWDCLIENT_PRIVATE::CliConsoleHooks& console = VWDCLIENT_PRIVATE::GetCliConsoleHooks();
    console.canRunTurns = VWDCML_PRIVATE::CanRunCommandTurns;
    console.beginCommand = VWDCML_PRIVATE::BeginCliCommand;
    console.continueCommand = VWDCML_PRIVATE::ContinueCliCommand;
    console.abortCommand = VWDCML_PRIVATE::AbortCliCommand;
    console.abortReason = VWDCML_PRIVATE::AbortReasonFromText;
    console.keptFile = VWDCML_PRIVATE::GetKeptCliFile;
}

} // namespace VWDCML
