// The modify command's frame through the executor: the usage error, the
// question a disabled configuration asks first, the routing by the first
// parameter, leftovers, and the shared single-attribute change on one and
// on several controllers.
#include "app/cli/config/ModifyRoutingTable.h"
#include "app/cli/config/ModifyTail.h"
#include "app/cli/engine/StorageCLI.h"
#include "app/cli/tests/ConfigCommandFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CliTest::Turn;
using VWDCML_PRIVATE::ModifyGroup;
using VWDCML_PRIVATE::StorageCLI;

// One expected row of the routing table: the names that share a group, and the StorageCLI member
// function they lead to. The test compares four name slots, so a fifth name in a case would go
// unchecked.
struct FrameRouteCase {
    std::vector<const char*> names;
    ModifyGroup group;
};

// Pins the routing table twice over: row by row against a written-out copy, then through
// FindModifyGroup for each name. A route that is added, dropped or moved therefore has to be
// changed here as well.
TEST(ModifyRoutes, SixtyOneRowsInTheirOrder)
{
    // The position in this list matters, because row N is compared with kModifyRoutes[N]. Names in
    // one row are different first parameters for one group, such as "failpd" and "disablepd". The
    // reverse also occurs: ModifyTail stands in several rows, each with its own name.
    const FrameRouteCase expected[] = {
        {{"drives", "drivetype"}, &StorageCLI::ModifyDriveList},
        {{"rebuildpriority"}, &StorageCLI::ModifyControllerParameters},
        {{"elevatorsort"}, &StorageCLI::ModifyTail},
        {{"degradedperformanceoptimization"}, &StorageCLI::ModifyTail},
        {{"inconsistencyrepairpolicy"}, &StorageCLI::ModifyTail},
        {{"waitforcacheroom"}, &StorageCLI::ModifyControllerSwitches},
        {{"surfaceanalysiseventnotify"}, &StorageCLI::ModifyControllerSwitches},
        {{"raid1writebuffering"}, &StorageCLI::ModifyControllerSwitches},
        {{"spareactivationmode"}, &StorageCLI::ModifyControllerParameters},
        {{"mnpdelay"}, &StorageCLI::ModifyControllerParameters},
        {{"queuedepth"}, &StorageCLI::ModifyTail},
        {{"postprompttimeout"}, &StorageCLI::ModifyControllerParameters},
        {{"configurationmode"}, &StorageCLI::ModifyTail},
        {{"sepzoning"}, &StorageCLI::ModifySepZoning},
        {{"expandpriority"}, &StorageCLI::ModifyTail},
        {{"rightphys"}, &StorageCLI::ModifyTail},
        {{"replacemissingspares"}, &StorageCLI::ModifyTail},
        {{"parallelsurfacescancount", "surfacescandelay", "surfacescanmode"}, &StorageCLI::ModifySurfaceScan},
        {{"failpd", "disablepd"}, &StorageCLI::ModifyFailDrive},
        {{"cacheratio"}, &StorageCLI::ModifyCacheRatio},
        {{"spares"}, &StorageCLI::ModifySpares},
        {{"led"}, &StorageCLI::ModifyLed},
        {{"logicaldrivelabel"}, &StorageCLI::ModifyLogicalDriveLabel},
        {{"drivewritecache"}, &StorageCLI::ModifyDriveWriteCache},
        {{"number"}, &StorageCLI::ModifyLogicalDriveNumber},
        {{"raid", "numberparitygroups", "stripesize", "stripsize"}, &StorageCLI::ModifyRaidLevel},
        {{"size"}, &StorageCLI::ModifyLogicalDriveSize},
        {{"arrayaccelerator", "caching"}, &StorageCLI::ModifyCaching},
        {{"stoperase"}, &StorageCLI::ModifyStopErase},
        {{"enableeraseddrive"}, &StorageCLI::ModifyEnableErasedDrive},
        {{"erase"}, &StorageCLI::ModifyErase},
        {{"reenable"}, &StorageCLI::ModifyReenable},
        {{"nobatterywritecache"}, &StorageCLI::ModifyNoBatteryWriteCache},
        {{"bootcontroller"}, &StorageCLI::ModifyBootController},
        {{"bootvolume"}, &StorageCLI::ModifyBootVolume},
        {{"readcache"}, &StorageCLI::ModifyReadCache},
        {{"newarray"}, &StorageCLI::ModifyNewArray},
        {{"pdrescan"}, &StorageCLI::ModifyDriveRescan},
        {{"ldrefresh"}, &StorageCLI::ModifyLogicalDriveRefresh},
        {{"consolidatespace"}, &StorageCLI::ModifyConsolidateSpace},
        {{"writepolicy", "maxlureadcmds", "maxluwritecmds"}, &StorageCLI::ModifyCacheLunParameters},
        {{"ssdorrinpath"}, &StorageCLI::ModifyTail},
        {{"encryption"}, &StorageCLI::ModifyEncryption},
        {{"instantsecureerase"}, &StorageCLI::ModifyInstantSecureErase},
        {{"unlockvolumes"}, &StorageCLI::ModifyUnlockVolumes},
        {{"ctrlpasswdstate"}, &StorageCLI::ModifyControllerPasswordState},
        {{"fwlock"}, &StorageCLI::ModifyFirmwareLock},
        {{"sparetype"}, &StorageCLI::ModifySpareType},
        {{"lockup"}, &StorageCLI::ModifyLockup},
        {{"hbamode"}, &StorageCLI::ModifyHbaMode},
        {{"raidmode"}, &StorageCLI::ModifyRaidMode},
        {{"portmode"}, &StorageCLI::ModifyPortMode},
        {{"powermode"}, &StorageCLI::ModifyPowerMode},
        {{"clearconfigdata"}, &StorageCLI::ModifyClearConfigData},
        {{"latency"}, &StorageCLI::ModifyTail},
        {{"volatileencryptionkeys"}, &StorageCLI::ModifyVolatileEncryptionKeys},
        {{"volatileencryptionkeyaction"}, &StorageCLI::ModifyVolatileKeyAction},
        {{"keymanagerauthentication"}, &StorageCLI::ModifyKeyManagerAuthentication},
        {{"readpdctrlinfo"}, &StorageCLI::ModifyReadPdCtrlInfo},
        {{"rebuildmode"}, &StorageCLI::ModifyRebuildMode},
        {{"startrebuild"}, &StorageCLI::ModifyStartRebuild},
    };
    // This has to be an ASSERT: the loop below indexes kModifyRoutes by the size of the expected
    // list and would read past the end of a shorter table.
    ASSERT_EQ(VWDCML_PRIVATE::kModifyRouteCount, std::size(expected));
    for (std::size_t row = 0; row < std::size(expected); ++row) {
        const VWDCML_PRIVATE::ModifyRoute& route = VWDCML_PRIVATE::kModifyRoutes[row];
        EXPECT_TRUE(route.group == expected[row].group) << "row " << row + 1;
        // All four slots are compared, not just the used ones. For the surface scan row, slots 0
        // to 2 hold names and slot 3 must be null; EXPECT_STREQ takes two null pointers as equal
        // and a null against a string as different.
        for (std::size_t at = 0; at < 4; ++at) {
            const char* name = at < expected[row].names.size() ? expected[row].names[at] : nullptr;
            EXPECT_STREQ(route.names[at], name) << "row " << row + 1;
            if (name != nullptr) {
                // The lookup is tried with every name of the row, so a search that looked at the
                // first slot only would fail on "drivetype" or "stripsize".
                EXPECT_TRUE(VWDCML_PRIVATE::FindModifyGroup(name) == expected[row].group) << name;
            }
        }
    }
    // Names compare exactly; "forced" is no route of its own.
    EXPECT_EQ(VWDCML_PRIVATE::FindModifyGroup("forced"), nullptr);
    EXPECT_EQ(VWDCML_PRIVATE::FindModifyGroup("Elevatorsort"), nullptr);
    EXPECT_EQ(VWDCML_PRIVATE::FindModifyGroup(""), nullptr);
}

