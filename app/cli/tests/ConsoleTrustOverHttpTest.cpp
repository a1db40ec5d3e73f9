// Command lines a script sends over the console's RPC on the default
// machine: what the machine refuses leaves the saved state and the whole
// configuration listing as they were, texts typed beyond ASCII arrive as
// typed, and a secret typed on a line leaves no copy in the bridge.
#include "app/cli/engine/CliBridgeState.h"
#include "app/cli/tests/ConsoleOverHttpFixture.h"
#include "app/reports/ReportGenerator.h"

#include <filesystem>
#include <future>
#include <sstream>

namespace CliTest {
namespace {

using namespace std::chrono_literals;

class ConsoleOnDefaultMachine : public ConsoleOverHttp {
protected:
    std::string MachineDescription() const override { return "platform/sim/machines/default.json"; }

    nlohmann::json Line(const std::string& line) { return Answer("/BeginCLICommand.json?PV0=" + Encoded(line)); }
    nlohmann::json Reply(const std::string& text) { return Answer("/ContinueCLICommand.json?PV0=" + Encoded(text)); }
    std::string Output(const std::string& line) { return Line(line)["OutputBuffer"]; }

    // A console line sent as the page sends a long one: in the body.
    nlohmann::json Posted(const std::string& line)
    {
        const std::string body = "PV0=" + Encoded(line);
        testing_client::RawClient client(port_);
        client.Send("POST /BeginCLICommand.json HTTP/1.1\r\nHost: 127.0.0.1:" + port_ + "\r\nX-VW-Token: " +
                    VWDCLIENT_PRIVATE::GetAccessTokenText() + "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n" + body);
        const std::string answer = client.ReadAnswer(60000);
        return nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4));
    }

    // The bridge's line buffer, past its end too.
    static std::string BridgeBuffer()
    {
        std::string text = VWDCML_PRIVATE::GetCliBridgeState().commandText;
        const std::string& held = VWDCML_PRIVATE::GetCliBridgeState().commandText;
        text.assign(held.data(), held.capacity());
        return text;
    }
};

TEST_F(ConsoleOnDefaultMachine, AClearOverMountedVolumesIsRefusedUnlessOverridden)
{
    EXPECT_NE(Output("ctrl slot=1 ld 1 show").find("Mount Points: "), std::string::npos);
    const std::string before = MachineState();
    for (const char* line : {"ctrl slot=1 ld all delete forced", "ctrl slot=1 delete forced"}) {
        const nlohmann::json answer = Line(line);
        EXPECT_EQ(answer["Result"], 3) << line;
        EXPECT_EQ(answer["ReturnCode"], 1) << line;
        EXPECT_NE(answer["OutputBuffer"].get<std::string>().find("Has mounted volumes"), std::string::npos)
            << answer["OutputBuffer"];
        EXPECT_EQ(MachineState(), before) << line;
    }
    const nlohmann::json answer = Line("ctrl slot=1 ld all delete forced override");
    EXPECT_EQ(answer["Result"], 0) << answer["OutputBuffer"];
    EXPECT_EQ(Output("ctrl slot=1 ld all show"), "\nError: The specified device does not have any logical drives.\n\n");
}

TEST_F(ConsoleOnDefaultMachine, TextsBeyondAsciiArriveAsTyped)
{
    // A label arrives as typed, not as its percent codes; the controller's
    // label field holds printable ASCII, so each byte beyond is a blank.
    const nlohmann::json labelled = Line("ctrl slot=1 ld 1 modify ldl=Donn\xC3\xA9" "es");
    EXPECT_EQ(labelled["Result"], 0) << labelled["OutputBuffer"];
    EXPECT_NE(MachineState().find("\"label\": \"Donn  es\""), std::string::npos);
    EXPECT_NE(Output("ctrl slot=1 ld 1 show").find("Logical Drive Label: Donn  es\n"), std::string::npos);

    // A password must be ASCII: refused, and nothing changes.
    const std::string before = MachineState();
    const nlohmann::json answer = Line("ctrl slot=2 enableencryption encryption=on eula=yes "
                                       "masterkey=First-Master-01 localkeymanagermode=on password=Abcdefg1\xC3\xA9");
    EXPECT_EQ(answer["Result"], 3);
    EXPECT_EQ(answer["ReturnCode"], 1);
    EXPECT_EQ(answer["OutputBuffer"], "\nError: Invalid parameters. password  must only contain ASCII characters.\n\n");
    EXPECT_EQ(MachineState(), before);
}

