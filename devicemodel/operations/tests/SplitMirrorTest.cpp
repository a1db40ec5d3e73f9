// Splitting mirrored arrays and joining them again, split-mirror backups and
// their fates, and mirroring RAID 0 arrays, on simulated controllers: what
// is sent, what the controllers then report after a restart, and the
// refusals that send nothing.
#include "devicemodel/operations/tests/HostData.h"
#include "devicemodel/operations/tests/SplitMirrorMachine.h"
#include "devicemodel/operations/transform/SplitMirrorSupport.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/operations/transform/WriteCreateSplitMirrorBackup.h"
#include "devicemodel/operations/transform/WriteJoinArray.h"
#include "devicemodel/operations/transform/WriteManageSplitMirrorBackup.h"
#include "devicemodel/operations/transform/WriteMirrorArray.h"
#include "devicemodel/operations/transform/WriteSplitArray.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolumeRebuild.h"

#include <gtest/gtest.h>

#include <functional>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
using Classes_ = std::vector<std::string>;

// Passed to Run() beside the kept drives, as the split's further choice. Asking for the hidden
// form adds a read and a write per new volume; compare the command lists of the first test and of
// the triple mirror, which leaves this choice out.
constexpr const char* kHideBackup = "ATTR_NAME_HIDE_BACKUP_VOLUME";

// The tests share one pattern: find an array by a volume on it, run an operation, compare the
// commands logged under the controller's name, then restart and read the tree and the simulator
// again. Two numberings run side by side. The tree goes by slot text, the simulator by adapter
// index: slots "1", "2" and "3" are adapters 0, 1 and 2, logged as "split", "triple" and "mirror".
// The machine loaded in the held-number test differs: there slot "3" is adapter 0, logged as
// "held".
class SplitMirror : public SplitMirrorMachine {
protected:
    // The size is checked before the reset, since the reset would hide an entry that an operation
    // left behind. The reset then keeps a failing test from passing its leftovers on to the next
    // one in the same process.
    void TearDown() override
    {
        EXPECT_EQ(VirtualArrayRegistrySize(), 0u);
        ResetVirtualArrayRegistryForTests();
        SplitMirrorMachine::TearDown();
    }

    // Reads a field out of the configuration bytes the simulated controller stores, not out of the
    // tree, so it shows what a command really left there. The adapter is the zero-based index, not
    // the slot.
    std::uint64_t StoredField(std::size_t adapter, std::uint16_t number, const char* field)
    {
        const Sim::LogicalDrive ld = SimLogicalDrive(adapter, number);
        return Sim::StructureBlock("LOGICAL_DRIVE_CONFIG", ld.storedConfig).Get(field);
    }

    // Counts data drives as the simulator holds them. A number without a volume gives 0, which
    // several tests use as proof that a volume was not created or was joined away.
    std::size_t DriveCount(std::size_t adapter, std::uint16_t number)
    {
        return SimLogicalDrive(adapter, number).dataDrives.size();
    }
};