// Checks the table behind ModifyTail: for each parameter, the target type it needs, the message
// for a wrong target, the operation and the attribute. Rows are found by parameter name, so unlike
// the routes their order is free.
TEST(ModifyRoutes, TenSingleAttributeRows)
{
    // The strings shared by the controller rows. Those rows differ in the operation they need:
    // five use the advanced one and three the basic one. The SEP and array rows spell out their
    // own type, message and operation.
    const char controller[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
    const char notController[] = "The specified target must be a controller.";
    const char advanced[] = "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS";
    const char basic[] = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";
    const VWDCML_PRIVATE::ModifyTailRow expected[] = {
        {"elevatorsort", controller, notController, advanced, "ATTR_NAME_ELEVATOR_SORT"},
        {"degradedperformanceoptimization", controller, notController, advanced,
         "ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION"},
        {"inconsistencyrepairpolicy", controller, notController, advanced, "ATTR_NAME_INCONSISTENCY_REPAIR_POLICY"},
        {"queuedepth", controller, notController, advanced, "ATTR_NAME_QUEUE_DEPTH"},
        {"latency", controller, notController, advanced, "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING"},
        {"expandpriority", controller, notController, basic, "ATTR_NAME_EXPAND_PRIORITY"},
        {"rightphys", controller, notController, basic, "ATTR_NAME_RIGHT_PHYS_ENABLED"},
        {"replacemissingspares", controller, notController, basic, "ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT"},
        {"configurationmode", "ATTR_VALUE_TYPE_SEP", "The specified target must be a SEP.",
         "OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE", "ATTR_NAME_CONFIGURATION_MODE"},
        {"ssdorrinpath", "ATTR_VALUE_TYPE_ARRAY", "The specified target must be an array.",
         "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION", "ATTR_NAME_ACCELERATION_MODE"},
    };
    // Equal counts, together with each distinct expected parameter being found below, also rule
    // out an extra row that this list does not know.
    ASSERT_EQ(VWDCML_PRIVATE::kModifyTailRowCount, std::size(expected));
    for (const auto& want : expected) {
        // The parameter is a C string, so one side is turned into a std::string; comparing the two
        // pointers would compare addresses instead of text.
        const auto* found = std::find_if(VWDCML_PRIVATE::kModifyTailRows,
                                         VWDCML_PRIVATE::kModifyTailRows + VWDCML_PRIVATE::kModifyTailRowCount,
                                         [&](const auto& row) { return std::string(row.parameter) == want.parameter; });
        // Stops the test when the search reached the end of the table, since the lines below
        // dereference the result.
        ASSERT_NE(found, VWDCML_PRIVATE::kModifyTailRows + VWDCML_PRIVATE::kModifyTailRowCount) << want.parameter;
        EXPECT_STREQ(found->targetType, want.targetType) << want.parameter;
        EXPECT_STREQ(found->wrongTargetMessage, want.wrongTargetMessage) << want.parameter;
        EXPECT_STREQ(found->operation, want.operation) << want.parameter;
        EXPECT_STREQ(found->attribute, want.attribute) << want.parameter;
        // Ties the two tables together: a parameter with a row here must also be routed to
        // ModifyTail, or a command starting with it would go to another group or to none.
        EXPECT_TRUE(VWDCML_PRIVATE::FindModifyGroup(want.parameter) == &StorageCLI::ModifyTail) << want.parameter;
    }
}

// What resolving a target that includes the disabled controller prints.
const char kFrameDisabledReason[] =
    "\n\nController: Orrin Array C110-8i in slot 3 has an unsupported configuration. You may reconfigure the "
    "controller, but the existing configuration and data will be overwritten and potentially lost.\n";

// Runs each command line on a simulated machine with controllers in slots 1, 2 and 3, the last
// with a disabled configuration. Begin enters a line and returns its output, prompt and result;
// Continue answers the question that line left open.
class ModifyFrame : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/config_machine_pq.json");
    }

    // Controller commands that changed something, per adapter.
    std::size_t WritesTo(const std::string& adapter)
    {
        // Counts over the log as it stands, reads left out. A test that expects zero therefore
        // clears the log just before the command, so that earlier traffic does not count.
        return sim_->machine()
            .Log()
            .Find([&](const Sim::CommandRecord& record) { return record.write && record.adapter == adapter; })
            .size();
    }
};

