// The modify parameters that tune a controller: rebuild priority, the
// firmware switches, spare activation, MNP delay, POST prompt timeout, SEP
// zoning and surface scan, through the executor on modify_controller_machine.
#include "app/cli/tests/ModifyControllerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace {

using CliTest::Turn;
using testing::HasSubstr;

// Runs modify command lines against simulated controllers and checks each at up to three points:
// the text shown to the user, the result code, and what the controller ended up with. Begin starts
// a command and returns a Turn with its output, prompt and result; Continue answers a question
// that Begin left open. Accepted changes are read back through ControllerValue or the saved state.
// For refusals the log is cleared first, so that an empty Writes list shows that nothing was sent.
// The slots differ in what they support, which is why one parameter can pass on one and fail on
// another.
class ModifyControllerParameters : public CliTest::ModifyControllerFixture {};

// Matched with HasSubstr, so the text printed around this sentence is left open.
const char kParamsUnsupported[] = "Error: This operation is not supported with the current configuration.";

TEST_F(ModifyControllerParameters, RebuildPriorityTakesTheRapidFormOnlyWhereTheControllerHasIt)
{
    // Both words are accepted without a message, so the output cannot show what was stored. The
    // attributes read back below do: high becomes RAPID_HIGH on slot 0, while mediumhigh becomes
    // plain MEDIUM on slot 1.
    EXPECT_EQ(Begin("ctrl slot=0 modify rebuildpriority=high").output, "");
    EXPECT_EQ(Begin("ctrl slot=1 modify rebuildpriority=mediumhigh").output, "");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_REBUILD_PRIORITY"), "ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH");
    EXPECT_EQ(ControllerValue("1", "ATTR_NAME_REBUILD_PRIORITY"), "ATTR_VALUE_REBUILD_PRIORITY_MEDIUM");
}

TEST_F(ModifyControllerParameters, FirmwareSwitchesTakeExactWordsAndNeedEverySupport)
{
    // The command line lower-cases what it reads, so the group is handed the
    // upper-case word directly.
    const Turn upper =
        RunGroup("ctrl slot=0", {{"waitforcacheroom", "TRUE"}}, &VWDCML_PRIVATE::StorageCLI::ModifyControllerSwitches);
    // The comparison is case-sensitive: TRUE is refused here, though true in lower case is
    // accepted below. The value must still be FALSE afterwards, or the later change to TRUE would
    // prove nothing.
    EXPECT_EQ(upper.output, "\nError: Expecting \"waitforcacheroom=enable|disable|?\"\n\n");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_WAIT_FOR_CACHE_ROOM"), "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE");

    EXPECT_EQ(Begin("ctrl slot=0 modify waitforcacheroom=true").output, "");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_WAIT_FOR_CACHE_ROOM"), "ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE");

    // Slot 1 buffers RAID 1 writes but does not let them be switched.
    ClearLog();
    const Turn fixed = Begin("ctrl slot=1 modify raid1writebuffering=enable");
    EXPECT_THAT(fixed.output, HasSubstr(kParamsUnsupported));
    // Result 3 together with an empty write list means that the command was refused before
    // anything reached slot 1.
    EXPECT_EQ(fixed.result, 3);
    EXPECT_TRUE(Writes("slot1").empty());
}

TEST_F(ModifyControllerParameters, SpareActivationModeNeedsLogicalDrivesBeforeItAsks)
{
    // Slot 2 has no logical drives. That check has to come before the question, so the prompt
    // stays empty and the user is not asked to confirm something that cannot be done.
    const Turn empty = Begin("ctrl slot=2 modify spareactivationmode=predictive");
    EXPECT_EQ(empty.output, "\nError: The specified device does not have any logical drives.\n\n");
    EXPECT_EQ(empty.prompt, "");

    // The query marks failure as the current mode, so the predictive request below is a real
    // change and leads to the question.
    EXPECT_EQ(Begin("ctrl slot=0 modify spareactivationmode=?").output,
              "\nAvailable options are:\n   failure (current value) (default value)\n   predictive\n\n");

    ClearLog();
    const Turn asked = Begin("ctrl slot=0 modify spareactivationmode=predictive");
    EXPECT_THAT(asked.prompt, HasSubstr("Enabling Predictive Spare Activation Mode on an array that contains"));
    // Declining is silent: no error is printed, and the write list checked next stays empty.
    EXPECT_EQ(Continue("n").output, "");
    EXPECT_TRUE(Writes("slot0").empty());
}

