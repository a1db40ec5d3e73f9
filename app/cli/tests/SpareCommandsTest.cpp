// Spares through the executor: assigning them (add), taking them away
// (remove), switching their type (modify sparetype), and the controller's
// spare activation mode, on a machine whose arrays share, lose and outgrow
// their spares.
#include "app/cli/tests/ArrayCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// The controller command that stores a volume's configuration, its spare
// map included: one per logical drive of the array.
const std::uint8_t kSpareStoreOpcode = 0x51;
const char kSpareRole[] = "ATTR_NAME_DRIVE_TYPE=\"ATTR_VALUE_DRIVE_TYPE_SPARE\"";

const char kFailedSpareQuestion[] = "Warning: One or more spare drives are failed. If you continue, the failed\n"
                                    "         spares will be automatically removed from the array. Continue? (y/n) ";

class SpareCommands : public CliTest::ArrayCommandFixture {
protected:
    void SetUp() override
    {
        ArrayCommandFixture::SetUp();
        StartCounting(kSpareStoreOpcode);
    }

    // The spares of the controller in `slot` that a new process sees.
    int SparesInNewProcess(const std::string& slot) { return CountInDump(slot, kSpareRole); }
};

TEST_F(SpareCommands, AddKeepsTheArraysSparesAndStoresTheMapOnEachVolume)
{
    const Turn added = Run("ctrl slot=0 array A add spares=1I:1:12");
    EXPECT_EQ(added.output, "");
    EXPECT_EQ(added.result, 0);
    EXPECT_EQ(sent_, 2u);
    // 1I:1:5 (A's, shared with B), B's 1I:1:8 and C's failed 1I:1:11 were the
    // controller's spares.
    EXPECT_EQ(SparesInNewProcess("0"), 4);
}

TEST_F(SpareCommands, ARangePassesOverATooSmallDriveThatTypedAloneIsAnError)
{
    const Turn range = Run("ctrl slot=0 array A add spares=1I:1:13-1I:1:15");
    EXPECT_EQ(range.output, "Warning: The following drive(s) can not be added to the array as a spare. Make \n"
                            "sure that the size of each spare specified is greater than or equal to the\n"
                            "smallest physical drive on the array.\n"
                            "1I:1:14\n");
    EXPECT_EQ(range.result, 0);
    EXPECT_EQ(SparesInNewProcess("0"), 5);

    const Turn alone = Run("ctrl slot=0 array B add spares=1I:1:14");
    EXPECT_EQ(alone.output, "\nError: Drive 1I:1:14 can not be added to the array as a spare. Make sure that\n"
                            "       the size of each spare specified is greater than or equal to the\n"
                            "       smallest physical drive on the array.\n\n");
    EXPECT_EQ(sent_, 0u);
    EXPECT_EQ(SparesInNewProcess("0"), 5);
}