// Follows one array through a split and back. Volumes 1 and 2 lie on drives 0 to 3, paired 0/2 and
// 1/3. Keeping 0 and 1 leaves 2 and 3 to the new volumes 3 and 4, and the join puts all four
// drives under one array again.
TEST_F(SplitMirror, SplitKeepsOneDriveOfEachPairAndJoinMergesTheHalvesAgain)
{
    // Set here and once more after the restart below, so that neither half of the test relies on
    // the switch outliving a restart.
    Schema::SetOfflineCapabilityMaskEnabled(true);
    Core::DevicePtr array = ArrayWith("1", 1);
    ASSERT_TRUE(array);
    WriteSplitArray split;
    // Reason() gives "-" for an operation the filter allows, and otherwise the unavailable reason.
    // The same convention holds in the case tables further down.
    EXPECT_EQ(Reason(split.pFilterImpl()->Apply(array)), "-");
    // The controller mirrors the first half of the drives onto the second.
    EXPECT_EQ(Classes(split.GetCapability(array), "1"),
              (Classes_{"ATTR_NAME_UNIQUE_ID: 0* 2", "ATTR_NAME_UNIQUE_ID: 1* 3",
                        "ATTR_NAME_HIDE_BACKUP_VOLUME: ATTR_VALUE_HIDE_BACKUP_VOLUME_FALSE* "
                        "ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE"}));

    // Volume 0 is taken, so the new volumes are 3 and 4; each hidden one is
    // read and written once more.
    EXPECT_EQ(Outcome(Run(array, new WriteSplitArray, {0, 1}, {{kHideBackup, "ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE"}})), "ok");
    // An entry is the opcode in hex and the volume number. For volume 1 the configuration is read
    // (50:1) and the split sent (5e:1); then the new volume 3 is read and written back hidden
    // (50:3, 51:3). Volume 2 follows with 4 in the same way, so one volume is finished before the
    // next begins.
    EXPECT_EQ(ConfigurationCommands("split"),
              (Commands_{"50:1", "5e:1", "50:3", "51:3", "50:2", "5e:2", "50:4", "51:4"}));

    Restart();
    Schema::SetOfflineCapabilityMaskEnabled(true);
    // Three arrays: the untouched one of volume 0, the kept half with volumes 1 and 2, and the
    // split-off half with volumes 3 and 4.
    EXPECT_EQ(ArrayCount("1"), 3u);
    for (int number : {1, 2, 3, 4})
        EXPECT_EQ(VolumeValue("1", number, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_0") << number;
    // Compares the device pointers, not attributes: both new volumes must hang below one and the
    // same array object.
    EXPECT_EQ(ArrayWith("1", 3).get(), ArrayWith("1", 4).get());
    // Read from the rebuilt tree, so the hidden state must have come from the controller and not
    // from what the operation wrote into the old tree.
    EXPECT_EQ(VolumeValue("1", 3, "ATTR_NAME_IS_VOLUME_HIDDEN"), "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE");

    // The halves pair with each other: joining offers the other half.
    array = ArrayWith("1", 1);
    // Both pointers are fetched again after the restart, because the arrays found before it belong
    // to the tree that was replaced.
    const Core::DevicePtr partner = ArrayWith("1", 3);
    ASSERT_TRUE(array && partner);
    WriteJoinArray join;
    EXPECT_EQ(Reason(join.pFilterImpl()->Apply(array)), "-");
    Core::DeviceOperationPtr operation(new WriteJoinArray);
    // The partner array and the volumes to keep are passed under this same argument name. Here the
    // partner is the sole value; the next test adds volume ids to it to turn the choice around.
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                           partner->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_EXPOSE_JOIN_VOLUME",
                           "ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE");
    // The join goes to PerformOperation() directly, so the log is emptied by hand. Otherwise
    // earlier traffic could mix with the commands compared below.
    sim_->machine().Log().Clear();
    const Core::OperationReturn joined = array->PerformOperation(operation);
    EXPECT_TRUE(joined.IsSuccess()) << Outcome(joined);
    // Naming only the partner keeps its volumes, hidden, so each is shown.
    EXPECT_EQ(ConfigurationCommands("split"),
              (Commands_{"50:3", "5e:3", "50:3", "54:3", "50:4", "5e:4", "50:4", "54:4"}));

    Restart();
    // The two halves count as one array again, next to the array of volume 0.
    EXPECT_EQ(ArrayCount("1"), 2u);
    // The partner's numbers 3 and 4 survive, now mirrored over four drives: two of their own and
    // two taken from the half of volumes 1 and 2.
    for (int number : {3, 4}) {
        EXPECT_EQ(VolumeValue("1", number, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_10") << number;
        EXPECT_NE(VolumeValue("1", number, "ATTR_NAME_IS_VOLUME_HIDDEN"), "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE");
        EXPECT_EQ(DriveCount(0, static_cast<std::uint16_t>(number)), 4u);
        // The joined half is copied onto in the background; this machine's
        // rate of 0 holds the copy where it starts.
        const Sim::LogicalDrive joinedVolume = SimLogicalDrive(0, static_cast<std::uint16_t>(number));
        EXPECT_EQ(joinedVolume.unitStatus, Sim::kStatusRecovering) << number;
        EXPECT_EQ(joinedVolume.detail.blocksLeft, joinedVolume.blocksPerDrive) << number;
    }
    // Volume 1 was on the half that got joined in, so its number no longer exists in the tree.
    EXPECT_FALSE(LogicalDrive("1", 1));
}

// The halves of a split mirror each hold the host's data as it was at the
// split; which one a join keeps decides which data the host reads after it.
TEST_F(SplitMirror, AJoinKeepsTheDataOfTheVolumeItIsToldToKeep)
{
    // The survivor is the volume number that must still answer after the join, and the marker is
    // the text it must return. The host writes to volume 1 after the split, so volume 3 still
    // holds the older text.
    const struct {
        const char* what;
        bool keepLive;
        std::uint16_t survivor;
        const char* marker;
    } cases[] = {
        {"the live volume named", true, 1, "written after the split"},
        {"only the partner named", false, 3, "written before the split"},
    };
    for (const auto& c : cases) {
        // A new state directory gives the second case an unsplit mirror; without it the case would
        // start from the array the first one joined. The restart that follows makes the machine
        // use the directory.
        state_ = SimTest::FreshStateDirectory();
        Restart();
        ASSERT_TRUE(WriteHostMarker(sim_->machine(), 0, 1, 7, "written before the split")) << c.what;
        ASSERT_EQ(Outcome(Run(ArrayWith("1", 1), new WriteSplitArray, {0, 1})), "ok") << c.what;
        // Nothing was written to volume 3, yet it returns the text written to volume 1: the
        // split-off drives already carried the mirrored data. Reading from another process shows
        // that the data is in the saved state, not just in this process.
        EXPECT_EQ(HostMarkerInNewProcess(MachinePath(), state_, 0, 3, 7), "written before the split") << c.what;
        // Rebuilds the tree, so that the arrays looked up below are the two halves and not the
        // array as it was before the split.
        Restart();
        ASSERT_TRUE(WriteHostMarker(sim_->machine(), 0, 1, 7, "written after the split")) << c.what;

        const Core::DevicePtr live = ArrayWith("1", 1);
        const Core::DevicePtr partner = ArrayWith("1", 3);
        ASSERT_TRUE(live && partner) << c.what;
        Core::DeviceOperationPtr join(new WriteJoinArray);
        join->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                          partner->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        // Naming the live volumes beside the partner makes their data win. Both volumes of the
        // array are named, 1 and 2. With the partner alone, volume 3 survives and the later text
        // on volume 1 is lost.
        if (c.keepLive)
            for (unsigned number : {1u, 2u})
                join->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                  VolumeValue("1", number, "ATTR_NAME_UNIQUE_ID"));
        const Core::OperationReturn joined = live->PerformOperation(join);
        ASSERT_TRUE(joined.IsSuccess()) << c.what << ": " << Outcome(joined);

        EXPECT_EQ(HostMarkerInNewProcess(MachinePath(), state_, 0, c.survivor, 7), c.marker) << c.what;
        // The other number must be gone and not merely out of date. For survivor 1 that is volume
        // 3, for survivor 3 it is volume 1.
        EXPECT_EQ(HostMarkerInNewProcess(MachinePath(), state_, 0, c.survivor == 1 ? 3 : 1, 7), "no volume") << c.what;
    }
}

// Volume 1 gets one text before the backup and another after it, then the action decides which one
// remains. Re-mirroring keeps volume 1 with the later text; rolling back keeps the backup, volume
// 3, with the earlier one.
TEST_F(SplitMirror, ABackupKeepsTheDataOfItsSplitForARollBack)
{
    const struct {
        const char* action;
        std::uint16_t survivor;
        const char* marker;
    } fates[] = {
        {"ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR", 1, "written after the backup"},
        {"ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK", 3, "written before the backup"},
    };
    for (const auto& fate : fates) {
        // Starts from an unsplit array again, because either action uses up the backup it is
        // applied to.
        state_ = SimTest::FreshStateDirectory();
        Restart();
        ASSERT_TRUE(WriteHostMarker(sim_->machine(), 0, 1, 7, "written before the backup")) << fate.action;
        ASSERT_EQ(Outcome(Run(ArrayWith("1", 1), new WriteCreateSplitMirrorBackup, {0, 1})), "ok") << fate.action;
        // The management operation goes by the array's role as primary or backup, so the tree is
        // read anew after the backup has been made.
        Restart();
        ASSERT_TRUE(WriteHostMarker(sim_->machine(), 0, 1, 7, "written after the backup")) << fate.action;
        ASSERT_EQ(Outcome(Run(ArrayWith("1", 1), new WriteManageSplitMirrorBackup, {},
                              {{"ATTR_NAME_SPLIT_MIRROR_ACTION", fate.action}})),
                  "ok")
            << fate.action;
        EXPECT_EQ(HostMarkerInNewProcess(MachinePath(), state_, 0, fate.survivor, 7), fate.marker) << fate.action;
    }
}

// A volume missing a drive or still rebuilding has no complete second copy:
// the controller refuses the split and the volume stays as it was.
TEST_F(SplitMirror, TheControllerDoesNotSplitAVolumeWithoutAWholeMirror)
{
    // A change is applied to the simulated controller behind the tree's back. That lets the
    // request get past the tree's own checks and reach the controller, whose refusal is what this
    // test is about.
    const struct {
        const char* what;
        std::function<void(Sim::ArrayController&)> change;
    } cases[] = {
        {"a failed drive", [](Sim::ArrayController& c) { c.FindDrive(2)->failed = true; }},
        {"a rebuild", [](Sim::ArrayController& c) { c.FindLogicalDrive(1)->unitStatus = Sim::kStatusRecovering; }},
    };
    for (const auto& c : cases) {
        state_ = SimTest::FreshStateDirectory();
        Restart();
        // The tree still shows the volume healthy: only the controller knows.
        sim_->machine().Change([&](Sim::MachineDescription& m) { c.change(*m.adapters.at(0).controller); });
        // Any outcome but "ok" will do here. What counts is the state afterwards: volume 1 still
        // has its four drives, and number 3, which the split would have created, holds none.
        EXPECT_NE(Outcome(Run(ArrayWith("1", 1), new WriteSplitArray, {0, 1})), "ok") << c.what;
        EXPECT_EQ(DriveCount(0, 1), 4u) << c.what;
        EXPECT_EQ(SimLogicalDrive(0, 3).dataDrives.size(), 0u) << c.what;
    }
}

TEST_F(SplitMirror, SplitRefusesKeptDrivesThatDoNotTakeOneSideOfEachPair)
{
    Schema::SetOfflineCapabilityMaskEnabled(true);
    // With the pairs 0/2 and 1/3, a valid choice takes one drive from each. {0, 2} takes two from
    // the first pair and none from the second; {0} leaves the second pair out; {0, 1, 4} holds a
    // valid choice plus a stranger.
    const struct {
        std::vector<unsigned> kept;
        const char* why;
    } cases[] = {
        {{0, 2}, "both drives of one pair"},
        {{0}, "a pair without a kept drive"},
        {{0, 1, 4}, "a drive of another array"},
        {{}, "nothing kept"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outcome(Run(ArrayWith("1", 1), new WriteSplitArray, c.kept)),
                  "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID")
            << c.why;
        // The choice is judged before any configuration command goes out, so a refused split
        // cannot leave the array half changed.
        EXPECT_TRUE(ConfigurationCommands("split").empty()) << c.why;
    }
}

// One set of kept drives has to serve all volumes of the array, so volumes that pair their drives
// differently leave nothing to offer. The filter gives the reason, the capability tree is empty,
// and a direct request is refused as well.
TEST_F(SplitMirror, VolumesThatPairTheirDrivesOtherwiseCannotBeSplit)
{
    Schema::SetOfflineCapabilityMaskEnabled(true);
    // The first volume's answer pairs drive 0 with drive 1; the second's
    // keeps the controller's pairs.
    auto override = [this] {
        // Replaces one answer to command 5D, the first one that comes. Volume 1 then reports the
        // pairs 0/1 and 2/3, while the following answer for volume 2 still gives 0/2 and 1/3.
        sim_->machine().Faults().Arm(
            Sim::FaultTarget::Bmic(0x5D),
            Sim::Fault::Rewrite(Sim::AnswerRewrite("MIRROR_DRIVE_PAIR_INFO")
                                    .Field("pwPairedDrive[0]", 1)
                                    .Field("pwPairedDrive[1]", 0)
                                    .Field("pwPairedDrive[2]", 3)
                                    .Field("pwPairedDrive[3]", 2)));
    };
    // The armed answer is used up by one query, and the filter, the capability and the operation
    // query the pairs anew. It is therefore armed again before each of the three.
    override();
    WriteSplitArray split;
    EXPECT_EQ(Reason(split.pFilterImpl()->Apply(ArrayWith("1", 1))),
              "ATTR_VALUE_UNAVAILABLE_REASON_MIRROR_DRIVE_PAIRS_DO_NOT_MATCH");
    override();
    EXPECT_TRUE(Classes(split.GetCapability(ArrayWith("1", 1)), "1").empty());
    // Nor can it be split by naming drives.
    override();
    // Drives 0 and 2 would be one of each pair for the first volume (0/1, 2/3), but they are both
    // drives of one pair for the second (0/2).
    EXPECT_EQ(Outcome(Run(ArrayWith("1", 1), new WriteSplitArray, {0, 2})),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
    EXPECT_TRUE(ConfigurationCommands("split").empty());
}

// Six drives form the groups 0/1/2 and 3/4/5. Keeping 0, 1, 3 and 4 leaves volume 0 two copies of
// its data, hence RAID 10. Drives 2 and 5 go to the new volume 1, which has a single copy and so
// becomes RAID 0.
TEST_F(SplitMirror, TripleMirrorKeepsTwoDrivesOfEachGroupAsATwoWayMirror)
{
    Schema::SetOfflineCapabilityMaskEnabled(true);
    const Core::DevicePtr array = ArrayWith("2", 0);
    ASSERT_TRUE(array);
    EXPECT_EQ(Classes(WriteSplitArray().GetCapability(array), "2"),
              (Classes_{"ATTR_NAME_UNIQUE_ID: 0* 1* 2", "ATTR_NAME_UNIQUE_ID: 3* 4* 5",
                        "ATTR_NAME_HIDE_BACKUP_VOLUME: ATTR_VALUE_HIDE_BACKUP_VOLUME_FALSE* "
                        "ATTR_VALUE_HIDE_BACKUP_VOLUME_TRUE"}));
    EXPECT_EQ(Outcome(Run(array, new WriteSplitArray, {0, 1, 3, 4})), "ok");
    // One read and one split suffice. The hidden form was not asked for, so the new volume is not
    // read and written again as in the first test.
    EXPECT_EQ(ConfigurationCommands("triple"), (Commands_{"50:0", "5e:0"}));
    Restart();
    EXPECT_EQ(VolumeValue("2", 0, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_10");
    EXPECT_EQ(VolumeValue("2", 1, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_0");
    EXPECT_EQ(DriveCount(1, 1), 2u);
}

// The controller's split-mirror switches with the offline and scripting
// capabilities; the scripting switch stands in for the offline one only.
TEST_F(SplitMirror, SplitMirrorSupportFollowsTheControllerAndTheCapabilities)
{
    using Attributes = std::vector<std::pair<const char*, const char*>>;
    const Attributes splitOnline = {{"ATTR_NAME_ONLINE_SPLIT_MIRROR_ENABLED", "ATTR_VALUE_ONLINE_SPLIT_MIRROR_ENABLED_FALSE"}};
    const Attributes splitDisabled = {{"ATTR_NAME_SPLIT_MIRROR_ENABLED", "ATTR_VALUE_SPLIT_MIRROR_ENABLED_FALSE"}};
    // Attributes are laid over what the controller reported. The rows show the precedence: with
    // online splitting off, either switch opens the operation, but with split mirroring itself
    // off, both switches together do not.
    const struct {
        const char* slot;
        Attributes attributes;
        bool offline;
        bool scripting;
        const char* reason;
    } cases[] = {
        {"1", {}, false, false, "-"},  // online split enabled
        {"1", splitOnline, false, false, "ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED"},
        {"1", splitOnline, true, false, "-"},
        {"1", splitOnline, false, true, "-"},
        {"1", splitDisabled, true, true, "ATTR_VALUE_UNAVAILABLE_REASON_SPLIT_MIRROR_NOT_SUPPORTED"},
        // No split-mirror support, but mirror pair information.
        {"3", {}, false, false, "ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED"},
        {"3", {}, true, false, "-"},
    };
    for (const auto& c : cases) {
        // Both switches are set in every round, also to false, because they are shared state and
        // would otherwise carry over from the row before.
        Schema::SetOfflineCapabilityMaskEnabled(c.offline);
        Schema::SetScriptingSplitJoinCapabilityMaskEnabled(c.scripting);
        const Core::DevicePtr controller = Controller(c.slot);
        for (const auto& [name, value] : c.attributes)
            controller->SetAttribute(Core::NamedAttribute(name, value));
        EXPECT_EQ(Reason(FilterSplitMirrorSupported().Apply(controller)), c.reason)
            << c.slot << " offline " << c.offline << " scripting " << c.scripting;
        // The attributes were changed on the tree's controller object. Restarting builds a new
        // tree, so the next row starts from reported values again.
        Restart();
    }
}

TEST_F(SplitMirror, BackupIsMarkedWithOneTimeAndEachFateIsKeptAfterARestart)
{
    // The commands tell the fates apart. Both joins send 5e, to the volumes that survive: 1 and 2
    // when re-mirroring, 3 and 4 when rolling back. Activation joins nothing and rewrites 3 and 4
    // with 51, so the third array remains.
    const struct {
        const char* action;
        Commands_ commands;
        std::size_t arrays;  // afterwards
    } fates[] = {
        // Re-mirror joins the backup into each primary volume.
        {"ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR", {"50:1", "5e:1", "50:2", "5e:2"}, 2},
        // Roll back joins each primary into its backup volume.
        {"ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK", {"50:3", "5e:3", "50:4", "5e:4"}, 2},
        // Activation rewrites the backup's volumes as ordinary ones.
        {"ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP", {"50:3", "51:3", "50:4", "51:4"}, 3},
    };
    for (const auto& fate : fates) {
        state_ = SimTest::FreshStateDirectory();
        Restart();
        // Moves the simulated clock on by 5,400,000 ms, an hour and a half, before the backup is
        // stamped.
        sim_->clock().Advance(90 * 60 * 1000);
        WriteCreateSplitMirrorBackup backup;
        Core::DevicePtr primary = ArrayWith("1", 1);
        ASSERT_TRUE(primary);
        ASSERT_EQ(Reason(backup.pFilterImpl()->Apply(primary)), "-");
        EXPECT_EQ(Classes(backup.GetCapability(primary), "1"),
                  (Classes_{"ATTR_NAME_UNIQUE_ID: 0* 2", "ATTR_NAME_UNIQUE_ID: 1* 3"}));
        EXPECT_EQ(Outcome(Run(primary, new WriteCreateSplitMirrorBackup, {0, 1})), "ok");
        EXPECT_EQ(ConfigurationCommands("split"),
                  (Commands_{"50:1", "5e:1", "50:3", "51:3", "50:2", "5e:2", "50:4", "51:4"}));
        // Computed after the backup but expected to equal the stamp in both volumes, so simulated
        // time must stand still in between. One common stamp is also what marks volumes 3 and 4 as
        // parts of the same backup.
        const std::uint32_t stamp = Schema::MakePackedDateTime();
        for (std::uint16_t number : {3, 4}) {
            // Bit 0x02 is set in the stored property byte of a backup volume. Together with the
            // time stamp it must be cleared again by each fate, which the end of this loop checks.
            EXPECT_EQ(StoredField(0, number, "bLogicalDriveProperty") & 0x02, 0x02u);
            EXPECT_EQ(StoredField(0, number, "dwBackupTimestamp"), stamp);
        }

        Restart();
        primary = ArrayWith("1", 1);
        ASSERT_TRUE(primary);
        // After the restart the roles come from the stored configuration alone: the array with
        // volume 1 is the primary, the one with volume 3 its backup.
        EXPECT_EQ(primary->GetValueFor("ATTR_NAME_ARRAY_TYPE"), "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY");
        EXPECT_EQ(ArrayValue("1", 3, "ATTR_NAME_ARRAY_TYPE"), "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP");
        WriteManageSplitMirrorBackup manage;
        EXPECT_EQ(Reason(manage.pFilterImpl()->Apply(primary)), "-");
        const Core::OperationReturn result =
            Run(primary, new WriteManageSplitMirrorBackup, {}, {{"ATTR_NAME_SPLIT_MIRROR_ACTION", fate.action}});
        EXPECT_EQ(Outcome(result), "ok") << fate.action;
        EXPECT_EQ(ConfigurationCommands("split"), fate.commands) << fate.action;
        // Activation is the one fate that leaves three arrays, so the count doubles as its mark.
        // It is also the one after which a rescan is expected.
        const bool activated = fate.arrays == 3;
        EXPECT_EQ(Rescans("split"), activated ? 1u : 0u) << fate.action;

        Restart();
        EXPECT_EQ(ArrayCount("1"), fate.arrays) << fate.action;
        for (const Core::DevicePtr& array : FindArrays(Controller("1")))
            EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_TYPE"), "ATTR_VALUE_ARRAY_TYPE_DATA") << fate.action;
        // Which numbers exist depends on the fate: 1 and 2, 3 and 4, or all four. A joined volume
        // has no drives and is skipped; those left must carry no backup bit, no time stamp and no
        // hidden state.
        for (std::uint16_t number : {1, 2, 3, 4}) {
            const Sim::LogicalDrive ld = SimLogicalDrive(0, number);
            if (ld.dataDrives.empty())
                continue;
            EXPECT_EQ(StoredField(0, number, "bLogicalDriveProperty") & 0x02, 0u) << fate.action << number;
            EXPECT_EQ(StoredField(0, number, "dwBackupTimestamp"), 0u) << fate.action << number;
            EXPECT_FALSE(ld.hidden) << fate.action << number;
        }
    }
}

// Each refusal of the backup filter explains itself; a later test of the
// array's status replaces the earlier one, and a volume's volatile keys are
// reported before its level.
TEST_F(SplitMirror, BackupFilterCommentsEachReason)
{
    // Each row changes one attribute in an otherwise healthy tree, so the reason can come from
    // nothing else. A reason of "-" goes with an empty comment: the small spare drive is a status
    // the filter accepts.
    const struct {
        bool onVolume;  // else on the array; the controller for the count
        const char* name;
        const char* value;
        const char* reason;
        const char* comment;
    } cases[] = {
        {false, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
         "The array status is not OK - ATTR_NAME_STATUS != OK or ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"},
        {false, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL", "-", ""},
        {false, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
         "The array status is Initializing - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"},
        {false, "ATTR_NAME_LOGICAL_DRIVE_COUNT", "1024", "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED",
         "The maximum number or logical drives for this controller has been reached"},
        {true, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
         "The array status is not OK - ATTR_NAME_STATUS != OK"},
        {true, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
         "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE", "ATTR_VALUE_UNAVAILABLE_REASON_VOLUMES_ARE_VOLATILE",
         "Cannot split an array if it has logical volumes with volatile keys enabled"},
        {true, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS",
         "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_ENABLING",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING", "Volatile key operations are in progress"},
        {true, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_5", "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_1_OR_RAID_10",
         "The logical drive in this array is not RAID1 or RAID10"},
        {true, "ATTR_NAME_RAID", "ATTR_VALUE_RAID_1KTW", "ATTR_VALUE_UNAVAILABLE_REASON_MIXED_RAID_LEVELS",
         "The array contains both RAID10 and RAID10KTW volumes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Drops the attribute changed by the previous row; otherwise a failed array status would
        // still be there when the volume rows are tried.
        Restart();
        const Core::DevicePtr array = ArrayWith("1", 1);
        ASSERT_TRUE(array);
        const bool count = std::string(c.name) == "ATTR_NAME_LOGICAL_DRIVE_COUNT";
        // Volume rows change volume 2, the second one of the array, so a filter that looked at the
        // first volume alone would miss them. With volume 1 still RAID 10, the last row also gives
        // the array two different mirror levels.
        const Core::DevicePtr target = c.onVolume ? LogicalDrive("1", 2) : count ? Controller("1") : array;
        target->SetAttribute(Core::NamedAttribute(c.name, c.value));
        const Core::FilterReturn answer = WriteCreateSplitMirrorBackup().pFilterImpl()->Apply(array);
        EXPECT_EQ(Reason(answer), c.reason);
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment);
    }
    // A volatile RAID 5 volume: the keys are named, not the level.
    Restart();
    // Two reasons are set on one volume at once, which fixes their order and not just their
    // presence.
    const Core::DevicePtr volume = LogicalDrive("1", 1);
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"));
    volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"));
    EXPECT_EQ(Reason(WriteCreateSplitMirrorBackup().pFilterImpl()->Apply(ArrayWith("1", 1))),
              "ATTR_VALUE_UNAVAILABLE_REASON_VOLUMES_ARE_VOLATILE");
}

TEST_F(SplitMirror, BackupManagementRefusesWhatTheArrayRoleDoesNotAllow)
{
    const Core::DevicePtr array = ArrayWith("1", 0);
    ASSERT_TRUE(array);
    // A plain array is neither a primary nor an orphan backup.
    const Core::FilterReturn answer = WriteManageSplitMirrorBackup().pFilterImpl()->Apply(array);
    EXPECT_EQ(Reason(answer), "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"),
              "Array type is not Split Mirror Set Backup Orphan");
    // Running the operation in spite of the filter ends in a plain failure on this array.
    EXPECT_EQ(Run(array, new WriteManageSplitMirrorBackup, {},
                  {{"ATTR_NAME_SPLIT_MIRROR_ACTION", "ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR"}})
                  .GetValueFor("ATTR_NAME_STATUS"),
              "ATTR_VALUE_STATUS_FAILURE");
    // The same array without an action reports the missing argument instead, so the arguments are
    // looked at before the array's role.
    EXPECT_EQ(Outcome(Run(array, new WriteManageSplitMirrorBackup, {})),
              "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_SPLIT_MIRROR_ACTION");
    EXPECT_TRUE(ConfigurationCommands("split").empty());
}

// The request is made on the array with two volumes and names the array with one. Volumes are
// joined one to one, so volume 2 would have no counterpart, and the partner argument is refused.
TEST_F(SplitMirror, JoinRefusesAPartnerWithFewerVolumes)
{
    Schema::SetOfflineCapabilityMaskEnabled(true);
    // The array of volume 0 has one volume, that of volumes 1 and 2 two.
    Core::DeviceOperationPtr operation(new WriteJoinArray);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                           ArrayValue("1", 0, "ATTR_NAME_UNIQUE_ID"));
    const Core::DevicePtr array = ArrayWith("1", 1);
    ASSERT_TRUE(array);
    EXPECT_EQ(Outcome(array->PerformOperation(operation)), "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
    // The filter declines too, for another reason: volumes 1 and 2 have not been split and are
    // still mirrored, while a join starts from RAID 0 halves.
    EXPECT_EQ(Reason(WriteJoinArray().pFilterImpl()->Apply(ArrayWith("1", 1))),
              "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0");
    EXPECT_TRUE(ConfigurationCommands("split").empty());
}

// The array lies on drives 0 and 1 and holds the volumes 0, 1 and 2. Mirroring it takes as many
// further drives as it has, here exactly the two offered, 2 and 3.
TEST_F(SplitMirror, MirrorTypesAndTheirDrives)
{
    const Core::DevicePtr array = ArrayWith("3", 0);
    ASSERT_TRUE(array);
    WriteMirrorArray mirror;
    EXPECT_EQ(Reason(mirror.pFilterImpl()->Apply(array)), "-");
    EXPECT_EQ(Classes(mirror.GetCapability(array), "3"),
              (Classes_{"ATTR_NAME_MIRROR_TYPE: ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING* ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR",
                        "ATTR_NAME_UNIQUE_ID: 2 3"}));
    // In the two refused drive sets, {2} is one drive short and {0, 2} has the right count but
    // includes a drive the array already uses. The unknown type comes with valid drives, so the
    // type is what gets named.
    const struct {
        const char* type;
        std::vector<unsigned> drives;
        const char* outcome;
    } refusals[] = {
        {nullptr, {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_MIRROR_TYPE"},
        {"ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR", {2}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {"ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR", {0, 2}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {"ATTR_VALUE_MIRROR_TYPE_X", {2, 3}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_MIRROR_TYPE"},
    };
    for (const auto& r : refusals) {
        std::vector<std::pair<const char*, std::string>> choices;
        // A null type leaves the argument out altogether, which is answered as missing. An empty
        // text would be a value and test something else.
        if (r.type != nullptr)
            choices.push_back({"ATTR_NAME_MIRROR_TYPE", r.type});
        EXPECT_EQ(Outcome(Run(array, new WriteMirrorArray, r.drives, choices)), r.outcome);
        EXPECT_TRUE(ConfigurationCommands("mirror").empty());
    }
}

TEST_F(SplitMirror, ExpandExistingMirrorsEachVolumeByATransformation)
{
    EXPECT_EQ(Outcome(Run(ArrayWith("3", 0), new WriteMirrorArray, {2, 3},
                          {{"ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING"}})),
              "ok");
    // Expanding changes each volume in place: 50 reads and 54 transforms. No volume is created
    // with 51 and none joined with 5e, which sets this type apart from the temporary re-mirror.
    // The levels read after the restart show that the change arrived.
    for (const std::string& command : ConfigurationCommands("mirror"))
        EXPECT_TRUE(command.starts_with("50:") || command.starts_with("54:")) << command;
    Restart();
    for (int number : {0, 1, 2})
        EXPECT_EQ(VolumeValue("3", number, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_10") << number;
}

// For each volume a hidden copy is written on the new drives under the free number 3 and then
// joined in: 50:0, 50:3, 51:3, 5e:0. The join uses the copy up and frees the number, so the next
// volume can take 3 again.
TEST_F(SplitMirror, TemporaryRemirrorJoinsAHiddenCopyPerVolume)
{
    EXPECT_EQ(Outcome(Run(ArrayWith("3", 0), new WriteMirrorArray, {2, 3},
                          {{"ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR"}})),
              "ok");
    // The free number 3 serves each volume in turn.
    EXPECT_EQ(ConfigurationCommands("mirror"), (Commands_{"50:0", "50:3", "51:3", "5e:0", "50:1", "50:3", "51:3", "5e:1",
                                                          "50:2", "50:3", "51:3", "5e:2"}));
    Restart();
    // No trace of the temporary copies may remain: one array, no volume 3, and four drives below
    // every volume.
    EXPECT_EQ(ArrayCount("3"), 1u);
    EXPECT_FALSE(LogicalDrive("3", 3));
    for (int number : {0, 1, 2}) {
        EXPECT_EQ(VolumeValue("3", number, "ATTR_NAME_RAID"), "ATTR_VALUE_RAID_10") << number;
        EXPECT_EQ(DriveCount(2, static_cast<std::uint16_t>(number)), 4u);
    }
}

TEST_F(SplitMirror, AFailedJoinRemovesItsTemporaryVolumeAndStops)
{
    // The first join passes and the second one fails. So volume 0 is mirrored before the trouble
    // starts, and volume 1 is the one that is hit.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x5E), Sim::Fault::CommandStatus(4).After(1));
    const Core::OperationReturn result = Run(ArrayWith("3", 0), new WriteMirrorArray, {2, 3},
                                             {{"ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR"}});
    EXPECT_FALSE(result.IsSuccess());
    // After the failing 5e:1 the temporary volume is read and rewritten (50:3, 51:3) to remove it,
    // and nothing is sent for volume 2. Hence four drives on volume 0, two on volumes 1 and 2, and
    // none under number 3.
    EXPECT_EQ(ConfigurationCommands("mirror"),
              (Commands_{"50:0", "50:3", "51:3", "5e:0", "50:1", "50:3", "51:3", "5e:1", "50:3", "51:3"}));
    EXPECT_EQ(DriveCount(2, 0), 4u);
    EXPECT_EQ(DriveCount(2, 1), 2u);
    EXPECT_EQ(DriveCount(2, 2), 2u);
    EXPECT_EQ(DriveCount(2, 3), 0u);
}

// A logical drive the tree leaves out (rapid parity initialisation queued
// on a controller without it) still holds number 1 on the controller: the
// split's new volume and the re-mirror's copy pass over it to 3. One sense
// of 1 finds it: the controller's count then shows no other held number.
TEST_F(SplitMirror, NewVolumesPassOverANumberHeldOutsideTheTree)
{
    // In the split, sensing 1 shows it is held, and the new volume lands on 3 with one drive. In
    // the re-mirror, number 3 is used for the copy and then joined into volume 2, so it ends with
    // no drives.
    const struct {
        const char* what;
        unsigned volume;
        // A factory and not an object, so that the operation is created when its row runs, after
        // the machine for that row has been discovered.
        std::function<Core::DeviceOperation*()> operation;
        std::vector<unsigned> drives;
        std::vector<std::pair<const char*, std::string>> choices;
        Commands_ commands;
        std::size_t drivesAfter;
        std::uint16_t newVolumeDrives;
    } cases[] = {
        {"split", 0, [] { return new WriteSplitArray; }, {0}, {},
         {"50:0", "50:1", "5e:0"}, 1, 1},
        {"re-mirror", 2, [] { return new WriteMirrorArray; }, {5},
         {{"ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR"}},
         {"50:1", "50:2", "50:3", "51:3", "5e:2"}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_ = SimTest::FreshStateDirectory();
        // Replaces the fixture's machine by one whose controller holds a volume the tree does not
        // show. The two checks below make sure of that gap first, since without it the rows would
        // prove nothing.
        Discover("data/held_mirror_numbers_machine.json", "3", state_);
        Schema::SetOfflineCapabilityMaskEnabled(true);
        ASSERT_FALSE(LogicalDrive("3", 1));
        const Sim::LogicalDrive waiting = SimLogicalDrive(0, 1);
        ASSERT_EQ(waiting.label, "Waiting");

        EXPECT_EQ(Outcome(Run(ArrayWith("3", c.volume), c.operation(), c.drives, c.choices)), "ok");
        EXPECT_EQ(ConfigurationCommands("held"), c.commands);
        EXPECT_EQ(DriveCount(0, static_cast<std::uint16_t>(c.volume)), c.drivesAfter);
        EXPECT_EQ(DriveCount(0, 3), c.newVolumeDrives);
        // Label, drives and size must equal those taken before the operation. A new volume written
        // over number 1 would show in at least one of them.
        EXPECT_EQ(SimLogicalDrive(0, 1).label, waiting.label);
        EXPECT_EQ(SimLogicalDrive(0, 1).dataDrives, waiting.dataDrives);
        EXPECT_EQ(SimLogicalDrive(0, 1).blocks, waiting.blocks);
    }
}

// What the split and join requests change in a sensed configuration.
TEST_F(SplitMirror, RequestBlocksCarryTheActionAndTheDriveSets)
{
    // Fills one record three times in a row without clearing it. Each request must therefore
    // overwrite whatever the one before it left, as it would in a configuration just read from a
    // controller.
    const Core::DevicePtr controller = Controller("1");
    // The cast to a reference throws if the controller device offers no BMIC interface, so the
    // test stops here instead of going on with a null pointer.
    auto& transport = dynamic_cast<Interface::SysMod::BMICDevice&>(*controller);
    Schema::LogicalDriveConfigBuffer record = Schema::LogicalDriveConfigBuffer::Make();
    SetConfigField(record, "wFaultToleranceMode", 6);
    // 0x3F sets bits 0 to 5, a triple mirror over six drives. The split must clear this older map
    // and give the drives in the big map instead.
    SetConfigField(record, "dwDriveAssignmentMap", 0x3F);
    PhysicalDriveMap kept(transport);
    // Two drives of each group of three: bits 0, 1, 3 and 4 add up to 1 + 2 + 8 + 16 = 27, the
    // 0x1B expected below. Four assigned drives with two copies also turn the mode from 6 to 2.
    for (unsigned drive : {0u, 1u, 3u, 4u})
        kept.SetDrive(drive);
    FillSplitRequest(controller, record, 5, true, kept);
    const struct {
        const char* field;
        std::uint64_t value;
    } split[] = {
        {"wOtherVolumeDriveNumber", 5}, {"bBIOSDisableFlag", 0x02}, {"wFaultToleranceMode", 2},
        {"wAssignedDrives", 4},         {"dwDriveAssignmentMap", 0}, {"pbBigDriveAssignmentMap[0]", 0x1B},
        {"bBreakUpFlags", 1},
    };
    for (const auto& f : split)
        EXPECT_EQ(ConfigField(record, f.field), f.value) << f.field;
    // The new volume's signature carries its number in the top bits.
    EXPECT_EQ(ConfigField(record, "dwOtherVolumeSignature") >> 26, 5u);

    PhysicalDriveMap joined(transport);
    for (unsigned drive = 0; drive < 6; ++drive)
        joined.SetDrive(drive);
    // Joining all six drives as a triple mirror restores mode 6. Three copies on six drives leave
    // two for data, so four count as consumed. The signature the split wrote must be back at 0.
    FillJoinRequest(controller, record, 7, true, joined, kBreakUpRollback);
    const struct {
        const char* field;
        std::uint64_t value;
    } join[] = {
        {"wOtherVolumeDriveNumber", 7}, {"wFaultToleranceMode", 6}, {"wDrivesConsumedForFaultTolerance", 4},
        {"wAssignedDrives", 6},         {"pbBigDriveAssignmentMap[0]", 0x3F}, {"bBreakUpFlags", 14},
        {"dwOtherVolumeSignature", 0},
    };
    for (const auto& f : join)
        EXPECT_EQ(ConfigField(record, f.field), f.value) << f.field;
    // The flag for a triple mirror is now false, so the mode falls back to 2. The break-up flags
    // go from 14 to 2, which shows that they are replaced and not added to the old ones.
    FillJoinRequest(controller, record, 7, false, joined, kBreakUpJoin);
    EXPECT_EQ(ConfigField(record, "wFaultToleranceMode"), 2u);
    EXPECT_EQ(ConfigField(record, "bBreakUpFlags"), 2u);
}

} // namespace
} // namespace Operations::Test
