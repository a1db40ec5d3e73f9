// The cache commands through the executor on two controllers with a cache
// module: setcache flushes and disables the cache (0xC2) or lists its
// options, reenablecache recovers the module (0xC3), nobatterywritecache asks
// once and keeps the accelerated drives as they are, and reenable refuses a
// target that is no logical drive after its question and brings a held one
// back.
#include "app/cli/tests/ConfigCommandFixture.h"
#include "app/startup/LibraryStartup.h"

#include <gtest/gtest.h>

namespace {

using CliTest::Turn;

class CacheCommands : public CliTest::ConfigCommandFixture {
protected:
    void SetUp() override
    {
        ConfigCommandFixture::SetUp();
        StartOn("app/cli/tests/data/cache_commands_machine.json");
        // The module recovery is one of the operations the library offers
        // only to the stand-alone command line; enabled as it enables them.
        VWDCOMMON::EnableDiagnosticOperations();
    }

    std::size_t CacheCommandsTo(std::uint8_t opcode, const std::string& adapter)
    {
        std::size_t count = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(opcode))
            count += record.adapter == adapter ? 1 : 0;
        return count;
    }

    // An attribute of the controller in `slot` as a new process reads it.
    std::string ControllerValueInDump(const std::string& slot, const std::string& name)
    {
        const std::string part = Operations::Test::ControllerInDump(TreeDump(), slot);
        const std::string key = "<Attribute " + name + "=\"";
        const std::size_t at = part.find(key);
        if (at == std::string::npos)
            return "";
        const std::size_t value = at + key.size();
        return part.substr(value, part.find('"', value) - value);
    }
};

TEST_F(CacheCommands, FlushDisableReachesTheControllerAndANewProcess)
{
    sim_->machine().Log().Clear();
    const Turn turn = Begin("ctrl slot=1 setcache action=flushdisable");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(CacheCommandsTo(0xC2, "north"), 1u);
    EXPECT_EQ(ControllerValueInDump("1", "ATTR_NAME_CACHE_DISABLED"), "ATTR_VALUE_CACHE_DISABLED_TRUE");
    EXPECT_EQ(ControllerValueInDump("1", "ATTR_NAME_CACHE_STATUS"), "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED");
}

TEST_F(CacheCommands, SetcacheAnswersItsQueryAndRefusesAnyOtherWord)
{
    const std::string options = "\nAvailable options are:\n   flushenable\n   flushdisable\n\n";
    const struct {
        const char* line;
        std::string output;
        int result;
    } cases[] = {
        {"ctrl slot=1 setcache action=?", options, 0},
        // A word the controller does not offer is refused with the options.
        {"ctrl slot=1 setcache action=flush",
         "\nError: \"action=flush\" is not a valid option for Orrin Array C110-8i in Slot 1\n"
         "Available options are:\n   flushenable\n   flushdisable\n",
         3},
        {"ctrl slot=1 setcache type=ld", "\nError: Invalid parameters.\n\n", 3},
        {"ctrl slot=1 ld 1 setcache action=flushdisable", "\nError: The specified target must be a controller.\n\n", 3},
    };
    sim_->machine().Log().Clear();
    for (const auto& c : cases) {
        const Turn turn = Begin(c.line);
        EXPECT_EQ(turn.output, c.output) << c.line;
        EXPECT_EQ(turn.result, c.result) << c.line;
    }
    EXPECT_EQ(CacheCommandsTo(0xC2, "north"), 0u);
}

TEST_F(CacheCommands, ReenablecacheRecoversTheModuleAndRefusesLeftovers)
{
    sim_->machine().Log().Clear();
    const Turn turn = Begin("ctrl slot=1 reenablecache");
    EXPECT_EQ(turn.output, "");
    EXPECT_EQ(turn.result, 0);
    EXPECT_EQ(CacheCommandsTo(0xC3, "north"), 1u);

    const Turn leftover = Begin("ctrl slot=1 reenablecache action=flushdisable");
    EXPECT_EQ(leftover.output, "\nCommand Line Entered: \n   controller slot=1 reenablecache action=flushdisable\n\n"
                               "Error: \"action\"  See help for usage.\n\n\nError: Invalid parameters.\n\n");
    EXPECT_EQ(leftover.result, 3);
    EXPECT_EQ(Begin("ctrl slot=1 ld 1 reenablecache").output,
              "\nError: The specified target must be a controller.\n\n");
    EXPECT_EQ(CacheCommandsTo(0xC3, "north"), 1u);
}

