#pragma once
// The command turns the browser's console hands to the executor: a command
// line, the answer to a pending prompt, or the abort of a prompt. Each waits
// until the turn ends; the turn's output is in the stream.
#include <string>

namespace Common {
class OutputStream;
}

namespace VWDCML_PRIVATE {

// Reasons for aborting a prompt.
enum AbortReason : int {
    kUserDeclined = 1,
    kUserPromptingNotAllowed = 2,
    kFileOpenFailed = 3,
    kFileNameNeeded = 4,
    kOperationNotAllowed = 5,
    kOtherReason = 6,
};

// Whether a turn can be handed out now: an executor runs that executes
// commands. Without one a turn would wait for ever.
bool CanRunCommandTurns();
// Each answers the turn's return code and gives its result and the prompt
// of a pending question (empty when none).
int BeginCliCommand(const std::string& line, Common::OutputStream& output, int& result, std::string& prompt);
int ContinueCliCommand(const std::string& answer, Common::OutputStream& output, int& result, std::string& prompt);
int AbortCliCommand(int reason, Common::OutputStream& output, int& result, std::string& prompt);

} // namespace VWDCML_PRIVATE
