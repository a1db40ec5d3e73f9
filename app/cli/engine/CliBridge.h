#pragma once
// The hand-over between the RPC thread that carries a console call and the
// executor thread that runs the command. The RPC side hands a line (or an
// answer, or an abort) over and blocks until the executor hands control
// back: at the end of the turn, or when the command waits in a prompt. The
// two threads never run command-line code at the same time.
#include <string>

namespace Common {
class OutputStream;
}

namespace VWDCML_PRIVATE {

// "Result" of a console call.
enum CliResultCode : int {
    kResultDone = 0,
    kResultReportWritten = 1,
    kResultCloseConsole = 2,
    kResultFailed = 3,
    kResultFailedExitRequested = 4,
    kResultFileName = 5,
    kResultConfirmation = 6,
    kResultTextAnswer = 7,
    kResultPassword = 8,
};

// Why the browser refused a prompt.
enum AbortReason : int {
    kUserDeclined = 1,
    kUserPromptingNotAllowed = 2,
    kFileOpenFailed = 3,
    kFileNameNeeded = 4,
    kOperationNotAllowed = 5,
    kOtherReason = 6,
};

// The browser's name of a reason; any other text is kOtherReason.
int AbortReasonFromText(const std::string& text);

// RPC side. Each answers the error flag of the last completed turn (1 when
// it reported an error), or of the waiting command so far, and fills the
// result code and the prompt of a command that waits (empty when none). A line that arrives while a prompt
// waits first declines that prompt and every further one of its command,
// lets the command end, then runs. An answer or an abort without a waiting
// prompt changes nothing. Only while the executor runs (CanRunCommandTurns).
int BeginCliCommand(const std::string& line, Common::OutputStream* sink, int* result, std::string* prompt);
int ContinueCliCommand(const std::string& answer, Common::OutputStream* sink, int* result, std::string* prompt);
int AbortCliCommand(int reason, Common::OutputStream* sink);

// Whether an executor runs that takes turns; without one a turn would wait
// for ever.
bool CanRunCommandTurns();

// Executor side: hands the prompt to the browser with `code` (5 to 8) and
// waits for the next call. True when the browser continued the command (its
// text in `answer`), false when it refused the prompt (the reason, 1 to 6,
// in `reason`), a new line declined it or the executor is stopping. After a
// password or text prompt the bridge keeps no copy of the answer.
bool BridgePrompt(int code, const std::string& prompt, std::string* answer, int* reason);

// Executor side: asks the browser for a file name (result 5, the proposed
// name as the prompt). The answer must be a plain file name; anything else
// is refused with reason 4. On success the stream collects the file, kept in
// the library under that name (it replaces the previous file) until the
// page downloads it.
bool RequestOutputFile(const std::string& proposedName, Common::OutputStream** stream, int* reason);

// The file kept by the last successful RequestOutputFile; false when none.
bool GetKeptCliFile(std::string* name, std::string* bytes);

// Whether the answer is a file name that names nothing but a file here: not
// empty, no separator, no "..", no control byte.
bool IsPlainFileName(const std::string& name);

// Tests: no prompt waiting, no kept file, every bridge text emptied.
void ResetCliBridgeForTests();

} // namespace VWDCML_PRIVATE