TEST_F(CacheCommands, NoBatteryWriteCacheAsksOnceAndKeepsTheAcceleratedDrives)
{
    const Turn asked = Begin("ctrl all modify nobatterywritecache=enable");
    EXPECT_EQ(asked.prompt, "Warning: Enabling write caching on a cache module without a fully charged\n"
                            "         battery/capacitor could cause data loss in the event of power failure.\n"
                            "         Use of this feature is not recommended unless proper precautions are\n"
                            "         followed to maintain power to the controller. Continue (y/n)?");
    const Turn enabled = Continue("y");
    EXPECT_EQ(enabled.prompt, "");
    EXPECT_EQ(enabled.output, "");
    EXPECT_EQ(enabled.result, 0);

    for (const char* slot : {"1", "2"}) {
        EXPECT_EQ(ControllerValueInDump(slot, "ATTR_NAME_NO_BATTERY_WRITE_CACHE"),
                  "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED")
            << slot;
    }
    const std::string dump = TreeDump();
    const struct {
        const char* label;
        const char* accelerator;
    } drives[] = {{"Alpha", "ENABLED"}, {"Beta", "DISABLED"}, {"Gamma", "ENABLED"}, {"Delta", "ENABLED"}};
    for (const auto& drive : drives) {
        EXPECT_EQ(Operations::Test::DumpedDeviceAttribute(
                      dump, std::string("ATTR_NAME_LOGICAL_DRIVE_NAME=\"") + drive.label + "\"",
                      "ATTR_NAME_ARRAY_ACCELERATOR"),
                  std::string("ATTR_VALUE_ARRAY_ACCELERATOR_") + drive.accelerator)
            << drive.label;
    }

    // Switching it off asks nothing.
    const Turn disabled = Begin("ctrl slot=1 modify nobatterywritecache=disable");
    EXPECT_EQ(disabled.prompt, "");
    EXPECT_EQ(disabled.output, "");
}

TEST_F(CacheCommands, NoBatteryWriteCacheQueriesPerControllerAndAWrongWordOnce)
{
    const std::string options = "\nAvailable options are:\n   disable (current value) (default value)\n   enable\n\n";
    const std::string expecting = "\nError: Expecting \"nobatterywritecache=enable|disable|?\"\n\n";
    // Each list under the name of its controller.
    EXPECT_EQ(Begin("ctrl all modify nobatterywritecache=?").output,
              "Orrin Array C110-8i in Slot 1:\n" + options + "Orrin Array C110-8i in Slot 2:\n" + options);
    // A wrong word is the same mistake for both: said once.
    const Turn wrong = Begin("ctrl all modify nobatterywritecache=maybe");
    EXPECT_EQ(wrong.output, expecting);
    EXPECT_EQ(wrong.result, 3);
    EXPECT_EQ(Begin("ctrl slot=1 ld 1 modify nobatterywritecache=disable").output,
              "\nError: The specified target must be a controller.\n\n");
}

TEST_F(CacheCommands, ReenableAsksThenRefusesWhatIsNoFailedLogicalDrive)
{
    const Turn asked = Begin("ctrl slot=1 modify reenable");
    EXPECT_EQ(asked.prompt, "Warning: Any previously existing data on the logical drive may not be valid or \n"
                            "         recoverable. Continue? (y/n) ");
    const Turn refused = Continue("y");
    EXPECT_EQ(refused.output, "\nError: The specified target must be a logicaldrive.\n\n");
    EXPECT_EQ(refused.result, 3);

    // A drive held after a failed expansion is brought back (0x52).
    sim_->machine().Log().Clear();
    Begin("ctrl slot=2 ld 2 modify reenable");
    const Turn reenabled = Continue("y");
    EXPECT_EQ(reenabled.output, "");
    EXPECT_EQ(reenabled.result, 0);
    EXPECT_EQ(CacheCommandsTo(0x52, "south"), 1u);

    // A logical drive that has not failed offers nothing to re-enable.
    const Turn healthy = Begin("ctrl slot=1 ld 1 modify reenable forced");
    EXPECT_EQ(healthy.prompt, "");
    EXPECT_EQ(healthy.output, "\nError: This operation is not supported with the current configuration. Use the \n"
                              "       \"show\" command on devices to show additional details about the\n"
                              "       configuration.\n       Reason: Logical drive not disabled\n\n");
}

} // namespace
