// The console's RPC methods over loopback HTTP with the access token: the
// executor runs only for an administrator, a turn's answer carries its
// output, result and prompt, and a file turn's file is downloaded raw.
#include "app/cli/engine/CliBridge.h"
#include "app/cli/engine/UserPrompts.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/tests/ConsoleOverHttpFixture.h"
#include "common/OutputStreamToBuffer.h"

namespace CliTest {
namespace {

class Console : public ConsoleOverHttp {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/console_administrator.json"; }
};

class ConsoleOnControllers : public Console {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/show_controllers.json"; }
};

class ConsoleForAUser : public Console {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/console_user.json"; }
};

class ConsoleOnStorage : public Console {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/show_storage.json"; }
};

TEST_F(ConsoleOnStorage, AShowConfigTurnAnswersTheExecutorsText)
{
    const nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=ctrl%20slot%3D3%20show%20config");
    EXPECT_EQ(answer["Result"], 0);
    const std::string output = answer["OutputBuffer"];
    EXPECT_NE(output.find("\n   array A (SAS, Unused Space: "), std::string::npos) << output;
    // The same line run on the executor directly prints the same text.
    Common::OutputStreamToBuffer sink;
    int result = -1;
    std::string prompt;
    VWDCML_PRIVATE::BeginCliCommand("ctrl slot=3 show config", &sink, &result, &prompt);
    EXPECT_EQ(output, sink.GetText());
}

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

class ConsoleWithDrives : public Console {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/show_drives.json"; }
};

TEST_F(ConsoleWithDrives, AShowTurnAnswersWhatTheExecutorPrints)
{
    const nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=ctrl%20slot%3D1%20pd%20all%20show");
    EXPECT_EQ(answer["Result"], 0);
    const std::string output = answer["OutputBuffer"];
    EXPECT_TRUE(
        output.starts_with("\nOrrin Array C110-8i in Slot 1\n\n   4K Blocksize Physical Drive \n\n"
                           "      physicaldrive 1I:1:8 (port 1I:box 1:bay 8, SAS, 80.5 GB, OK)\n\n   array A\n\n"))
        << output;
    EXPECT_TRUE(
        output.ends_with("      physicaldrive 1I:1:7 (port 1I:box 1:bay 7, Solid State SATA, 429.4 GB, OK)\n\n"))
        << output;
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
