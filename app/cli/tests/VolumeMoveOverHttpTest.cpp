// A logical drive moved from the browser's console: each question of the
// move comes back as the turn's prompt and the answer continues the command.
#include "app/cli/tests/ConsoleOverHttpFixture.h"

namespace CliTest {
namespace {

class VolumeMoveConsole : public ConsoleOverHttp {
protected:
    std::string MachineDescription() const override { return "app/cli/tests/data/modify_volume_machine.json"; }
};

TEST_F(VolumeMoveConsole, BothQuestionsOfAMoveAreAnsweredThroughTheConsole)
{
    nlohmann::json answer = Answer("/BeginCLICommand.json?PV0=ctrl%20slot%3D0%20ld%203%20modify%20newarray%3Da");
    EXPECT_EQ(answer["Result"], 6);
    EXPECT_EQ(answer["ParamOut"], "Warning: Array B will be deleted as soon as the move operation is started.  The\n"
                                  "         physical drives assigned to this array will be in a transient state\n"
                                  "         will not be available until the move operation completes. Continue\n"
                                  "         (y/n)?");
    answer = Answer("/ContinueCLICommand.json?PV0=y");
    EXPECT_EQ(answer["Result"], 6);
    EXPECT_EQ(answer["ParamOut"], "Warning: Moving a logical drive is a time-consuming operation. It may take a\n"
                                  "         long time to complete. Continue (y/n)?");
    answer = Answer("/ContinueCLICommand.json?PV0=y");
    EXPECT_EQ(answer["Result"], 0);
    EXPECT_EQ(answer["OutputBuffer"], "");

    // The source array went with its last volume.
    answer = Answer("/BeginCLICommand.json?PV0=ctrl%20slot%3D0%20array%20all%20show");
    const std::string arrays = answer["OutputBuffer"];
    EXPECT_EQ(arrays.find("array C"), std::string::npos) << arrays;
}

} // namespace
} // namespace CliTest
