#include "app/cli/engine/CliExecutor.h"

#include "app/cli/engine/CliBridge.h"
#include "app/cli/engine/CliBridgeState.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/engine/StorageUTILS.h"
#include "app/cli/grammar/CommandGrammar.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/CLIStringMapper.h"
#include "app/cli/show/CommandFlags.h"
#include "app/webui/OperationLayer.h"

namespace VWDCML_PRIVATE {

namespace {

struct TurnState {
    // The last turn's utilities live until the next turn starts.
    Common::shared_ptr<StorageUTILS> utilities;
    CommandTurnHook hook;
};

TurnState& GetTurnState()
{
    static auto* state = new TurnState;
    return *state;
}

void RunInterpreter(const std::string& line, const CLIPrinter& printer, StorageUTILS* utilities, bool* reportWritten)
{
    CarriedCliSettings& carried = GetCarriedCliSettings();
    StorageCLI interpreter(printer, utilities);
    if (!carried.implicitTarget.empty())
        interpreter.SetImplicitTargetText(carried.implicitTarget);
    interpreter.SetPhysicalView(carried.physicalView);
    interpreter.SetExitOnError(carried.exitOnError);
    interpreter.ProcessCommandLine(line, reportWritten);
    carried.implicitTarget = interpreter.GetImplicitTargetText();
    carried.physicalView = interpreter.IsPhysicalView();
    carried.exitOnError = interpreter.IsExitOnError();
}

} // namespace

void CMLCommandExecutor::Run()
{
    running_ = true;
    // The display-string table is filled before the first command reads it.
    GlobalCLIStringMapper();
    VWDOPL::RegisterOPLOperations(applicationName, false, IsOfflineMode(), false);
    while (Events().keepRunning && WaitForNextJob())
        GetCliBridgeState().lastReturn = ExecuteCommandTurn();
    running_ = false;
    // A caller that handed over the turn a stop ended is not left waiting.
    Events().ready.Set();
}

CMLCommandExecutor& CommandExecutor()
{
    static auto* executor = new CMLCommandExecutor;
    return *executor;
}

VWDCOMMON::SynchronousProcess* PrepareCliExecutor(const std::string& applicationName, bool offline)
{
    CMLCommandExecutor& executor = CommandExecutor();
    if (Common::Synchronization::IsThreadStarted(executor.Events().thread))
        return nullptr;
    executor.applicationName = applicationName;
    SetOfflineMode(offline);
    SetExitOnErrorEnabled(false);
    GetCarriedCliSettings().exitOnError = false;
    GetCliBridgeState().promptWaiting = false;
    GetCliBridgeState().declineAll = false;
    executor.Events().ready.Reset();
    executor.Events().next.Reset();
    executor.Events().keepRunning = true;
    return &executor;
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

int ExecuteCommandTurn()
{
    CliBridgeState& bridge = GetCliBridgeState();
    TurnState& turn = GetTurnState();
    bridge.result = kResultDone;
    const CLIPrinter printer(bridge.sink, true);
    // The previous turn's utilities go before this turn's are made.
    turn.utilities = Common::shared_ptr<StorageUTILS>();
    turn.utilities = Common::shared_ptr<StorageUTILS>(new StorageUTILS(printer));
    // Blanks go from the front in place: a copy of the line would cost a
    // pass over megabytes and one more buffer to wipe.
    std::string line = ExpandShorthand(bridge.commandText);
    line.erase(0, line.find_first_not_of(' '));
    // The line may carry secrets; no copy outlives the turn.
    const SecretWipe wipe{&line, &bridge.commandText};
    ClearCommandErrorFlag();
    SetSeveralTargets(false);
    // An earlier turn's request to exit does not make this one fail.
    ClearExitRequested();
    if (line.empty())
        return 0;
    if (line == "exit" || line == "quit") {
        bridge.result = kResultCloseConsole;
        return 0;
    }
    bool reportWritten = false;
    if (!turn.hook || !turn.hook(line, printer))
        RunInterpreter(line, printer, turn.utilities.get(), &reportWritten);
    bridge.result = reportWritten ? kResultReportWritten : kResultDone;
    if (IsCommandErrorFree())
        return 0;
    bridge.result = IsExitRequested() ? kResultFailedExitRequested : kResultFailed;
    return 1;
}

CarriedCliSettings& GetCarriedCliSettings()
{
    static auto* settings = new CarriedCliSettings;
    return *settings;
}

void SetCommandTurnHookForTests(CommandTurnHook hook)
{
    GetTurnState().hook = std::move(hook);
}

void ResetCliExecutorForTests()
{
    GetTurnState().hook = nullptr;
    GetTurnState().utilities = Common::shared_ptr<StorageUTILS>();
    GetCarriedCliSettings() = CarriedCliSettings();
}

} // namespace VWDCML_PRIVATE