TEST_F(ConsoleOnDefaultMachine, AWrongLoginCountsTheAttemptsLeftUntilTheLockout)
{
    ASSERT_EQ(Line("ctrl slot=2 enableencryption encryption=on eula=yes masterkey=First-Master-01 "
                   "localkeymanagermode=on password=Abcdef1#")["Result"],
              0);
    Line("ctrl slot=2 logout");
    const std::string lockout = "Your account has been locked out due to too many failed login attempts. Please "
                                "wait 1 minute(s) to try again.\n";
    const std::pair<const char*, std::string> tries[] = {
        {"Wrong-Pass1#", "You have 2 login attempt(s) remaining\n"},
        {"Wrong-Pass1#", "You have 1 login attempt(s) remaining\n"},
        {"Wrong-Pass1#", lockout},
        // The right password does not pass while locked out.
        {"Abcdef1#", lockout},
    };
    for (const auto& [password, attempts] : tries) {
        const nlohmann::json answer = Line(std::string("ctrl slot=2 login user=crypto password=") + password);
        const std::string output = answer["OutputBuffer"];
        EXPECT_EQ(answer["Result"], 3);
        EXPECT_EQ(output.rfind("\nError: Invalid Password: ", 0), 0u) << output;
        EXPECT_TRUE(output.ends_with("\n\n" + attempts)) << output;
    }
}

TEST_F(ConsoleOnDefaultMachine, ASecretLeavesNoCopyInTheBridge)
{
    // Declined: the short answer reuses the buffer that held the line.
    EXPECT_EQ(Line("ctrl slot=2 clearencryptionconfig masterkey=ResidueKey#0002")["Result"], 6);
    EXPECT_EQ(Reply("n")["Result"], 0);
    EXPECT_EQ(BridgeBuffer().find("ResidueKey"), std::string::npos);
    // Typed inline and run.
    Line("ctrl slot=2 login user=crypto password=InlineSecret#77");
    EXPECT_EQ(BridgeBuffer().find("InlineSecret"), std::string::npos);
}

TEST_F(ConsoleOnDefaultMachine, DiagWhileAnotherReportRunsSaysSo)
{
    auto hold = std::make_shared<Sim::CommandHold>();
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xA6, "slot1"), Sim::Fault::Hold(hold));
    std::promise<void> ended;
    ASSERT_TRUE(VWDRPL::DiscoverDevicesOfClass(VWDRPL::kClassKDXReport));
    ASSERT_TRUE(VWDRPL::BeginKDXReport(false, [&ended] { ended.set_value(); }));
    ASSERT_TRUE(hold->WaitUntilReached(60s));

    const nlohmann::json answer = Line("ctrl all diag file=report.zip");
    hold->Release();
    ended.get_future().wait();
    EXPECT_EQ(answer["Result"], 3);
    EXPECT_EQ(answer["ReturnCode"], 1);
    EXPECT_EQ(answer["OutputBuffer"],
              "\nError: Another report is being generated. Try again when it has finished.\n\n");
}

TEST_F(ConsoleOnDefaultMachine, AHundredThousandWordLineIsAnswered)
{
    // Checked for a repeated word before anything runs.
    std::string line = "ctrl slot=1 show";
    for (int i = 0; i < 100000; ++i)
        line += " w" + std::to_string(i);
    line += " detail detail";
    const nlohmann::json answer = Posted(line);
    EXPECT_EQ(answer["Result"], 3);
    EXPECT_EQ(answer["OutputBuffer"], "\nError: Syntax error at \"detail\"\n\n");
}

// Slot 2 is locked up (lockup code 418) beside two working controllers.
class ConsoleBesideAFailedController : public ConsoleOnDefaultMachine {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/show_controllers.json"; }
};

TEST_F(ConsoleBesideAFailedController, EveryListingNamesItBySlotAndShowsTheOthers)
{
    const std::string failed = "Failed Controller in Slot 2 (Controller lockup error code: 01A2h)\n";
    for (const char* line : {"ctrl all show", "ctrl all show config", "ctrl all show status", "ctrl all show ssdinfo",
                             "ctrl all show config detail"}) {
        const nlohmann::json answer = Line(line);
        const std::string output = answer["OutputBuffer"];
        EXPECT_EQ(answer["Result"], 0) << line << "\n" << output;
        EXPECT_EQ(answer["ReturnCode"], 0) << line;
        // One blank line before and after its line, no more.
        EXPECT_NE(output.find("\n" + failed + "\n"), std::string::npos) << line << "\n" << output;
        EXPECT_EQ(output.find("\n\n\n" + failed), std::string::npos) << line << "\n" << output;
        EXPECT_EQ(output.find(failed + "\n\n\n\n"), std::string::npos) << line << "\n" << output;
        EXPECT_NE(output.find("Orrin Array C110-8i in Slot 1"), std::string::npos) << line << "\n" << output;
        EXPECT_NE(output.find("Orrin Array F100-4i in Slot 3"), std::string::npos) << line << "\n" << output;
    }
}

} // namespace
} // namespace CliTest
