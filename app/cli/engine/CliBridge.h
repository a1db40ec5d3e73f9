#pragma once
// The hand-over between the RPC thread that carries a console call and the
// executor thread that runs the command: the result codes a turn reports
// and the prompt that suspends a command until the browser answers.
#include <string>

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

// On the executor thread: hands the prompt to the browser with `code` (5 to
// 8) and waits for the next call. Answers true when the browser continued
// the command (the text is in `answer`), false when it aborted the prompt
// (the reason, 1 to 6, in `reason`) or the executor is stopping.
bool BridgePrompt(int code, const std::string& prompt, std::string* answer, int* reason);

} // namespace VWDCML_PRIVATE
