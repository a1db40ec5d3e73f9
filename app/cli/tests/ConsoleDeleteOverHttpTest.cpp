// A delete through the console's RPC methods: the question comes back as the
// turn's prompt, ContinueCLICommand answers it, and the volume is gone for a
// new process.
#include "app/cli/tests/ConsoleOverHttpFixture.h"

namespace CliTest {
namespace {

class ConsoleOnControllerQ : public ConsoleOverHttp {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/config_machine_pq.json"; }
};

TEST_F(ConsoleOnControllerQ, ADeleteAnsweredYesRemovesTheVolume)
{
    ASSERT_NE(TreeDump().find("ATTR_NAME_LOGICAL_DRIVE_NAME=\"Mirror\""), std::string::npos);
    nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=ctrl%20slot%3D2%20ld%201%20delete");
    EXPECT_EQ(answer["Result"], 6);
    EXPECT_EQ(answer["OutputBuffer"], "");
    EXPECT_EQ(answer["ParamOut"], "Warning: Deleting the specified device(s) will result in data being lost.\n"
                                  "         Continue? (y/n) ");
    answer = Answer("/ContinueCLICommand.json?PV0=y");
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer["OutputBuffer"], "");
    EXPECT_EQ(TreeDump().find("ATTR_NAME_LOGICAL_DRIVE_NAME=\"Mirror\""), std::string::npos);
}

} // namespace
} // namespace CliTest
