// The console's RPC methods over loopback HTTP with the access token: the
// executor runs only for an administrator, a turn's answer carries its
// output, result and prompt, and a file turn's file is downloaded raw.
#include "app/cli/engine/CliStartupHooks.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "app/client/StartupHooks.h"
#include "app/webui/CliConsoleHooks.h"
#include "app/webui/tests/KeptStatePagesFixture.h"

#include <nlohmann/json.hpp>

namespace CliTest {
namespace {

class Console : public WebUiTest::KeptStatePages {
protected:
    void SetUp() override
    {
        ResetCommandLine();
        // In before the library starts, as the desktop program does.
        VWDCML::InstallCliExecutorHooks();
        KeptStatePages::SetUp();
    }
    void TearDown() override
    {
        VWDCML_PRIVATE::StopCliExecutor();
        VWDCLIENT_PRIVATE::StartupHooks& hooks = VWDCLIENT_PRIVATE::GetStartupHooks();
        hooks.prepareCliExecutor = nullptr;
        hooks.stopCliExecutor = nullptr;
        VWDCLIENT_PRIVATE::ResetCliConsoleHooks();
        ResetCommandLine();
        KeptStatePages::TearDown();
    }
    std::string MachineDescription() const override { return "app/cli/tests/data/console_administrator.json"; }

    nlohmann::json Answer(const std::string& target) { return nlohmann::json::parse(Call(target)); }
};

class ConsoleOnControllers : public Console {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/show_controllers.json"; }
};

class ConsoleForAUser : public Console {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/console_user.json"; }
};

TEST_F(Console, AVersionTurnAnswersItsBlock)
{
    const nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=version");
    EXPECT_EQ(answer["RequestStatus"], 0);
    EXPECT_EQ(answer["ReturnCode"], 0);
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer["OutputBuffer"], "\n   ARVOCLI Version: 2.40.13.0\n   DAVADOD Version: 8.4.13.0\n\n");
    EXPECT_EQ(answer["ParamOut"], "");
}

TEST_F(Console, APromptWaitsForTheAnswerAndAFileIsDownloaded)
{
    VWDCML_PRIVATE::SetCommandTurnHookForTests([](const std::string& line, const VWDCML_PRIVATE::CLIPrinter& printer) {
        if (line == "testconfirm") {
            printer.PrintLine(VWDCML_PRIVATE::PromptUser("Continue?", true, nullptr) ? "yes" : "no");
            return true;
        }
        Common::OutputStream* stream = nullptr;
        int reason = 0;
        if (VWDCML_PRIVATE::RequestOutputFile("x.zip", &stream, &reason))
            stream->Write("PK\5\6", 4);
        return true;
    });
    nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=testconfirm");
    EXPECT_EQ(answer["Result"], 6);
    EXPECT_EQ(answer["ParamOut"], "Warning: Continue?");
    answer = Answer("/ContinueCLICommand.json?PV0=y");
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer["OutputBuffer"], "yes\n");

    // Nothing kept yet: no archive comes down.
    EXPECT_FALSE(Call("/CLIFile.zip").starts_with("PK"));
    EXPECT_EQ(Answer("/BeginCLICommand.json?PV0=testfile")["Result"], 5);
    EXPECT_EQ(Answer("/ContinueCLICommand.json?PV0=mine.zip")["Result"], 0);
    EXPECT_EQ(Call("/CLIFile.zip"), std::string("PK\5\6", 4));
}

TEST_F(ConsoleOnControllers, AStatusTurnAnswersWhatTheCommandLinePrints)
{
    Common::OutputStreamToBuffer sink;
    int result = -1;
    std::string prompt;
    VWDCML_PRIVATE::BeginCliCommand("ctrl all show status", &sink, &result, &prompt);
    const std::string printed = sink.GetText();
    ASSERT_NE(printed.find("\n   Controller Status: "), std::string::npos) << printed;

    const nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=ctrl%20all%20show%20status");
    EXPECT_EQ(answer["RequestStatus"], 0);
    EXPECT_EQ(answer["Result"], result);
    EXPECT_EQ(answer["OutputBuffer"], printed);
}

TEST_F(ConsoleForAUser, NoExecutorRunsAndTheConsoleIsRefusedAtOnce)
{
    EXPECT_FALSE(VWDCML_PRIVATE::CanRunCommandTurns());
    EXPECT_EQ(Call("/BeginCLICommand.json?PV0=version"), "{\"RequestStatus\" : 1,\"RequestError\" : \"\"}");
    EXPECT_EQ(Call("/AbortCLICommand.json?PV0=ARUserDeclined"), "{\"RequestStatus\" : 1,\"RequestError\" : \"\"}");
}

} // namespace
} // namespace CliTest
