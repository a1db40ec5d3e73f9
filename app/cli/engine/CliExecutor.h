#pragma once
// The command-line executor: one thread inside the library that runs each
// console line handed to it as a command turn, and the state carried from
// one turn to the next.
#include "app/client/ThreadHelpers.h"

#include <atomic>
#include <functional>
#include <string>

namespace VWDCML_PRIVATE {

class CLIPrinter;

class CMLCommandExecutor : public VWDCOMMON::SynchronousProcess {
public:
    // The thread body: registers the operation layer (a no-op once the
    // library has), then runs a turn per job until asked to stop. A stop that
    // arrives while a command waits in a prompt ends the thread once that
    // command has ended.
    void Run() override;
    bool IsRunning() const { return running_; }

    std::string applicationName;

private:
    std::atomic<bool> running_{false};
};

CMLCommandExecutor& CommandExecutor();

// The executor ready to start, or nullptr when its thread still runs:
// application name and offline mode set, the exit-on-error setting off,
// the hand-over events fresh.
VWDCOMMON::SynchronousProcess* PrepareCliExecutor(const std::string& applicationName, bool offline);

// Stops the executor's thread when it runs and waits for its end.
void StopCliExecutor();

// One turn over the bridge's command text: the executor thread's work for
// each job. Answers the turn's error flag (0 or 1) and leaves the result code
// in the bridge.
int ExecuteCommandTurn();

// Kept between turns: the implicit target, the view (true: physical) and the
// exit-on-error setting.
struct CarriedCliSettings {
    std::string implicitTarget;
    bool physicalView = false;
    bool exitOnError = false;
};
CarriedCliSettings& GetCarriedCliSettings();

// Tests: a turn hook sees each non-empty line before the interpreter and
// answers whether it took the line (then the interpreter does not run).
using CommandTurnHook = std::function<bool(const std::string& line, const CLIPrinter& printer)>;
void SetCommandTurnHookForTests(CommandTurnHook hook);

// Tests: no carried settings, no turn hook, the last turn's state dropped.
void ResetCliExecutorForTests();

} // namespace VWDCML_PRIVATE
