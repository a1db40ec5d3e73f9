// "add drives=" from the browser's console: the exposure question travels
// as the prompt of BeginCLICommand and its "n" through ContinueCLICommand.
#include "app/cli/tests/ConsoleOverHttpFixture.h"
#include "platform/sim/CommandLog.h"

#include <gtest/gtest.h>

namespace {

// Runs the command of the boot drive tests over HTTP, but without setting a boot target, so the
// exposure question comes first.
class ArrayDrivesOverHttp : public CliTest::ConsoleOverHttp {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/config_exposed_drive_machine.json"; }

    // The parameter travels in the query string and must be encoded, since a command line contains
    // blanks and "=".
    nlohmann::json Console(const std::string& method, const std::string& parameter)
    {
        return Answer("/" + method + ".json?PV0=" + Encoded(parameter));
    }
};

TEST_F(ArrayDrivesOverHttp, DecliningTheExposureQuestionSendsNothing)
{
    nlohmann::json answer = Console("BeginCLICommand", "ctrl slot=1 array A add drives=1I:1:4");
    EXPECT_EQ(answer["ParamOut"], "Warning: One or more selected drive are currently exposed to the OS. This\n"
                                  "         action will cause the physical drive(s) to be removed from the\n"
                                  "         operating system. Continue? (y/n)");
    // Emptied after the question, so that the check for the relayout command covers only the
    // answer.
    sim_->machine().Log().Clear();
    answer = Console("ContinueCLICommand", "n");
    // Declining counts as success, not as an error.
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer["OutputBuffer"], "");
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x54).empty());
}

} // namespace
