#pragma once
#include <string>

// The command line's process-wide flags. The executor thread alone changes
// them while a turn runs; they are atomics only so that a test thread that
// reads them after a hand-over sees the executor's writes.
namespace VWDCML_PRIVATE {

// Set by every printed error (and by SetCommandErrorFlag); cleared at the
// start of each turn.
void SetCommandErrorFlag();
void ClearCommandErrorFlag();
bool IsCommandErrorFree();

// The exit-on-error switch of the set command.
bool IsExitOnErrorEnabled();
void SetExitOnErrorEnabled(bool enabled);

// Set by an error printed while exit-on-error is on; such a turn ends with
// result 4. Cleared at the start of each turn.
bool IsExitRequested();
void SetExitRequested();
void ClearExitRequested();

// Marks the turn failed as a printed error does, for messages printed in
// another form: the command-error flag and, while exit-on-error is on, the
// exit request.
void MarkCommandFailed();

// Set while a command works on several targets ("ctrl all"), so that a
// refusal names the device it concerns.
void SetSeveralTargets(bool several);
bool HasSeveralTargets();

// The name of the target whose turn runs in a command of several targets;
// an error printed meanwhile begins with it (CLIPrinter::PrintError). Empty
// outside such a turn.
void SetErrorSubject(const std::string& name);
const std::string& ErrorSubject();

// The library runs without touching the controllers.
bool IsOfflineMode();
void SetOfflineMode(bool offline);

// Tests: every flag back to its state at load.
void ResetCommandFlags();

} // namespace VWDCML_PRIVATE
