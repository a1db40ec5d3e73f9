#pragma once
// The variables the RPC side and the executor hand each other. Only one of
// the two threads runs at a time (the events order them), so none is locked.
#include <string>

namespace Common {
class OutputStream;
}

namespace VWDCML_PRIVATE {

struct CliBridgeState {
    // The line of BeginCliCommand, or the answer of ContinueCliCommand.
    std::string commandText;
    // The prompt for the browser; the RPC side empties it after each call.
    std::string promptText;
    Common::OutputStream* sink = nullptr;
    int result = 0;
    int abortReason = 0;
    // The error flag of the last completed turn.
    int lastReturn = 0;
    // A command waits in a prompt.
    bool promptWaiting = false;
    // The waiting command was declined by a new line: its further prompts
    // are refused without a hand-over.
    bool declineAll = false;
};

CliBridgeState& GetCliBridgeState();

} // namespace VWDCML_PRIVATE
