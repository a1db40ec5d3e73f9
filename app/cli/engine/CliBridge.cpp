#include "app/cli/engine/CliBridge.h"

#include "app/cli/engine/CliBridgeState.h"
#include "app/cli/engine/CliExecutor.h"
#include "app/cli/engine/SecretWipe.h"
#include "app/cli/show/CommandFlags.h"
#include "common/OutputStream.h"
#include "common/TextConversion.h"

#include <mutex>

namespace VWDCML_PRIVATE {

namespace {

// The file of the last file turn. The executor writes it while the RPC side
// waits; the download reads it between calls. The lock covers a download
// that a second connection might send while a turn runs.
struct KeptFile {
    std::mutex mutex;
    std::string name;
    std::string bytes;
};

KeptFile& GetKeptFile()
{
    static auto* file = new KeptFile;
    return *file;
}

class KeptFileStream : public Common::OutputStream {
public:
    void Write(const void* data, std::size_t length) override
    {
        KeptFile& file = GetKeptFile();
        std::lock_guard<std::mutex> lock(file.mutex);
        file.bytes.append(static_cast<const char*>(data), length);
    }
};

// Signals the job and blocks until the executor hands control back.
void HandOver()
{
    VWDCOMMON::EventPair& events = CommandExecutor().Events();
    events.next.Set();
    events.ready.Wait();
    events.ready.Reset();
}

int HandOverAndAnswer(const std::string& text, Common::OutputStream* sink, int* result, std::string* prompt)
{
    CliBridgeState& state = GetCliBridgeState();
    // The buffer may still hold the waiting command's line, secrets and
    // all, behind a short answer.
    WipeText(state.commandText);
    state.commandText = text;
    state.sink = sink;
    state.abortReason = 0;
    HandOver();
    *result = state.result;
    *prompt = state.promptText;
    state.promptText.clear();
    return state.lastReturn;
}

} // namespace

CliBridgeState& GetCliBridgeState()
{
    static auto* state = new CliBridgeState;
    return *state;
}

int AbortReasonFromText(const std::string& text)
{
    static const std::pair<const char*, int> kReasons[] = {
        {"ARUserDeclined", kUserDeclined},
        {"ARUserPromptingNotAllowed", kUserPromptingNotAllowed},
        {"ARFileOpenFailed", kFileOpenFailed},
        {"ARFileNameNeeded", kFileNameNeeded},
        {"AROperationNotAllowed", kOperationNotAllowed},
    };
    for (const auto& [name, reason] : kReasons)
        if (text == name)
            return reason;
    return kOtherReason;
}

int BeginCliCommand(const std::string& line, Common::OutputStream* sink, int* result, std::string* prompt)
{
    CliBridgeState& state = GetCliBridgeState();
    if (state.promptWaiting) {
        // The line is no answer: the waiting command is declined and runs to
        // its end (its output reaches this call) before the line runs.
        state.abortReason = kUserDeclined;
        state.declineAll = true;
        state.sink = sink;
        HandOver();
        state.declineAll = false;
        state.promptText.clear();
    }
    return HandOverAndAnswer(line, sink, result, prompt);
}

int ContinueCliCommand(const std::string& answer, Common::OutputStream* sink, int* result, std::string* prompt)
{
    CliBridgeState& state = GetCliBridgeState();
    prompt->clear();
    // An answer without a question is not run as a line: it may be a
    // password.
    if (!state.promptWaiting) {
        *result = kResultDone;
        return state.lastReturn;
    }
    return HandOverAndAnswer(answer, sink, result, prompt);
}

int AbortCliCommand(int reason, Common::OutputStream* sink)
{
    CliBridgeState& state = GetCliBridgeState();
    // Without a waiting prompt the executor would run the last line again.
    if (!state.promptWaiting)
        return state.lastReturn;
    state.abortReason = reason != 0 ? reason : kOtherReason;
    state.sink = sink;
    HandOver();
    return state.lastReturn;
}

bool CanRunCommandTurns()
{
    CMLCommandExecutor& executor = CommandExecutor();
    return executor.IsRunning() && executor.Events().keepRunning;
}

bool BridgePrompt(int code, const std::string& prompt, std::string* answer, int* reason)
{
    CliBridgeState& state = GetCliBridgeState();
    CMLCommandExecutor& executor = CommandExecutor();
    if (state.declineAll || !executor.Events().keepRunning) {
        answer->clear();
        *reason = state.declineAll ? kUserDeclined : 0;
        return false;
    }
    state.promptText = prompt;
    state.result = code;
    // The waiting turn answers its own error flag so far, not the one of
    // the command before it.
    state.lastReturn = IsCommandErrorFree() ? 0 : 1;
    state.promptWaiting = true;
    const bool keepRunning = executor.WaitForNextJob();
    state.promptWaiting = false;
    *answer = state.commandText;
    *reason = state.abortReason;
    // A typed answer is a password or a recovery answer: no copy stays here.
    if (code == kResultPassword || code == kResultTextAnswer)
        WipeText(state.commandText);
    return keepRunning && state.abortReason == 0;
}

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos ||
        name.find_first_of("/\\") != std::string::npos)
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool RequestOutputFile(const std::string& proposedName, Common::OutputStream** stream, int* reason)
{
    std::string answer;
    if (!BridgePrompt(kResultFileName, proposedName, &answer, reason))
        return false;
    const std::string name = Common::Trim(answer);
    if (!IsPlainFileName(name)) {
        *reason = kFileNameNeeded;
        return false;
    }
    static KeptFileStream keptStream;
    KeptFile& file = GetKeptFile();
    {
        std::lock_guard<std::mutex> lock(file.mutex);
        file.name = name;
        file.bytes.clear();
    }
    *stream = &keptStream;
    return true;
}

bool GetKeptCliFile(std::string* name, std::string* bytes)
{
    KeptFile& file = GetKeptFile();
    std::lock_guard<std::mutex> lock(file.mutex);
    if (file.name.empty())
        return false;
    *name = file.name;
    *bytes = file.bytes;
    return true;
}

void ResetCliBridgeForTests()
{
    GetCliBridgeState() = CliBridgeState();
    KeptFile& file = GetKeptFile();
    std::lock_guard<std::mutex> lock(file.mutex);
    file.name.clear();
    file.bytes.clear();
}

} // namespace VWDCML_PRIVATE
