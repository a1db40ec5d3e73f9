// The cache's maintenance on simulated controllers: an SSD array switched
// to the accelerated I/O path and back, flushing and disabling the cache,
// recovering a failed module, and the SSD caching counters.
#include "devicemodel/operations/maintenance/ReadSSDCacheStats.h"
#include "devicemodel/operations/maintenance/WriteManageLogicalDriveAcceleration.h"
#include "devicemodel/operations/maintenance/WriteRecoverCacheModule.h"
#include "devicemodel/operations/settings/WriteFlushDisableCache.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;

// Runs the cache operations on simulated controllers and checks each from several sides: the
// returned status, the commands in the log, the simulator's own state and a tree dump made from
// the saved state. The live tree, the simulator and the saved state are separate views, so a
// change made in the simulator is not taken for one in the tree, and the tree is rebuilt before a
// changed mode is read from it. Faults and altered machine descriptions bring about the failing
// cases. Log checks count from the last clearing, so the order of the steps within a test matters.
constexpr const char* kCacheMaintenanceMachine = "data/cache_settings_machine.json";
constexpr const char* kAcceleratedIoPath = "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH";
constexpr const char* kIndependentMode = "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT";

class CacheMaintenance : public ConfigurationMachine {
protected:
    // Opening the machine sends commands of its own. The log is cleared afterwards so that a test
    // sees only what its operations send.
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        OpenMachine(kCacheMaintenanceMachine, state_);
        sim_->machine().Log().Clear();
    }

    // The array is reached as the parent of its first volume and looked up on every call, so after
    // BuildTree it comes from the new tree.
    Core::DevicePtr SsdArray() { return LogicalDrive("1", 0)->GetParent(); }

    // A second process on the same state.
    std::string Restarted() { return TreeDumpOf(kCacheMaintenanceMachine, state_); }

    // GoogleTest creates a new fixture object for each test, so every test gets its own directory
    // and nothing saved by one is found by another.
    std::string state_ = SimTest::FreshStateDirectory();
};

