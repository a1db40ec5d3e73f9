// Every controller status dumper on a refused command: one error structure
// of its name, and the next dumper still records its own.
#include "devicemodel/structures/dumpers/CacheConfigStatusDump.h"
#include "devicemodel/structures/dumpers/ControllerParametersDump.h"
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"
#include "devicemodel/structures/dumpers/EraseStateDump.h"
#include "devicemodel/structures/dumpers/ExpansionAbilityDump.h"
#include "devicemodel/structures/dumpers/MaintenanceDumps.h"
#include "devicemodel/structures/dumpers/PowerModeDump.h"
#include "devicemodel/structures/tests/ControllerStatusFixture.h"
#include "devicemodel/sysmod/StringSet.h"

#include <functional>
#include <string_view>

namespace ControllerStatusDumpFailureTesting {

using Dumper = std::function<void(Core::DeviceOperation&, Schema::ArrayController&, Core::SharedAttributeComposite)>;

// Adds nothing to the fixture; it gives this suite a name of its own while keeping the simulated
// machine, the refusals and the tree helpers.
class ControllerStatusDumpFailureTest : public StructuresTest::ControllerStatusFixture {};

TEST_F(ControllerStatusDumpFailureTest, ARefusedCommandLeavesOneErrorStructureAndTheNextDumperRuns)
{
    // The opcode is what gets refused, the structure is the name expected in the tree, and the
    // dumper is the call that should send that opcode.
    struct Case {
        std::uint8_t opcode;
        const char* structure;
        Dumper dumper;
    };
    // The lambdas bring dumpers with different parameter lists to one signature. The controller
    // parameters take the controller twice and the expansion ability also takes a drive list, here
    // just drive 0, the one logical drive the loop creates.
    const Case cases[] = {
        {0xC1, "CACHE_CONFIG_STATUS",
         [](auto& operation, auto& controller, auto root) { DumpCacheConfigStatus(operation, controller, root); }},
        {0x64, "CONTROLLER_PARAMETERS",
         [](auto& operation, auto& controller, auto root) {
             DumpControllerParameters(operation, controller, controller, root);
         }},
        {0xE5, "ERASE_STATE",
         [](auto& operation, auto& controller, auto root) { DumpEraseState(operation, controller, root); }},
        {0x59, "SENSE_EXPANSION_ABILITY",
         [](auto& operation, auto& controller, auto root) {
             DumpSenseExpansionAbility(operation, controller, root, Interface::SysMod::StringSet("0", false));
         }},
        {0x17, "MAINTENANCE_OPERATION",
         [](auto& operation, auto& controller, auto root) { DumpMaintenanceOperation(operation, controller, root); }},
        {0x72, "MNP_STATUS",
         [](auto& operation, auto& controller, auto root) { DumpMNPStatus(operation, controller, root); }},
        {0x66, "SUBSYSTEM_PARAMETERS",
         [](auto& operation, auto& controller, auto root) { DumpSubsystemParameters(operation, controller, root); }},
        {0xEE, "GET_POWER_MODE",
         [](auto& operation, auto& controller, auto root) { DumpGetPowerMode(operation, controller, root); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.structure);
        // The framework has already called SetUp once for the test, but each row needs its own: it
        // resets the command cache and clears the faults, so a refusal the previous row did not
        // use up cannot hit this one.
        SetUp();
        // The reference points into the tree the fixture holds, so it is good until TearDown drops
        // that tree.
        Schema::ArrayController& controller = Controller("small", 32, 128, {0});
        // Arming has to follow SetUp, which clears the faults. The refusal is armed for two sends,
        // which also covers a dumper that sends once to size its buffer and once more to fill it.
        Refuse(c.opcode);
        const Core::SharedAttributeComposite root = NewRoot();
        c.dumper(operation_, controller, root);
        // The next dumper of a visit: the monitoring status, or for that one
        // the maintenance record.
        const bool monitoring = c.opcode == 0x72;
        if (monitoring)
            DumpMaintenanceOperation(operation_, controller, root);
        else
            DumpMNPStatus(operation_, controller, root);
        const std::string tree = CoreTest::PrintTree(root);
        // Everything before the first wCommandStatus error must be exactly the root and one
        // structure line that ends after its name. If no such error exists, find gives npos,
        // substr keeps the whole tree and the comparison fails.
        EXPECT_EQ(tree.substr(0, tree.find("\n    ERROR NAME=\"wCommandStatus\"")),
                  std::string("DIAGNOSTIC_DATA\n  STRUCTURE NAME=\"") + c.structure + "\"");
        const std::string next = monitoring ? "MAINTENANCE_OPERATION" : "MNP_STATUS";
        // A dump that succeeded has a SIZE after the name, which the refused structure lacks, so
        // this match proves the second dumper got its answer.
        EXPECT_NE(tree.find("\n  STRUCTURE NAME=\"" + next + "\" SIZE=u64:512\n"), std::string::npos);
        // The search starts at the second structure, so the first one's errors do not count. It
        // would also pass if that structure were absent, which is why the check above is needed.
        EXPECT_EQ(tree.find("ERROR", tree.find("STRUCTURE NAME=\"" + next)), std::string::npos);
        TearDown();
    }
}

TEST(ControllerStatusTables, CountsAndSampleRows)
{
    EXPECT_EQ(CacheFlagRows().size(), 20u);
    // Row 18 describes bit 19 and row 19 bit 30, so a row's index must not be taken for its bit
    // number.
    EXPECT_EQ(CacheFlagRows()[18].bit, 19);
    EXPECT_STREQ(CacheFlagRows()[18].setValue, "ATTR_VALUE_CACHE_FLAG_INCOMPATIBLE_CACHE_MODULE");
    EXPECT_STREQ(CacheFlagRows()[18].setStatus, "ATTR_VALUE_STATUS_CRITICAL");
    EXPECT_EQ(CacheFlagRows()[19].bit, 30);
    EXPECT_EQ(CacheFlagRows()[0].setStatus, nullptr);

    // Seventeen codes from 0 to 33 leave gaps, so a code has to be looked up in the list and
    // cannot be tested as a range.
    EXPECT_EQ(CriticalCacheDisableCodes().size(), 17u);
    EXPECT_EQ(CriticalCacheDisableCodes().front(), 0);
    EXPECT_EQ(CriticalCacheDisableCodes().back(), 33);

    // ASSERT ends the test here if the count is wrong, before the fixed indexes below could run
    // past the end of a shorter table.
    ASSERT_EQ(ControllerParameterBitRows().size(), 9u);
    EXPECT_STREQ(ControllerParameterBitRows()[2].member, "bAutomaticDriveSlamming");
    EXPECT_STREQ(ControllerParameterBitRows()[2].bit.setStatus, "ATTR_VALUE_STATUS_WARNING");
    // Bits 2 and 3 of the drive flags: set means skipping is disabled.
    EXPECT_STREQ(ControllerParameterBitRows()[5].bit.setValue,
                 "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED");
    // A null pointer marks a row without a text for the clear bit, so users of the table must
    // check before printing it.
    EXPECT_EQ(ControllerParameterBitRows()[8].bit.clearValue, nullptr);

    ASSERT_EQ(ExpansionSupportFlagRows().size(), 5u);
    EXPECT_STREQ(ExpansionSupportFlagRows()[3].clearStatus, "ATTR_VALUE_STATUS_INFORMATIONAL");
    EXPECT_EQ(ExpansionSupportFlagRows()[4].clearStatus, nullptr);

    ASSERT_EQ(MaintenanceFlagRows().size(), 3u);
    EXPECT_STREQ(MaintenanceFlagRows()[2].setValue, "ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_B_RUNNING");

    // One table serves two members: row 0 belongs to dwPowerModeOperational and row 5 to
    // dwPowerModeConfigured. A row therefore has to name its member as well as its bit.
    ASSERT_EQ(PowerModeBitRows().size(), 6u);
    EXPECT_STREQ(PowerModeBitRows()[0].member, "dwPowerModeOperational");
    EXPECT_STREQ(PowerModeBitRows()[0].bit.attribute, "Pending Power Mode");
    EXPECT_STREQ(PowerModeBitRows()[5].member, "dwPowerModeConfigured");
    EXPECT_STREQ(PowerModeBitRows()[5].bit.attribute, "Current Power Mode");
}

} // namespace ControllerStatusDumpFailureTesting
