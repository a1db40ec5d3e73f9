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

// The page reads the tree again when the console closes, moments after it
// last read it: no hold-off may hide the console's change, however quickly
// the two follow each other.
TEST_F(ConsoleOnControllerQ, ADeleteReachesATreeReadMomentsBefore)
{
    const auto logicalDrives = [this] {
        Call("/ClearDeviceSelection.json");
        return Answer("/EnumerateDevices.json?PV0=TypeLogicalDrive")["RequestResult"];
    };
    const nlohmann::json before = logicalDrives();
    const nlohmann::json controllers = Answer("/EnumerateDevices.json?PV0=TypeOrrinArrayController")["RequestResult"];
    ASSERT_FALSE(controllers.empty());
    ASSERT_EQ(Answer("/BeginCLICommand.json?PV0=" + Encoded("ctrl slot=2 ld 1 delete forced"))["Result"], 0);
    // What the page does when the console closes.
    for (const nlohmann::json& controller : controllers)
        Call("/RefreshDeviceDetails.json?PV0=" + controller.get<std::string>() + "&PV1=0");
    EXPECT_EQ(logicalDrives().size() + 1, before.size());
}

} // namespace
} // namespace CliTest