TEST_F(CacheMaintenance, AnSsdArraySwitchesToTheAcceleratedPathAndBack)
{
    // The run below gives no mode and so switches to the other one; it reaches the accelerated
    // path only if the array starts out independent.
    ASSERT_EQ(SsdArray()->GetValueFor("ATTR_NAME_ACCELERATION_MODE"), kIndependentMode);
    // No argument: the mode the array is not in.
    Core::OperationReturn result = Run<WriteManageLogicalDriveAcceleration>(SsdArray());
    ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    // The cache lets go of the volumes first.
    EXPECT_EQ(Commands("bypass"), (Commands_{"c1", "c0w", "50:0", "51w:0", "50:1", "51w:1"}));
    // The array has two volumes, 0 and 1, and volume 2 belongs to another array. The cache map is
    // written for the whole controller, so the other array's setting must come through unchanged.
    EXPECT_TRUE(SimLogicalDrive(0, 0).accelerated);
    EXPECT_FALSE(SimLogicalDrive(0, 1).cacheEnabled);
    EXPECT_TRUE(SimLogicalDrive(0, 2).cacheEnabled) << "the other array keeps its cache";
    EXPECT_NE(Restarted().find(kAcceleratedIoPath), std::string::npos);

    // Back, with the accelerator on: the flags go first.
    BuildTree();
    // This holds only after the rebuild above, and the next run depends on it: it has to start
    // from the accelerated path.
    ASSERT_EQ(SsdArray()->GetValueFor("ATTR_NAME_ACCELERATION_MODE"), kAcceleratedIoPath);
    sim_->machine().Log().Clear();
    result = Run<WriteManageLogicalDriveAcceleration>(
        SsdArray(), {{"ATTR_NAME_ACCELERATION_MODE", kIndependentMode},
                     {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"}});
    ASSERT_TRUE(result.IsSuccess());
    // The mirror image of the way there: both volumes leave the path before the cache map is
    // written. Taken together, the two orders mean that a volume never has its cache and the
    // accelerated path on at once.
    EXPECT_EQ(Commands("bypass"), (Commands_{"50:0", "51w:0", "50:1", "51w:1", "c1", "c0w"}));
    EXPECT_FALSE(SimLogicalDrive(0, 0).accelerated);
    EXPECT_TRUE(SimLogicalDrive(0, 0).cacheEnabled);
    EXPECT_TRUE(SimLogicalDrive(0, 1).cacheEnabled);
    EXPECT_EQ(Restarted().find(kAcceleratedIoPath), std::string::npos);

    // The mode in force on the independent side sends only the cache map.
    BuildTree();
    sim_->machine().Log().Clear();
    ASSERT_TRUE(
        Run<WriteManageLogicalDriveAcceleration>(SsdArray(), {{"ATTR_NAME_ACCELERATION_MODE", kIndependentMode}})
            .IsSuccess());
    // No 50 or 51 is sent, since the volumes already have this mode. Leaving out the accelerator
    // argument is not neutral, though: the cache that volume 0 had after the previous step is off
    // afterwards.
    EXPECT_EQ(Commands("bypass"), (Commands_{"c1", "c0w"}));
    EXPECT_FALSE(SimLogicalDrive(0, 0).cacheEnabled);
}

TEST_F(CacheMaintenance, AFailedVolumeWriteLeavesTheModeAsItWas)
{
    // The fault applies to the 51 writes alone, so reading the volumes and writing the cache map
    // still work.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51, "bypass"), Sim::Fault::CommandStatus(4).After(1));
    const Core::OperationReturn result =
        Run<WriteManageLogicalDriveAcceleration>(SsdArray(), {{"ATTR_NAME_ACCELERATION_MODE", kAcceleratedIoPath}});
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(sim_->machine().Log().Bmic(0x51).size(), 2u) << "every volume is tried";
    // The mode is one value for the array although it is written volume by volume. A round that
    // failed on the way must still read as the old mode, in the live tree as well as after a
    // restart.
    EXPECT_EQ(SsdArray()->GetValueFor("ATTR_NAME_ACCELERATION_MODE"), kIndependentMode);
    EXPECT_NE(Restarted().find(kIndependentMode), std::string::npos);
    EXPECT_EQ(Restarted().find(kAcceleratedIoPath), std::string::npos);
}

TEST_F(CacheMaintenance, ArgumentsThatNameNothingSendNothing)
{
    // The operation is a template argument of Run and cannot be stored in a table, so the flush
    // flag selects it for each case.
    const struct {
        Core::DevicePtr device;
        bool flush;
        std::vector<std::pair<std::string, std::string>> arguments;
        const char* status;
        const char* named;
    } cases[] = {
        {Controller("1"), true, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_CACHE_FLAG"},
        {SsdArray(),
         false,
         {{"ATTR_NAME_ACCELERATION_MODE", "sideways"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         "ATTR_NAME_ACCELERATION_MODE"},
    };
    for (const auto& c : cases) {
        const Core::OperationReturn result = c.flush ? Run<WriteFlushDisableCache>(c.device, c.arguments)
                                                     : Run<WriteManageLogicalDriveAcceleration>(c.device, c.arguments);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), c.status);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), c.named);
    }
    // Both cases use the controller in slot 1, so one look at its log covers them.
    EXPECT_TRUE(Commands("bypass").empty());
}

TEST_F(CacheMaintenance, AnArrayWithACachedPrimaryStaysOffThePath)
{
    WriteManageLogicalDriveAccelerationFilter filter;
    const Core::DevicePtr cached = LogicalDrive("7", 0)->GetParent();
    // Everything else would allow it.
    Controller("7")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE"));
    // Interface and bypass support are changed in the tree alone, to make the array look eligible.
    // What remains to refuse it is the cached volume.
    cached->SetAttribute(Core::NamedAttribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"));
    EXPECT_EQ(filter.Apply(cached).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
    const Core::OperationReturn result =
        Run<WriteManageLogicalDriveAcceleration>(cached, {{"ATTR_NAME_ACCELERATION_MODE", kAcceleratedIoPath}});
    EXPECT_FALSE(result.IsSuccess());
    // Running the operation in spite of the filter has to fail before anything is sent to the
    // controller.
    EXPECT_TRUE(Commands("pair").empty());
    // The counterpart: the same filter object accepts the plain SSD array, so the refusal above is
    // not a blanket one.
    EXPECT_TRUE(filter.Apply(SsdArray()).IsAvailable());
    // Hard drives: not for the accelerated path.
    EXPECT_EQ(filter.Apply(LogicalDrive("1", 2)->GetParent()).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_TO_NON_SSD_ARRAYS");
}

TEST_F(CacheMaintenance, FlushingCanLeaveTheCacheDisabled)
{
    ASSERT_TRUE(
        Run<WriteFlushDisableCache>(Controller("1"), {{"ATTR_NAME_CACHE_FLAG", "ATTR_VALUE_CACHE_FLAG_DISABLE"}})
            .IsSuccess());
    const std::vector<Sim::CommandRecord> sent = sim_->machine().Log().Bmic(0xC2);
    // The count is asserted before the first record is read, as indexing an empty vector would be
    // undefined.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].write);
    EXPECT_EQ(sent[0].dataLength, 512u);
    EXPECT_TRUE(sim_->machine().Snapshot().adapters[0].controller->cache.health.module.disabledByHost);
    // The status is the temporary one, in contrast to the permanent one of a failed module, and it
    // is still there after a restart.
    EXPECT_NE(Restarted().find("ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED"), std::string::npos);

    // A text that names neither is refused and leaves it disabled; a flush
    // enables it again.
    EXPECT_EQ(Run<WriteFlushDisableCache>(Controller("1"), {{"ATTR_NAME_CACHE_FLAG", "whatever"}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    // The count is still the 1 from the first run, which shows that the refused text sent nothing.
    EXPECT_EQ(sim_->machine().Log().Bmic(0xC2).size(), 1u);
    EXPECT_TRUE(sim_->machine().Snapshot().adapters[0].controller->cache.health.module.disabledByHost);
    ASSERT_TRUE(Run<WriteFlushDisableCache>(Controller("1"), {{"ATTR_NAME_CACHE_FLAG", "ATTR_VALUE_CACHE_FLAG_FLUSH"}})
                    .IsSuccess());
    EXPECT_FALSE(sim_->machine().Snapshot().adapters[0].controller->cache.health.module.disabledByHost);

    // No board, no flush.
    EXPECT_EQ(FlushDisableCacheFilter().Apply(Controller("4")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT");
}

TEST_F(CacheMaintenance, AFailedModuleRecovers)
{
    // The failed module and the missing capacitor (slot 5) disable for good.
    const auto disabledForGood = [this] {
        const std::string dump = Restarted();
        std::size_t count = 0;
        // Counts the occurrences in a fresh dump. Each search begins one character after the last
        // match, so the loop moves on and ends when nothing more is found.
        for (std::size_t at = dump.find("ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED"); at != std::string::npos;
             at = dump.find("ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED", at + 1))
            ++count;
        return count;
    };
    EXPECT_TRUE(WriteRecoverCacheModuleFilter().Apply(Controller("6")).IsAvailable());
    // One is the failed module in slot 6 and the other the missing capacitor in slot 5. Recovery
    // concerns only the first, so the count has to drop to 1 and not to 0.
    ASSERT_EQ(disabledForGood(), 2u);
    ASSERT_TRUE(Run<WriteRecoverCacheModule>(Controller("6")).IsSuccess());
    const std::vector<Sim::CommandRecord> sent = sim_->machine().Log().Bmic(0xC3);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target32, 0u);
    EXPECT_EQ(disabledForGood(), 1u);

    // Without a board there is no module to recover, whatever the firmware can.
    ASSERT_EQ(Controller("4")->GetValueFor("ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE"),
              "ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE");
    // The firmware attribute was asserted to be true just before, so the missing board is what
    // decides here.
    EXPECT_EQ(WriteRecoverCacheModuleFilter().Apply(Controller("4")).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT");

    // Firmware that cannot recover refuses.
    sim_->machine().Change(
        [](Sim::MachineDescription& m) { m.adapters[5].controller->cache.health.module.recoverable = false; });
    // The flag was changed in the simulator after the tree was built, so the refusal comes from
    // the controller when the command arrives.
    EXPECT_FALSE(Run<WriteRecoverCacheModule>(Controller("6")).IsSuccess());
}

TEST_F(CacheMaintenance, CachingCountersGiveHitRates)
{
    // Discovery has read the counters already; start from known ones.
    sim_->machine().Change([](Sim::MachineDescription& m) {
        // The reference points into the description being changed and is used only inside the
        // callback.
        Sim::CachingCounters& counters = m.adapters[6].controller->FindLogicalDrive(3)->detail.cacheCounters;
        counters.readHits = 75;
        counters.writeHits = 30;
    });
    // The short form: totals are the three misses, no locked counts.
    Core::OperationReturn stats = Run<ReadSSDCacheStats>(LogicalDrive("7", 3));
    ASSERT_TRUE(stats.IsSuccess());
    EXPECT_EQ(stats.GetValueFor("ATTR_NAME_READ_CACHE_HITS"), "75");
    EXPECT_EQ(stats.GetValueFor("ATTR_NAME_READ_CACHE_MISSES_TOTAL"), "25");
    // 75 hits and 25 misses give 75 / (75 + 25), or 75 percent; 30 write hits reach the same rate
    // with 10 misses. The expected text is made by AttributeValue, so the test does not depend on
    // how a number is spelled.
    EXPECT_EQ(stats.GetValueFor("ATTR_NAME_READ_CACHE_HIT_RATE"), Core::AttributeValue(75.0).ToString());
    EXPECT_EQ(stats.GetValueFor("ATTR_NAME_WRITE_CACHE_HIT_RATE"), Core::AttributeValue(75.0).ToString());
    // The attribute is left out and not reported as 0, so a reader can tell "not known" from
    // "none".
    EXPECT_FALSE(stats.HasAttribute("ATTR_NAME_READ_CACHE_MISSES_LOCKED"));

    // The primary reads its caching volume's counters, afresh.
    sim_->machine().Log().Clear();
    stats = Run<ReadSSDCacheStats>(LogicalDrive("7", 0));
    const std::vector<Sim::CommandRecord> sent = sim_->machine().Log().Bmic(0xC1);
    ASSERT_EQ(sent.size(), 1u);
    // 65539 is 0x10003: its low part is 3, the number of the caching volume, although volume 0 was
    // the one asked.
    EXPECT_EQ(sent[0].target32, 65539u);
    // One more than the 75 set above, so the value was read again; a kept one would still say 75.
    EXPECT_EQ(stats.GetValueFor("ATTR_NAME_READ_CACHE_HITS"), "76");

    // The long form takes the totals and the locked counts as they come.
    sim_->machine().Change([](Sim::MachineDescription& m) {
        Sim::CachingCounters& counters = m.adapters[6].controller->FindLogicalDrive(3)->detail.cacheCounters;
        // The valid length selects the long form, the only one in which the locked counts are
        // reported.
        counters.validLength = 112;
        counters.readMissLocked = 5;
    });
    stats = Run<ReadSSDCacheStats>(LogicalDrive("7", 3));
    EXPECT_EQ(stats.GetValueFor("ATTR_NAME_READ_CACHE_MISSES_LOCKED"), "5");
    // The 25 misses from before and the 5 locked ones make 30.
    EXPECT_EQ(stats.GetValueFor("ATTR_NAME_READ_CACHE_MISSES_TOTAL"), "30");
    EXPECT_TRUE(stats.HasAttribute("ATTR_NAME_WRITE_CACHE_MISSES_LOCKED"));

    // A failed sense is a failure, not an empty success.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0xC1, "pair"), Sim::Fault::CommandStatus(4));
    stats = Run<ReadSSDCacheStats>(LogicalDrive("7", 3));
    EXPECT_FALSE(stats.IsSuccess());
    // Without the attribute, nobody can take an older hit count for the result of the failed read.
    EXPECT_FALSE(stats.HasAttribute("ATTR_NAME_READ_CACHE_HITS"));

    // Only the two ends of a pair are offered the statistics.
    EXPECT_EQ(ReadSSDCacheStatsFilter().Apply(LogicalDrive("7", 1)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

} // namespace
} // namespace Operations::Test