// Covers the lines that end before any group runs. All of them give result 3, but only a modify
// with nothing after it gets the usage text.
TEST_F(ModifyFrame, UsageAndUnknownFirstParameters)
{
    // A bare "forced" is taken as the switch, which leaves no parameter to route. In the
    // "forced=yes" line the valid elevatorsort behind it does not help, because the first
    // parameter alone picks the group.
    const struct {
        const char* line;
        const char* output;
    } cases[] = {
        {"ctrl slot=1 modify", "\nError: Expecting \"<target> modify [param[=value]]\"\n\n"},
        {"ctrl slot=1 modify forced", "\nError: Invalid parameters.\n\n"},
        // "forced" with a value is an ordinary parameter, and comes first.
        {"ctrl slot=1 modify forced=yes elevatorsort=enable", "\nError: Invalid parameters.\n\n"},
        // A parameter the language knows that routes nowhere.
        {"ctrl slot=1 modify type=ld", "\nError: Invalid parameters.\n\n"},
    };
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, 3) << c.line;
    }
}

// Both parameters are valid first parameters, but one command changes one attribute: elevatorsort
// picks the row and queuedepth is left over.
TEST_F(ModifyFrame, ALeftoverIsEchoedAndNothingIsSent)
{
    sim_->machine().Log().Clear();
    const Turn turn = Begin("ctrl slot=1 modify elevatorsort=enable queuedepth=8");
    // The echo shows the line as parsed, with "ctrl" written out as "controller", while the error
    // names the leftover without its value.
    EXPECT_EQ(turn.output, "\nCommand Line Entered: \n   controller slot=1 modify elevatorsort=enable queuedepth=8\n\n"
                           "Error: \"queuedepth\"  See help for usage.\n\n");
    EXPECT_EQ(turn.result, 3);
    // Zero writes shows that the leftover is found before the change goes out, so elevatorsort is
    // not applied either.
    EXPECT_EQ(WritesTo("p"), 0u);
}

