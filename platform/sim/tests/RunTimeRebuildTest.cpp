// Rebuilds started at run time: the drives being rebuilt fill the
// replacement map and are rebuilt one after the other, a drive failing
// meanwhile is counted or handed to the next free spare, and the end of the
// work leaves the state the members give. A state saved mid-rebuild loads.
// A drive that a transformation leaves counts until its data has moved: in
// the volume's failure map and, degraded, in its status.
#include "CissRequest.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <gtest/gtest.h>

#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace runtime_rebuild {

using namespace SimTest;

constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kFailed = 1;
constexpr std::uint8_t kInterimRecovery = 3;
constexpr std::uint8_t kRecovering = 5;
constexpr std::uint8_t kExpanding = 10;
constexpr std::uint64_t kPerDrive = 2097152;  // one GiB of each member: two seconds of rebuild
constexpr std::uint64_t kNotRebuilding = 0xFF;

// Drives 0-3 hold the volume, 4 and 5 are its spares.
std::string Machine(const char* raid, int sizeGiB)
{
    return std::string(R"({"name": "rebuilds", "adapters": [{"id": "c", "controller": {"model": "MARROK",
      "ports": [{"name": "1I"}], "transformation": {"blocksPerSecond": 1048576},
      "physicalDrives": [{"index": 0, "sizeGiB": 100}, {"index": 1, "sizeGiB": 100}, {"index": 2, "sizeGiB": 100},
                         {"index": 3, "sizeGiB": 100}, {"index": 4, "sizeGiB": 100}, {"index": 5, "sizeGiB": 100}],
      "arrays": [{"drives": [0, 1, 2, 3], "spares": [4, 5],
                  "logicalDrives": [{"number": 0, "raid": ")") +
           raid + R"(", "sizeGiB": )" + std::to_string(sizeGiB) + "}]}]}}]}";
}

struct VolumeState {
    std::uint8_t status;
    std::vector<std::uint16_t> replacements;
    std::uint64_t rebuilding;
    std::uint64_t blocksLeft;

    bool operator==(const VolumeState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const VolumeState& s)
{
    out << "status " << int(s.status) << ", replacing";
    for (auto d : s.replacements)
        out << " " << d;
    return out << ", rebuilding " << s.rebuilding << ", " << s.blocksLeft << " blocks left";
}

class RunTimeRebuild : public ::testing::Test {
protected:
    void Open(const std::string& description)
    {
        description_ = description;
        scope_.reset();
        scope_ = std::make_unique<MachineScope>(description_, state_);
        ASSERT_TRUE(scope_->Opened());
    }
    void Restart()
    {
        scope_.reset();
        scope_ = std::make_unique<MachineScope>(description_, state_);
        ASSERT_TRUE(scope_->Opened());
    }
    void Fail(std::uint16_t index)
    {
        std::vector<std::uint8_t> fail(512, 0);
        ASSERT_TRUE(Structures::WriteField("FAIL_PHYSICAL_DRIVE_OPERATION", "wPhysicalDrive", fail, index));
        ASSERT_EQ(SendBmic(scope_->Path("c"), 0xF1, kOut, 0, 0, fail).commandStatus, 0);
    }
    void Seconds(double seconds) { scope_->clock().Advance(static_cast<std::uint64_t>(seconds * 1000)); }
    VolumeState Volume()
    {
        const std::vector<std::uint8_t> s = ReadBmic(scope_->Path("c"), 0x12, 1536, 0, 0).data;
        VolumeState v{s.at(0), {}, s.at(987), Little(s, 421, 4)};
        v.replacements = DrivesIn(s, 811);
        return v;
    }
    // The drives the volume's failure map names.
    std::vector<std::uint16_t> FailureMap()
    {
        return DrivesIn(ReadBmic(scope_->Path("c"), 0x12, 1536, 0, 0).data, 539);
    }
    static std::vector<std::uint16_t> DrivesIn(const std::vector<std::uint8_t>& status, std::size_t map)
    {
        std::vector<std::uint16_t> drives;
        for (std::uint16_t d = 0; d < 128; ++d)
            if (Bit(status, map + d / 8, d % 8))
                drives.push_back(d);
        return drives;
    }

