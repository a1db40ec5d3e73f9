// A refusal whose sense names its reason reaches both front ends. Slot 0 of
// the controller test machine holds a logical drive set for the accelerated
// I/O path on hard drives, on a controller without I/O bypass support: the
// controller refuses every configuration write for it, and says why.
#include "app/cli/tests/PageAndConsoleFixture.h"

#include <string>

namespace CliTest {
namespace {

constexpr const char* kReasonStart = "a logical drive of this array is set for the accelerated I/O path";

class AcceleratedPathRefusal : public PageAndConsole {
protected:
    void SetUp() override
    {
        machine_ = "app/cli/tests/data/modify_controller_machine.json";
        PageAndConsole::SetUp();
    }

    // The page's call with named pairs, as the browser submits a page.
    nlohmann::json Submit(const VWDCLIENT_PRIVATE::CommandParameters& pairs)
    {
        const auto [answered, answer] = WebUiTest::CallPageRpcAnswer("ExecuteOperation", pairs, error_);
        EXPECT_TRUE(answered) << error_;
        return answer.value("K", nlohmann::json());
    }
};

TEST_F(AcceleratedPathRefusal, TheReasonReachesThePageAndTheConsole)
{
    const std::string before = Console("ctrl slot=0 show config");
    const auto [listed, arrays] = Rpc("EnumerateDevices", {"TypeLogicalArray", controller_});
    ASSERT_TRUE(listed) << error_;
    const std::string array = arrays["K"].at(0);
    ASSERT_TRUE(Rpc("SelectDevice", {array}).first) << error_;
    const auto [opened, page] = Rpc("GetOperationDetails", {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", array});
    ASSERT_TRUE(opened) << error_;

    // Saved without its spare, 1I:1:4.
    VWDCLIENT_PRIVATE::CommandParameters pairs{{"ATTR_NAME_UNIQUE_ID", ""}};
    nlohmann::json answer = Submit(pairs);
    if (answer.value("Status", "") == "ConfirmNeeded") {
        pairs.push_back({"Confirmed", "Yes"});
        answer = Submit(pairs);
    }
    EXPECT_EQ(answer.value("Status", ""), "ExecutedWithError") << answer.dump();
    const std::string notes = answer.value("Notes", nlohmann::json()).dump();
    EXPECT_NE(notes.find(std::string("STR_MACHINE_REFUSED_CHANGE|") + kReasonStart), std::string::npos) << notes;
    EXPECT_EQ(notes.find("UNKNOWN_ERROR"), std::string::npos) << notes;

    // The console keeps its error line and adds the reason.
    const std::string console = Console("ctrl slot=0 array A remove spares=1I:1:4");
    EXPECT_NE(console.find("Error: This command did not complete properly."), std::string::npos) << console;
    EXPECT_NE(console.find("Reason: A logical drive of this array is set for the accelerated I/O path"),
              std::string::npos)
        << console;
    // The refusal stands.
    EXPECT_EQ(Console("ctrl slot=0 show config"), before);
}

} // namespace
} // namespace CliTest