TEST_F(ModifyFrame, ASettingReachesTheControllerAndANewProcessSeesIt)
{
    // The precondition for the last check: had the setting been disabled from the start, finding
    // it disabled after the command would prove nothing.
    ASSERT_EQ(CountInDump("2", "ATTR_NAME_ELEVATOR_SORT=\"ATTR_VALUE_ELEVATOR_SORT_ENABLED\""), 1);
    const Turn turn = Begin("ctrl slot=2 modify elevatorsort=disable");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(CountInDump("2", "ATTR_NAME_ELEVATOR_SORT=\"ATTR_VALUE_ELEVATOR_SORT_DISABLED\""), 1);
}

// With several targets each answer gets a heading with the controller's name and slot. A query on
// a single controller prints the same options without one, as the test of the disabled
// configuration below shows.
TEST_F(ModifyFrame, AQueryIsAnsweredOncePerControllerUnderItsName)
{
    // The disabled controller in slot 3 is among the targets, though not the
    // first: the question is asked for it all the same.
    const Turn asked = Begin("ctrl all modify queuedepth=?");
    // The reason arrives as output and the question as prompt, so the two are checked apart.
    EXPECT_EQ(asked.output, kFrameDisabledReason);
    EXPECT_EQ(asked.prompt, "Warning: Any previously existing data on the logical drive may not be valid or \n"
                            "         recoverable. Continue? (y/n) ");
    const std::string options = "\nAvailable options are:\n   automatic (current value) (default value)\n   32\n   16\n"
                                "   8\n   4\n   2\n\n";
    // One "y" resumes the whole command: the answers for all three controllers follow in this
    // single turn, with no further question for slot 3.
    const Turn turn = Continue("y");
    EXPECT_EQ(turn.output, "Orrin Array C110-8i in Slot 1:\n" + options + "Orrin Array C110-8i in Slot 2:\n" + options +
                               "Orrin Array C110-8i in Slot 3:\n" + options);
    EXPECT_EQ(turn.result, 0);
}

