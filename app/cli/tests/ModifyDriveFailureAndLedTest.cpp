// Taking a drive out of service, the cache ratio, spares and identification
// LEDs through the modify command on modify_controller_machine.
#include "app/cli/tests/ModifyControllerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using CliTest::Turn;
using testing::HasSubstr;

// Takes drives out of service, changes the cache ratio and switches identification LEDs, and
// checks the commands that reach the simulated controller. Writes lists the opcodes in the order
// sent, which shows whether the cache was handled around a drive failure. LastWriteHead gives the
// first bytes of the latest write with a given opcode, from which the LED duration and drive flag
// are read. The log is cleared before most of these checks, since earlier commands on the same
// slot would otherwise be counted too.
class ModifyDriveFailureAndLed : public CliTest::ModifyControllerFixture {};

// Only the first line of the question; it is compared with the start of the prompt, so the wording
// after it is left open.
const char kFailQuestionStart[] = "Warning: The physical drive will be disabled until the next reboot, if the\n";

TEST_F(ModifyDriveFailureAndLed, FailingADriveAsksAndADeclineChangesNothing)
{
    ClearLog();
    const Turn asked = Begin("ctrl slot=1 pd 1I:1:1 modify failpd");
    // rfind with position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(asked.prompt.rfind(kFailQuestionStart, 0), 0u) << asked.prompt;
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_TRUE(Writes("slot1").empty());

    // A value makes it a parameter no group takes.
    const Turn valued = Begin("ctrl slot=1 pd 1I:1:1 modify failpd=yes");
    // failpd is a bare word. With a value it is reported as an unknown parameter, before any
    // question and without a write.
    EXPECT_THAT(valued.output, HasSubstr("Error: \"failpd\"  See help for usage."));
    EXPECT_EQ(valued.prompt, "");
    EXPECT_TRUE(Writes("slot1").empty());
}

TEST_F(ModifyDriveFailureAndLed, AnAllReadCacheHoldsNoWritesSoTheDriveFailsWithoutAFlush)
{
    ClearLog();
    const Turn failed = Begin("ctrl slot=1 pd 1I:1:1 modify disablepd forced");
    // forced skips the question, so the drive fails within this one call and no Continue follows.
    EXPECT_EQ(failed.prompt, "");
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.result, 0);
    // A single F1 and no C2: with no cached writes to save, the cache steps seen in the next test
    // are left out.
    EXPECT_EQ(Writes("slot1"), std::vector<std::string>{"F1"});
    EXPECT_THAT(Operations::Test::ControllerInDump(TreeDump(), "1"),
                HasSubstr("ATTR_NAME_STATUS=\"ATTR_VALUE_STATUS_FAILED\""));
}

TEST_F(ModifyDriveFailureAndLed, AWriteCacheIsFlushedAndDisabledAroundTheFailureThenEnabledAgain)
{
    // Slot 0 keeps three quarters of its cache for writes to an accelerated
    // volume: the writes must reach the drives before one of them fails.
    ClearLog();
    const Turn failed = Begin("ctrl slot=0 pd 1I:1:2 modify failpd forced");
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.result, 0);
    // The vector checks order as well as count. The first C2 has to precede F1, or cached writes
    // could be lost with the drive; the second one puts the cache back into use.
    EXPECT_EQ(Writes("slot0"), (std::vector<std::string>{"C2", "F1", "C2"}));
    EXPECT_THAT(Operations::Test::ControllerInDump(TreeDump(), "0"),
                HasSubstr("ATTR_NAME_STATUS=\"ATTR_VALUE_STATUS_FAILED\""));
}

TEST_F(ModifyDriveFailureAndLed, TheCacheRatioChangesOnlyWhereTheCacheServesVolumes)
{
    const Turn query = Begin("ctrl slot=0 modify cacheratio=?");
    EXPECT_EQ(query.output.rfind("\nAvailable options are:\n   0% read / 100% write\n", 0), 0u) << query.output;
    EXPECT_EQ(query.result, 0);
    EXPECT_EQ(Begin("ctrl slot=0 modify cacheratio=50/50").output, "");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_CACHE_RATIO"), "ATTR_VALUE_CACHE_RATIO_50_50");

    // The two refusals have different causes: on slot 4 caching is off for all logical drives,
    // while on slot 7 the operation does not apply to the controller at all.
    EXPECT_THAT(Begin("ctrl slot=4 modify cacheratio=50/50").output,
                HasSubstr("Error: Caching is currently disabled for all logical drives. Setting the cache"));
    EXPECT_EQ(Begin("ctrl slot=7 modify cacheratio=50/50").output,
              "\nError: The specified operation is not applicable for this controller.\n\n");
}

TEST_F(ModifyDriveFailureAndLed, TheLedBlinksForTheAskedTimeWithinItsRange)
{
    // SET MAINTENANCE counts the duration in tenths of a second, one more
    // than asked; drive 1's flag is byte 9. Off clears the flag only.
    const auto duration = [](const std::vector<std::uint8_t>& head) {
        // The first four bytes form a little-endian number: A1 8C 00 00 gives 161 + 140 * 256 =
        // 36001. A head too short to contain byte 9 yields -1, which matches no expected duration.
        return head.size() < 10 ? -1 : head[0] | head[1] << 8 | head[2] << 16 | head[3] << 24;
    };
    EXPECT_EQ(Begin("ctrl slot=0 pd 1I:1:2 modify led=on").output, "");
    // 36001 is 3600 * 10 + 1, so led=on without a duration lasts one hour.
    EXPECT_EQ(duration(LastWriteHead("slot0", 0x16)), 36001);
    EXPECT_EQ(LastWriteHead("slot0", 0x16).at(9) & 1, 1);
    // Without this, the checks below could find the write of led=on if led=off had sent none.
    ClearLog();
    EXPECT_EQ(Begin("ctrl slot=0 pd 1I:1:2 modify led=off").output, "");
    // ASSERT stops the test here when no write was logged, so at(9) below does not throw on an
    // empty head.
    ASSERT_EQ(LastWriteHead("slot0", 0x16).size(), 16u);
    EXPECT_EQ(LastWriteHead("slot0", 0x16).at(9) & 1, 0);

    // The durations 0 and 86401 lie directly outside the accepted 1 to 86400 seconds, which is one
    // day.
    const struct {
        const char* line;
        const char* output;
    } refused[] = {
        {"ctrl slot=0 pd 1I:1:2 modify led=blue", "\nError: blue\n\n"},
        {"ctrl slot=0 pd 1I:1:2 modify led=on duration=0",
         "\nError: Invalid parameters.\n       Available options are:\n          1 - 86400 seconds\n\n\n"},
        {"ctrl slot=0 pd 1I:1:2 modify led=on duration=86401",
         "\nError: Invalid parameters.\n       Available options are:\n          1 - 86400 seconds\n\n\n"},
        {"ctrl slot=7 pd all modify led=on",
         "\nError: This operation is not supported with the current configuration. Use the \n"
         "       \"show\" command on devices to show additional details about the\n       configuration.\n\n"},
    };
    ClearLog();
    for (const auto& c : refused) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
    EXPECT_TRUE(Writes("slot0").empty());
    EXPECT_TRUE(Writes("slot7").empty());
    EXPECT_EQ(Begin("ctrl slot=0 pd 1I:1:2 modify led=on duration=?").output,
              "\nAvailable options are:\n   1 - 86400 seconds\n\n");
}

} // namespace
