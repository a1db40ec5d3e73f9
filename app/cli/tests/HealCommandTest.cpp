// "heal" through the executor: the failed drives of an encrypted RAID 6
// array replaced by named unassigned drives, one for each failed drive.
#include "app/cli/tests/ArrayCommandFixture.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

// The controller command that rewrites the volume onto its new drives.
const std::uint8_t kHealRelayoutOpcode = 0x54;

class HealCommand : public CliTest::ArrayCommandFixture {
protected:
    void SetUp() override
    {
        ArrayCommandFixture::SetUp();
        StartCounting(kHealRelayoutOpcode);
    }
};

TEST_F(HealCommand, WrongFormsAndQueriesSendNothing)
{
    const struct {
        const char* line;
        const char* output;
        int result;
    } cases[] = {
        {"ctrl slot=4 array A heal drives=1I:1:5",
         "\nError: The number of unassigned drives specified to heal the array must be\n"
         "       equal to the number of failed physical drives in the array.\n\n",
         3},
        {"ctrl slot=4 array A heal drives=?",
         "\nAvailable options are:\n   physicaldrive 1I:1:6\n   physicaldrive 1I:1:5\n", 0},
        {"ctrl slot=4 array A heal forced", "\nError: Expecting \"<target> heal [drives=value[,value]]\"\n\n", 3},
        {"ctrl slot=4 ld 1 heal drives=1I:1:5,1I:1:6", "\nError: The specified target must be an array.\n\n", 3},
        // A wrong login on the line ends the command before the drives.
        {"ctrl slot=4 array A heal drives=1I:1:5,1I:1:6 user=crypto password=Wrong-Pass1!",
         "\nError: Invalid Password: You entered a wrong password for login or the new\n", 3},
    };
    for (const auto& c : cases) {
        const Turn turn = Run(c.line);
        EXPECT_EQ(turn.output.substr(0, std::string(c.output).size()), c.output) << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
        EXPECT_EQ(sent_, 0u) << c.line;
    }
}

TEST_F(HealCommand, TwoDrivesHealTwoFailedDrivesAfterTheLogin)
{
    const Turn healed = Run("ctrl slot=4 array A heal drives=1I:1:5,1I:1:6 user=crypto password=Crypto-Officer1!");
    EXPECT_EQ(healed.output, "");
    EXPECT_EQ(healed.result, 0);
    EXPECT_EQ(sent_, 1u);
    EXPECT_EQ(CountInDump("4", "ATTR_NAME_STATUS=\"ATTR_VALUE_STATUS_RECOVERING\""), 1);
}

} // namespace
