// What the command line answers on the default machine where a command
// cannot do all it was asked: a refusal among several targets names its
// target, an option list is never an empty heading, a controller that is not
// there is said as such.
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

class CommandAnswers : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("platform/sim/machines/default.json");
    }
};

TEST_F(CommandAnswers, ARefusalAmongSeveralControllersNamesTheControllerItConcerns)
{
    const struct {
        const char* line;
        const char* named;
    } cases[] = {
        // Refused by the operation's own filter, and for an operation the
        // controller does not have at all.
        {"ctrl all modify dpo=enable", "Error: Orrin Array C110-8i in Slot 1: This operation is not supported"},
        {"ctrl all modify drivewritecache=disable",
         "Error: Orrin Array V100-4i in Slot 2: This operation is not supported"},
        {"ctrl all modify waitforcacheroom=disable",
         "Error: Orrin Array V100-4i in Slot 2: This operation is not supported"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_NE(turn.output.find(c.named), std::string::npos) << c.line << "\n" << turn.output;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
    // One target: the message as it always was.
    const Turn one = Begin("ctrl slot=1 modify dpo=enable");
    EXPECT_EQ(one.output.find("Slot 1:"), std::string::npos) << one.output;
    EXPECT_NE(one.output.find("Error: This operation is not supported"), std::string::npos) << one.output;
}

TEST_F(CommandAnswers, SpareTypesAreNeverAnEmptyListAndADriveIsNotTakenTwice)
{
    // Array A stops rebuilding once its background work is done.
    sim_->clock().Advance(24ull * 3600 * 1000);
    Begin("ctrl slot=1 show");
    const Turn query = Begin("ctrl slot=1 array A add spares=1I:1:8 sparetype=?");
    EXPECT_EQ(query.output, "There are no options currently available.\n");
    const Turn wrong = Begin("ctrl slot=1 array A add spares=1I:1:8 sparetype=bogus");
    EXPECT_EQ(wrong.output, "\nError: \"sparetype=bogus\" is not a valid option for array A\n"
                            "There are no options currently available.\n");
    EXPECT_EQ(wrong.result, 3);

    sim_->machine().Log().Clear();
    const Turn twice = Begin("ctrl slot=1 array A add spares=1I:1:8,1I:1:8 forced");
    EXPECT_EQ(twice.output, "\nError: There cannot be duplicate drives specified.\n\n");
    EXPECT_EQ(twice.result, 3);
    EXPECT_TRUE(sim_->machine().Log().Bmic(0x27).empty());
}

TEST_F(CommandAnswers, ATargetThatNamesNoControllerIsSaidAsNotDetected)
{
    for (const char* selector : {"index=4294967297", "slot=9"}) {
        const Turn turn = Begin(std::string("set target ctrl ") + selector);
        EXPECT_EQ(turn.output, std::string("   The target was not set. The controller identified by \"") + selector +
                                   "\" was not detected.\n\n");
        EXPECT_EQ(turn.result, 3);
    }
}

} // namespace
