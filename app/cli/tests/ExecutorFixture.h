#pragma once
// The command-line executor running on the operation layer of a simulated
// machine, and the three bridge calls as the RPC side makes them.
#include "app/cli/engine/CliBridge.h"
#include "app/cli/engine/CliBridgeState.h"
#include "app/cli/engine/CliExecutor.h"
#include "app/cli/show/CommandFlags.h"
#include "app/client/StartupHooks.h"
#include "app/webui/CliConsoleHooks.h"
#include "app/webui/tests/OPLFixture.h"
#include "common/OutputStreamToBuffer.h"

#include <string>

namespace CliTest {

// What one bridge call answered.
struct Turn {
    int returnCode = 0;
    int result = 0;
    std::string output;
    std::string prompt;
};

inline void ResetCommandLine()
{
    VWDCML_PRIVATE::ResetCliExecutorForTests();
    VWDCML_PRIVATE::ResetCliBridgeForTests();
    VWDCML_PRIVATE::ResetCommandFlags();
}

// Undoes VWDCML::InstallCliExecutorHooks once the executor has stopped.
inline void RemoveCliExecutorHooks()
{
    VWDCLIENT_PRIVATE::StartupHooks& hooks = VWDCLIENT_PRIVATE::GetStartupHooks();
    hooks.prepareCliExecutor = nullptr;
    hooks.stopCliExecutor = nullptr;
    VWDCLIENT_PRIVATE::ResetCliConsoleHooks();
}

class ExecutorFixture : public WebUiTest::OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        ResetCommandLine();
    }
    void TearDown() override
    {
        VWDCML_PRIVATE::StopCliExecutor();
        ResetCommandLine();
        OPLFixture::TearDown();
    }

    // The machine, the layer, and the executor ready for its first turn.
    void StartExecutor(const std::string& description = WebUiTest::SourcePath("platform/sim/machines/default.json"),
                       const std::string& stateDirectory = "")
    {
        Start(description, stateDirectory);
        VWDCOMMON::SynchronousProcess* executor = VWDCML_PRIVATE::PrepareCliExecutor("arvo", false);
        ASSERT_NE(executor, nullptr);
        VWDCOMMON::StartCliExecutorThread(*executor);
        VWDCOMMON::WaitForCliExecutorReady(*executor);
        ASSERT_TRUE(VWDCML_PRIVATE::CanRunCommandTurns());
    }

    Turn Begin(const std::string& line)
    {
        Turn turn;
        turn.returnCode = VWDCML_PRIVATE::BeginCliCommand(line, &sink_, &turn.result, &turn.prompt);
        return Taken(turn);
    }
    Turn Continue(const std::string& answer)
    {
        Turn turn;
        turn.returnCode = VWDCML_PRIVATE::ContinueCliCommand(answer, &sink_, &turn.result, &turn.prompt);
        return Taken(turn);
    }
    Turn Abort(int reason)
    {
        Turn turn;
        turn.returnCode = VWDCML_PRIVATE::AbortCliCommand(reason, &sink_);
        return Taken(turn);
    }

private:
    // The output of the call, taken out of the sink as the RPC side does.
    Turn Taken(Turn turn)
    {
        turn.output = sink_.GetText();
        sink_.ClearChunks();
        return turn;
    }

    Common::OutputStreamToBuffer sink_;
};

} // namespace CliTest