TEST_F(ModifyControllerParameters, NumbersOutsideTheirRangeAreRefusedAndNothingIsSent)
{
    // One message per parameter, shared by the rows of the table that break the same range.
    const std::string mnp = "\nError: Expecting \"mnpdelay=#\" where # is between 0 and 1440 minutes\n\n";
    const std::string prompt = "\nError: Expecting \"postprompttimeout=0|1..255|?\"\n\n";
    const std::string delay = "\nError: Expecting \"surfacescandelay=0|1..30|?\"\n\n";
    const std::string count = "\nError: Expecting \"parallelsurfacescancount=1..2|?\"\n\n";
    // The rows sit just outside a range or break the rule that ties mode and delay together. 00 is
    // refused although 0 is accepted elsewhere, so the spelling counts as well as the value. The
    // row with delay 31 also names the idle mode, which requires a delay, so that only the range
    // is at fault there.
    const struct {
        const char* parameter;
        std::string output;
    } cases[] = {
        {"mnpdelay=00", mnp},
        {"mnpdelay=1441", mnp},
        // 2^32 + 1 would read as 1 in 32 bits.
        {"mnpdelay=4294967297", mnp},
        {"postprompttimeout=256", prompt},
        {"postprompttimeout=5s", prompt},
        {"postprompttimeout=4294967297", prompt},
        {"surfacescanmode=idle surfacescandelay=31", delay},
        {"surfacescandelay=4294967297", delay},
        {"parallelsurfacescancount=3", count},
        // 258 would read as 2 in the controller's byte.
        {"parallelsurfacescancount=258", count},
        {"surfacescanmode=idle", "\nError: When setting the surface scan mode to idle, a surface scan delay must\n"
                                 "       also be specified.\n\n"},
        {"surfacescanmode=high surfacescandelay=2",
         "\nError: When setting the surface scan mode to disable or high, a surface scan\n"
         "       delay cannot be specified.\n\n"},
    };
    // Cleared once before the loop and checked once after it, so a write caused by any row makes
    // the final check fail.
    ClearLog();
    for (const auto& c : cases) {
        const Turn turn = Begin(std::string("ctrl slot=0 modify ") + c.parameter);
        // The parameter is added to the failure text because the loop would otherwise not tell
        // which row went wrong.
        EXPECT_EQ(turn.output, c.output) << c.parameter;
        EXPECT_EQ(turn.result, 3) << c.parameter;
    }
    EXPECT_TRUE(Writes("slot0").empty());
}

TEST_F(ModifyControllerParameters, AcceptedNumbersReachTheController)
{
    EXPECT_EQ(Begin("ctrl slot=0 modify mnpdelay=?").output, "Available options are:\n   Range: 0-1440\n\n");
    // Drops whatever the query logged. The comparison below is with a whole vector, so it demands
    // exactly one write for mnpdelay=0, the lowest accepted value.
    ClearLog();
    EXPECT_EQ(Begin("ctrl slot=0 modify mnpdelay=0").output, "");
    EXPECT_EQ(Writes("slot0"), std::vector<std::string>{"62"});

    // 255 is the top of the range; 256 is refused in the table above.
    EXPECT_EQ(Begin("ctrl slot=0 modify postprompttimeout=255").output, "");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_POST_PROMPT_TIMEOUT"), "255");
}

TEST_F(ModifyControllerParameters, SurfaceScanModeAndDelayGoTogether)
{
    // The high mode is given without a delay, since the two together are refused. The delay then
    // reads back as 1.
    EXPECT_EQ(Begin("ctrl slot=0 modify surfacescanmode=high").output, "");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE"),
              "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), "1");

    EXPECT_EQ(Begin("ctrl slot=0 modify surfacescanmode=idle surfacescandelay=3").output, "");
    // The extended delay holds ten times the number typed: 3 on the command line reads back as 30.
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), "30");

    EXPECT_EQ(Begin("ctrl slot=0 modify parallelsurfacescancount=2").output, "");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT"), "2");
    EXPECT_EQ(Begin("ctrl slot=0 modify parallelsurfacescancount=?").output, "\nAvailable options are:\n   [1..2]\n\n");
}

TEST_F(ModifyControllerParameters, ARefusedSurfaceScanLeavesNoArgumentForTheNextCommand)
{
    // The mode is added before the count is refused; the shared operation
    // must not carry it into the next change of the same controller.
    EXPECT_EQ(Begin("ctrl slot=0 modify surfacescanmode=high parallelsurfacescancount=3").result, 3);
    EXPECT_EQ(Begin("ctrl slot=0 modify postprompttimeout=10").output, "");
    // The second command has to work and change its own value only. Had the refused high mode
    // stayed in the shared operation, the aggressive attribute below would read TRUE.
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_POST_PROMPT_TIMEOUT"), "10");
    EXPECT_EQ(ControllerValue("0", "ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE"),
              "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE");
}

TEST_F(ModifyControllerParameters, SepZoningIsKeptByTheEnclosureProcessor)
{
    const std::regex zoningOn("\"zoning\":\\s*true");
    // Checked before the command as well, because the pattern matches zoning anywhere in the saved
    // text; a match that was already there would make the later check meaningless.
    EXPECT_FALSE(std::regex_search(SavedState(), zoningOn));
    EXPECT_EQ(Begin("ctrl slot=0 sep all modify sepzoning=on").output, "");
    EXPECT_TRUE(std::regex_search(SavedState(), zoningOn));
}

} // namespace