    std::string state_ = FreshStateDirectory();
    std::string description_;
    std::unique_ptr<MachineScope> scope_;
};

TEST_F(RunTimeRebuild, FailuresDuringARebuildAreCountedAndTheEndFollowsTheMembers)
{
    struct Step {
        std::optional<std::uint16_t> fail;  // else the time passes
        double seconds;
        VolumeState expected;
    };
    struct Case {
        const char* name;
        const char* raid;
        int sizeGiB;
        std::vector<Step> steps;
    };
    const std::uint64_t half = kPerDrive / 2;
    const Case cases[] = {
        {"a spare takes over and is rebuilt",
         "5", 3,
         {{0, 0, {kRecovering, {4}, 4, kPerDrive}},
          {{}, 1, {kRecovering, {4}, 4, half}},
          {{}, 1, {kOk, {}, kNotRebuilding, 0}}}},
        {"the spare in hand fails: the next one starts from its beginning",
         "5", 3,
         {{0, 1, {kRecovering, {4}, 4, half}},
          {4, 0, {kRecovering, {5}, 5, kPerDrive}},
          {{}, 2, {kOk, {}, kNotRebuilding, 0}}}},
        {"every spare fails: degraded, not OK",
         "5", 3,
         {{0, 1, {kRecovering, {4}, 4, half}}, {4, 0, {kRecovering, {5}, 5, kPerDrive}},
          {5, 0, {kInterimRecovery, {}, kNotRebuilding, 0}},
          {{}, 10, {kInterimRecovery, {}, kNotRebuilding, 0}}}},
        {"a second member of a RAID 5 fails during the rebuild",
         "5", 3,
         {{0, 1, {kRecovering, {4}, 4, half}}, {1, 0, {kFailed, {}, kNotRebuilding, 0}},
          {{}, 10, {kFailed, {}, kNotRebuilding, 0}}}},
        {"a second member of a RAID 6 joins the running rebuild",
         "6", 2,
         {{0, 1, {kRecovering, {4}, 4, half}},
          {1, 0, {kRecovering, {4, 5}, 4, half}},
          {{}, 1, {kRecovering, {5}, 5, kPerDrive}},
          {{}, 2, {kOk, {}, kNotRebuilding, 0}}}},
        {"a RAID 6 rebuilt spare fails after the end: the next spare takes over",
         "6", 2,
         {{0, 3, {kOk, {}, kNotRebuilding, 0}},
          {4, 0, {kRecovering, {5}, 5, kPerDrive}},
          {{}, 2, {kOk, {}, kNotRebuilding, 0}}}},
        {"two members of one RAID 1+0 mirror fail",
         "10", 2,
         {{0, 1, {kRecovering, {4}, 4, half}}, {2, 0, {kFailed, {}, kNotRebuilding, 0}}}},
        {"members of two RAID 1+0 mirrors fail, no spare left",
         "10", 2,
         {{0, 0, {kRecovering, {4}, 4, kPerDrive}},
          {1, 0, {kRecovering, {4, 5}, 4, kPerDrive}},
          {5, 0, {kRecovering, {4}, 4, kPerDrive}},
          {{}, 2, {kInterimRecovery, {}, kNotRebuilding, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_ = FreshStateDirectory();
        Open(Machine(c.raid, c.sizeGiB));
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++step));
            if (s.fail)
                Fail(*s.fail);
            Seconds(s.seconds);
            EXPECT_EQ(Volume(), s.expected);
        }
    }
}

TEST_F(RunTimeRebuild, AStateSavedWithASpareInHandLoadsAndGoesOn)
{
    Open(Machine("5", 3));
    Fail(0);
    Seconds(1);
    Restart();
    EXPECT_EQ(Volume(), (VolumeState{kRecovering, {4}, 4, kPerDrive / 2}));
    Seconds(1);
    EXPECT_EQ(Volume(), (VolumeState{kOk, {}, kNotRebuilding, 0}));
}

TEST_F(RunTimeRebuild, ADrivePutInAFailedMembersPlaceIsRebuiltAsTheMapSays)
{
    // No spares: drives 4 and 5 are unassigned.
    std::string description = Machine("5", 3);
    const std::string spares = R"("spares": [4, 5],)";
    description.erase(description.find(spares), spares.size());
    Open(description);
    Fail(0);
    EXPECT_EQ(Volume(), (VolumeState{kInterimRecovery, {}, kNotRebuilding, 0}));

    std::vector<std::uint8_t> config = ReadBmic(scope_->Path("c"), 0x50, 1024, 0, 0).data;
    config[98] = static_cast<std::uint8_t>((config[98] & ~0x01) | 0x10);  // drive 4 in drive 0's place
    ASSERT_EQ(SendBmic(scope_->Path("c"), 0x54, kOut, 0, 0, config).commandStatus, 0);
    EXPECT_EQ(Volume(), (VolumeState{kRecovering, {4}, 4, kPerDrive}));
    Seconds(1);
    EXPECT_EQ(Volume(), (VolumeState{kRecovering, {4}, 4, kPerDrive / 2}));
    Seconds(1);
    EXPECT_EQ(Volume(), (VolumeState{kOk, {}, kNotRebuilding, 0}));
}

TEST_F(RunTimeRebuild, ARebuildSavedWithoutItsDrivesRebuildsTheSpareStandingIn)
{
    // As an earlier build saved a spare's rebuild: no replacement map.
    std::string description = Machine("5", 3);
    const std::string volume = R"("sizeGiB": 3)";
    description.replace(description.find(volume), volume.size(),
                        R"("sizeGiB": 3, "status": "recovering", "activeSpares": [{"spare": 4, "replaces": 0}],
                           "volume": {"blocksLeft": 1048576})");
    const std::string first = R"({"index": 0, "sizeGiB": 100})";
    description.replace(description.find(first), first.size(), R"({"index": 0, "sizeGiB": 100, "failed": true})");
    Open(description);
    EXPECT_EQ(Volume(), (VolumeState{kRecovering, {4}, 4, kPerDrive / 2}));
    Seconds(1);
    EXPECT_EQ(Volume(), (VolumeState{kOk, {}, kNotRebuilding, 0}));
}

// Drives 0-3 hold the volume. `drives` (a map of drive bits) and `raid`
// (as the description names levels) are its new layout, its size kept.
std::vector<std::uint8_t> Relaid(std::vector<std::uint8_t> config, std::uint8_t drives, const char* raid)
{
    const auto count = static_cast<std::uint16_t>(std::bitset<8>(drives).count());
    EXPECT_TRUE(Structures::WriteField("LOGICAL_DRIVE_CONFIG", "wAssignedDrives", config, count));
    EXPECT_TRUE(Structures::WriteField("LOGICAL_DRIVE_CONFIG", "wFaultToleranceMode", config,
                                       std::string(raid) == "5" ? 3 : 0));
    EXPECT_TRUE(Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bDataDistributionMode", config, 2));
    config.at(98) = drives;
    return config;
}

TEST_F(RunTimeRebuild, ADriveATransformationLeavesCountsUntilItsDataHasMoved)
{
    // 3 GiB on three drives take 3 s; the answer counts the volume's blocks.
    constexpr std::uint64_t kTwoThirdsLeft = 2 * kPerDrive;
    struct Step {
        std::optional<std::uint16_t> fail;  // else the time passes
        double seconds;
        VolumeState expected;
        std::vector<std::uint16_t> failureMap;
        bool restart = false;  // first, mid-transformation
    };
    struct Case {
        const char* name;
        const char* raid;
        std::uint8_t drives;
        const char* newRaid;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // No spare takes the place of a drive being left: its data is read
        // from the others until the end, degraded, and the drive stays in
        // the failure map until then. The work goes on meanwhile.
        {"a RAID 5 shrinking onto three drives loses the one it leaves: the shrink ends OK",
         "5", 0x07, "5",
         {{3, 1, {kInterimRecovery, {}, kNotRebuilding, kTwoThirdsLeft}, {3}},
          {{}, 1, {kInterimRecovery, {}, kNotRebuilding, kPerDrive}, {3}},
          {{}, 1, {kOk, {}, kNotRebuilding, 0}, {}}}},
        {"then one it keeps: two lost in the RAID 5 being left",
         "5", 0x07, "5",
         {{3, 1, {kInterimRecovery, {}, kNotRebuilding, kTwoThirdsLeft}, {3}},
          {0, 0, {kFailed, {}, kNotRebuilding, 0}, {0}},
          {{}, 10, {kFailed, {}, kNotRebuilding, 0}, {0}}}},
        // The drive left is no longer the volume's: a failure map naming it
        // would make the array read as holding a failed drive.
        {"a RAID 0 shrinking loses the drive it leaves",
         "0", 0x07, "0",
         {{3, 0, {kFailed, {}, kNotRebuilding, 0}, {}}, {{}, 10, {kFailed, {}, kNotRebuilding, 0}, {}}}},
        // The level moved from survives a restart.
        {"a RAID 0 becoming RAID 5 on its drives loses one",
         "0", 0x0F, "5",
         {{1, 0, {kFailed, {}, kNotRebuilding, 0}, {1}, true}, {{}, 10, {kFailed, {}, kNotRebuilding, 0}, {1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state_ = FreshStateDirectory();
        Open(Machine(c.raid, 3));
        const std::vector<std::uint8_t> config = ReadBmic(scope_->Path("c"), 0x50, 1024, 0, 0).data;
        ASSERT_EQ(SendBmic(scope_->Path("c"), 0x54, kOut, 0, 0, Relaid(config, c.drives, c.newRaid)).commandStatus, 0);
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++step));
            if (s.restart)
                Restart();
            if (s.fail)
                Fail(*s.fail);
            Seconds(s.seconds);
            EXPECT_EQ(Volume(), s.expected);
            EXPECT_EQ(FailureMap(), s.failureMap);
        }
    }
}

// A volume of `raid` on drives 0-2 moving off drives 0-3 after drive 3 had
// failed, as a build before this one saved it, a second of the move left;
// `level` is what that build kept of the level moved from.
std::string MoveSavedOffAFailedDrive(const char* raid, const std::string& level)
{
    std::string description = Machine(raid, 3);
    const std::string array = R"("drives": [0, 1, 2, 3])";
    description.replace(description.find(array), array.size(), R"("drives": [0, 1, 2])");
    const std::string volume = R"("sizeGiB": 3)";
    description.replace(description.find(volume), volume.size(),
                        R"("sizeGiB": 3, "status": "expanding", "originalDrives": [0, 1, 2, 3],)" + level +
                            R"("volume": {"blocksLeft": 1048576})");
    const std::string source = R"({"index": 3, "sizeGiB": 100})";
    description.replace(description.find(source), source.size(), R"({"index": 3, "sizeGiB": 100, "failed": true})");
    return description;
}

TEST_F(RunTimeRebuild, AMoveSavedAfterItLostItsDataBySourceEndsFailed)
{
    // As an earlier build saved a RAID 0 (its level not kept): the move
    // still running, the data it reads gone.
    Open(MoveSavedOffAFailedDrive("0", ""));
    // Failed from the start; the work runs out and then ends.
    EXPECT_EQ(Volume(), (VolumeState{kFailed, {}, kNotRebuilding, kPerDrive * 3 / 2}));
    EXPECT_EQ(FailureMap(), std::vector<std::uint16_t>{3});
    Seconds(1);
    EXPECT_EQ(Volume(), (VolumeState{kFailed, {}, kNotRebuilding, 0}));
    EXPECT_EQ(FailureMap(), std::vector<std::uint16_t>{});
}

TEST_F(RunTimeRebuild, AMoveSavedDegradedBySourceGoesOnDegradedAndEndsWhole)
{
    // As the build before this one saved a RAID 5 losing a drive it leaves.
    Open(MoveSavedOffAFailedDrive("5", R"("originalRaid": "5", "originalParityGroups": 0,)"));
    EXPECT_EQ(Volume(), (VolumeState{kInterimRecovery, {}, kNotRebuilding, kPerDrive}));
    EXPECT_EQ(FailureMap(), std::vector<std::uint16_t>{3});
    Seconds(1);
    EXPECT_EQ(Volume(), (VolumeState{kOk, {}, kNotRebuilding, 0}));
    EXPECT_EQ(FailureMap(), std::vector<std::uint16_t>{});
}

} // namespace runtime_rebuild
} // namespace
