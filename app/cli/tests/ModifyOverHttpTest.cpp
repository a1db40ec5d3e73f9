// A modify question answered over the console's RPC methods: "n" through
// ContinueCLICommand leaves the controller untouched.
#include "app/cli/tests/ConsoleOverHttpFixture.h"
#include "platform/sim/CommandLog.h"

#include <gtest/gtest.h>

namespace CliTest {
namespace {

class ModifyOverHttp : public ConsoleOverHttp {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/modify_controller_machine.json"; }

    std::size_t ParameterWrites()
    {
        std::size_t writes = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(0x63))
            writes += record.write ? 1 : 0;
        return writes;
    }
};

TEST_F(ModifyOverHttp, DecliningTheHbaModeQuestionSendsNothing)
{
    sim_->machine().Log().Clear();
    nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=ctrl%20slot%3D2%20modify%20hbamode%3Don");
    EXPECT_EQ(answer["Result"], 6);
    EXPECT_TRUE(answer["ParamOut"].get<std::string>().starts_with("Warning: Turning on HBA Mode")) << answer;
    answer = Answer("/ContinueCLICommand.json?PV0=n");
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer["OutputBuffer"], "");
    EXPECT_EQ(ParameterWrites(), 0u);
}

} // namespace
} // namespace CliTest