// Walks the table itself, so a new row is covered without a change here. A logical drive suits
// none of the rows, which ask for a controller, a SEP or an array.
TEST_F(ModifyFrame, ATailRowOnALogicalDriveNamesTheTargetItNeeds)
{
    sim_->machine().Log().Clear();
    for (std::size_t row = 0; row < VWDCML_PRIVATE::kModifyTailRowCount; ++row) {
        const VWDCML_PRIVATE::ModifyTailRow& tail = VWDCML_PRIVATE::kModifyTailRows[row];
        // The value "enable" is used for each row, even for queuedepth, whose options are numbers.
        // The expected message is still the one about the target, so the target type has to be
        // checked before the value.
        const Turn turn = Begin(std::string("ctrl slot=1 ld 1 modify ") + tail.parameter + "=enable");
        EXPECT_EQ(turn.output, std::string("\nError: ") + tail.wrongTargetMessage + "\n\n") << tail.parameter;
        EXPECT_EQ(turn.result, 3) << tail.parameter;
    }
    EXPECT_EQ(WritesTo("p"), 0u);
}

TEST_F(ModifyFrame, AFailureOnTheFirstControllerEndsTheCommandAndNamesTheOthersAsUntried)
{
    // The fault is armed for adapter "p" alone. The other controllers would accept the command, so
    // their unchanged state comes from the command stopping and not from a fault of their own.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x63, "p"), Sim::Fault::CommandStatus(4));
    sim_->machine().Log().Clear();
    const Turn turn = Begin("ctrl all modify elevatorsort=disable forced");
    // "forced" drops the question but not the reason, which still comes first. Then follow the
    // error under the name of the controller that failed and one line for each controller that was
    // not reached.
    EXPECT_EQ(turn.output, std::string(kFrameDisabledReason) +
                               "\nError: Orrin Array C110-8i in Slot 1: This command did not complete properly.\n"
                               "       Please check your configuration for possible hardware or configuration\n"
                               "       problems. Use the \"show\" command on devices to show additional details\n"
                               "       about the configuration.\n\n"
                               "\nOrrin Array C110-8i in Slot 2: Not changed. The command ended at the error above.\n"
                               "Orrin Array C110-8i in Slot 3: Not changed. The command ended at the error above.\n");
    EXPECT_EQ(turn.result, 3);
    // Checked from both sides: no write was logged for the second adapter, and the setting in slot
    // 2 still reads as enabled.
    EXPECT_EQ(WritesTo("q"), 0u);
    EXPECT_EQ(CountInDump("2", "ATTR_NAME_ELEVATOR_SORT=\"ATTR_VALUE_ELEVATOR_SORT_ENABLED\""), 1);
}

TEST_F(ModifyFrame, ADisabledConfigurationAsksFirstUnlessForced)
{
    const char question[] = "Warning: Any previously existing data on the logical drive may not be valid or \n"
                            "         recoverable. Continue? (y/n) ";
    // Asked before the parameter is looked at, so for a query too; "n" ends
    // the command without a word.
    const Turn asked = Begin("ctrl slot=3 modify queuedepth=?");
    EXPECT_EQ(asked.output, kFrameDisabledReason);
    EXPECT_EQ(asked.prompt, question);
    const Turn declined = Continue("n");
    EXPECT_EQ(declined.output, "");
    // Declining is not an error: the result is 0, where the refused lines in the other tests give
    // 3.
    EXPECT_EQ(declined.result, 0);

    // The "n" ended the first command, so the line is entered again. The answer to this run is
    // kept as the reference for the forced lines below.
    Begin("ctrl slot=3 modify queuedepth=?");
    const Turn answered = Continue("y");
    EXPECT_EQ(answered.output, "\nAvailable options are:\n   automatic (current value) (default value)\n   32\n   16\n"
                               "   8\n   4\n   2\n\n");

    // "forced" skips the question wherever it stands.
    for (const char* line : {"ctrl slot=3 modify forced queuedepth=?", "ctrl slot=3 modify queuedepth=? forced"}) {
        const Turn forced = Begin(line);
        EXPECT_EQ(forced.prompt, "") << line;
        // Without a question to split the command, the reason and the options arrive together in
        // one turn.
        EXPECT_EQ(forced.output, kFrameDisabledReason + answered.output) << line;
    }
}

} // namespace
