#pragma once
// The page's RPC calls and its console on one machine, both through the
// library's dispatcher as the browser makes them: the operation layer, the
// report library and the command-line executor started as the desktop
// program starts them. The machine is the shipped default one with array
// B's volumes movable to four free drives, 2I:2:7-10, unless a fixture
// names another.
#include "app/cli/engine/CliStartupHooks.h"
#include "app/cli/tests/ExecutorFixture.h"
#include "app/reports/ReportGenerator.h"
#include "app/webui/tests/PageRpcCall.h"

#include <nlohmann/json.hpp>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace CliTest {

class PageAndConsole : public ExecutorFixture {
protected:
    void SetUp() override
    {
        ExecutorFixture::SetUp();
        VWDCML::InstallCliExecutorHooks();
        StartExecutor(WebUiTest::SourcePath(machine_));
        ASSERT_TRUE(VWDRPL::Initialize(false, nullptr));
        const WebUiTest::Ids controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
        ASSERT_FALSE(controllers.empty());
        controller_ = controllers.front();
    }
    void TearDown() override
    {
        VWDCML_PRIVATE::StopCliExecutor();
        RemoveCliExecutorHooks();
        ExecutorFixture::TearDown();
    }

    // One call with unnamed values: whether it succeeded, and the whole
    // answer object; its error text in error_.
    std::pair<bool, nlohmann::json> Rpc(const std::string& method, const std::vector<std::string>& values)
    {
        return WebUiTest::CallPageRpcAnswer(method, WebUiTest::UnnamedParameters(values), error_);
    }

    // A line typed on the page's console: what it printed.
    std::string Console(const std::string& line)
    {
        const auto [answered, answer] = Rpc("BeginCLICommand", {line});
        EXPECT_TRUE(answered) << line;
        return answer.value("OutputBuffer", "");
    }

    // The line and its questions, as the page's console sends them: whether
    // any of its answers said it changed something, and all it printed. The
    // questions take the answers in turn; one beyond them is declined.
    std::pair<bool, std::string> ConsoleAnswering(const std::string& line, const std::vector<std::string>& answers)
    {
        auto [answered, answer] = Rpc("BeginCLICommand", {line});
        EXPECT_TRUE(answered) << line << ": " << error_;
        bool changeSent = answer.value("ChangeSent", false);
        std::string printed = answer.value("OutputBuffer", "") + answer.value("ParamOut", "");
        for (std::size_t asked = 0; IsQuestion(answer.value("Result", 0)); ++asked) {
            std::tie(answered, answer) = asked < answers.size() ? Rpc("ContinueCLICommand", {answers[asked]})
                                                                : Rpc("AbortCLICommand", {"ARUserDeclined"});
            EXPECT_TRUE(answered) << line << ": " << error_;
            changeSent = changeSent || answer.value("ChangeSent", false);
            printed += answer.value("OutputBuffer", "") + answer.value("ParamOut", "");
            if (asked >= answers.size())
                break;
        }
        return {changeSent, printed};
    }

    static bool IsQuestion(int result)
    {
        return result >= VWDCML_PRIVATE::kResultFileName && result <= VWDCML_PRIVATE::kResultPassword;
    }

    // The id of slot 1's logical drive N, as the console counts.
    std::string Volume(int number) const { return controller_ + ",LD:" + std::to_string(number - 1); }

    // The machine description, from the source folder; a fixture may name
    // another before SetUp.
    std::string machine_ = "app/cli/tests/data/move_machine.json";
    std::string controller_; // the first controller's
    std::string error_;
};

} // namespace CliTest