TEST_F(SpareCommands, RefusalsAndQueriesChangeNothing)
{
    const char kArrayAOptions[] = "\nAvailable options are:\n   physicaldrive 1I:1:5\n   physicaldrive 1I:1:8\n"
                                  "   physicaldrive 1I:1:12\n   physicaldrive 1I:1:13\n   physicaldrive 1I:1:15\n\n";
    const struct {
        const char* line;
        std::string output;
        int result;
    } cases[] = {
        {"ctrl slot=0 array A add spares=?", kArrayAOptions, 0},
        {"ctrl slot=0 array A add spares=1I:1:16",
         "\nError: Could not add drive 1I:1:16 due to drive mixing.\n\n" + std::string(kArrayAOptions), 3},
        {"ctrl slot=0 array A add spares=1I:1:1",
         "\nError: Drive 1I:1:1 can not be added to the array as a spare. This drive is not\n"
         "       an existing spare, is not an unassigned drive or is in a state that is\n"
         "       preventing the operation from completing. Use the \"show\" command to\n"
         "       check the status of the drive you are attempting to use.\n\n",
         3},
        // On a controller with auto-replace spares, only offered drives pass.
        {"ctrl slot=2 array A add spares=1I:1:12",
         "\nError: Invalid parameters. 1I:1:12\n\n\nAvailable options are:\n   physicaldrive 1I:1:3\n"
         "   physicaldrive 1I:1:4\n   physicaldrive 1I:1:13\n\n",
         3},
        {"ctrl slot=2 array A add spares=1I:1:13 spareactivationmode=off",
         "\nError: \"spareactivationmode=off\" is not a valid option for Orrin Array C110-8i \n"
         "       in Slot 2\nAvailable options are:\n   failure (current value) (default value)\n   predictive\n",
         3},
        {"ctrl slot=0 array B remove spares=?",
         "Available options are:\n   physicaldrive 1I:1:5\n   physicaldrive 1I:1:8\n", 0},
        {"ctrl slot=1 array A remove spares=?", "\nError: No spares found on array A\n\n", 3},
        {"ctrl slot=0 array B remove spares=1I:1:1",
         "\nError: This array does not contain spare 1I:1:1\n\nAvailable options are:\n   physicaldrive 1I:1:5\n"
         "   physicaldrive 1I:1:8\n",
         3},
        {"ctrl slot=2 array A modify sparetype=?",
         "\nAvailable options are:\n   dedicated (current value) (default value)\n   autoreplace\n\n", 0},
        // Without auto-replace spares the controller offers no type to change.
        {"ctrl slot=1 array A modify sparetype=dedicated",
         "\nError: \"sparetype=dedicated\" is not a valid option for array A\n\n"
         "   There are no options currently available.\n\n",
         3},
    };
    for (const auto& c : cases) {
        const Turn turn = Run(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
        EXPECT_EQ(turn.prompt, "") << c.line;
        EXPECT_EQ(sent_, 0u) << c.line;
    }
}

TEST_F(SpareCommands, AFailedSpareIsAskedAboutAndLeavesWithTheChange)
{
    const Turn asked = Run("ctrl slot=0 array C add spares=1I:1:12");
    EXPECT_EQ(asked.prompt, kFailedSpareQuestion);
    EXPECT_EQ(Run("> n").output, "");
    EXPECT_EQ(sent_, 0u);

    Run("ctrl slot=0 array C add spares=1I:1:12");
    const Turn done = Run("> y");
    EXPECT_EQ(done.output, "");
    EXPECT_EQ(sent_, 1u);
    // 1I:1:11 is gone, 1I:1:12 took its place.
    EXPECT_EQ(SparesInNewProcess("0"), 3);
}

TEST_F(SpareCommands, ATransformingArrayIsWaitedForBeforeItIsRefused)
{
    // Array A takes the spare; array B stays transforming through five
    // waits of three seconds on the test's clock.
    const unsigned sleepsBefore = sim_->clock().SleepCalls();
    const std::uint64_t sleptBefore = sim_->clock().TotalSleptMilliseconds();
    const Turn turn = Run("ctrl slot=1 array all add spares=1I:1:6");
    EXPECT_EQ(turn.output, "\nError: array B: Array is transforming. Spare is not allowed.\n\n\narray A: Done.\n");
    EXPECT_EQ(sim_->clock().SleepCalls() - sleepsBefore, 5u);
    EXPECT_EQ(sim_->clock().TotalSleptMilliseconds() - sleptBefore, 15000u);
    EXPECT_EQ(sent_, 1u);
    EXPECT_EQ(SparesInNewProcess("1"), 1);
}

TEST_F(SpareCommands, PredictiveActivationIsAskedForAndKept)
{
    const Turn asked = Run("ctrl slot=2 array C add spares=1I:1:13 spareactivationmode=predictive");
    EXPECT_EQ(asked.prompt, "Warning: Enabling Predictive Spare Activation Mode on an array that contains\n"
                            "         physical drives in predictive failure state will trigger an immediate \n"
                            "         rebuild of the spare drive.\n         \n         Continue? (y/n) ");
    EXPECT_EQ(Run("> y").output, "");
    const Turn shown = Run("ctrl slot=2 array C add spares=1I:1:13 spareactivationmode=?");
    EXPECT_EQ(shown.output, "\nAvailable options are:\n   failure (default value)\n   predictive (current value)\n\n");
}

TEST_F(SpareCommands, RemoveAllPassesNoDriveAndAsksFirstWhenASpareFailed)
{
    const Turn plain = Run("ctrl slot=0 array B remove spares=all");
    EXPECT_EQ(plain.output, "");
    EXPECT_EQ(plain.prompt, "");
    EXPECT_EQ(sent_, 1u);

    EXPECT_EQ(Run("ctrl slot=0 array C remove spares=all").prompt, kFailedSpareQuestion);
    EXPECT_EQ(Run("> y").output, "");
    EXPECT_EQ(sent_, 1u);
    // Array A's 1I:1:5 is the one spare left.
    EXPECT_EQ(SparesInNewProcess("0"), 1);
}

TEST_F(SpareCommands, DedicatedToAutoReplaceTakesTheSharedSpareAwayAfterEveryQuestion)
{
    const Turn shared = Run("ctrl slot=2 array A modify sparetype=autoreplace");
    EXPECT_EQ(shared.prompt, "Warning: Setting the sparetype mode to \"autoreplace\" will cause all shared\n"
                             "         dedicated spares to be removed from this array. Continue? (y/n) ");
    const Turn general = Run("> y");
    EXPECT_EQ(general.prompt, "Warning: Any existing spare drives of a different spare type will be removed.\n"
                              "         Continue? (y/n)");
    // Nothing was removed while a question could still say no.
    EXPECT_EQ(sent_, 0u);
    const Turn done = Run("> y");
    EXPECT_EQ(done.output, "");
    // The shared spare leaves array A, then A turns auto-replace with 1I:1:4:
    // array A and its volume join array C and its volume in that mode.
    EXPECT_EQ(sent_, 2u);
    EXPECT_EQ(CountInDump("2", "ATTR_NAME_SPARE_REBUILD_MODE=\"ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING\""), 4);
    // 1I:1:3 still serves array B.
    EXPECT_EQ(SparesInNewProcess("2"), 4);
}

TEST_F(SpareCommands, SpareTypeChangesWithoutQuestionsOrRefusesAFailedSpare)
{
    // Auto-replace to dedicated keeps every healthy spare and asks nothing.
    const Turn dedicated = Run("ctrl slot=2 array C modify sparetype=dedicated");
    EXPECT_EQ(dedicated.output, "");
    EXPECT_EQ(dedicated.prompt, "");
    EXPECT_EQ(sent_, 1u);

    const Turn failed = Run("ctrl slot=2 array D modify sparetype=dedicated");
    EXPECT_EQ(failed.output, "\nError: One or more spare drives are currently failed. Please remove any failed \n"
                             "       spares and try again.\n\n");
    EXPECT_EQ(sent_, 0u);

    // With a list the assignment replaces the spares: 1I:1:13 alone.
    const Turn listed = Run("ctrl slot=2 array B modify sparetype=dedicated spares=1I:1:13");
    EXPECT_EQ(listed.output, "");
    EXPECT_EQ(sent_, 1u);
    // 1I:1:3 stays array A's spare; 1I:1:13 joins the controller's spares.
    EXPECT_EQ(SparesInNewProcess("2"), 5);
}

} // namespace
