// Which lost members a volume survives: one drive of each mirror set, a
// drive or two of each parity group, or what its level bears as a whole.
#include "platform/sim/VolumeRedundancy.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// Encodes the level the way a real volume has it and numbers the member drives from 10, so "5"
// with three drives has 10, 11 and 12. A drive number thus differs from its position in the list.
Sim::LogicalDrive Volume(const std::string& level, std::uint16_t drives, std::uint8_t parityGroups = 0)
{
    Sim::RaidEncoding encoding{};
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(Sim::EncodeRaidLevel(level, drives, parityGroups, encoding)) << level;
    Sim::LogicalDrive ld;
    ld.faultToleranceMode = encoding.faultToleranceMode;
    ld.distributionMode = encoding.distributionMode;
    ld.drivesConsumed = encoding.drivesConsumed;
    ld.parityGroups = parityGroups;
    // The list gets its size first, because iota only fills elements that exist.
    ld.dataDrives.resize(drives);
    std::iota(ld.dataDrives.begin(), ld.dataDrives.end(), std::uint16_t{10});
    return ld;
}

TEST(VolumeRedundancy, LostMembersAgainstWhatTheLevelBears)
{
    // The lost members are drive numbers, not positions. The three-way mirror sets of 10KTW are
    // neighbours, 10-12 and 13-15: two lost from both sets still leave a copy, three lost from one
    // do not. RAID 10 pairs drives two apart instead.
    const struct {
        const char* level;
        std::uint16_t drives;
        std::uint8_t groups;
        std::vector<std::uint16_t> lost;
        bool losesData;
    } cases[] = {
        {"0", 2, 0, {11}, true},
        {"1", 2, 0, {10}, false},
        {"1", 2, 0, {10, 11}, true},
        // Drive 10 mirrors 12, 11 mirrors 13.
        {"10", 4, 0, {10, 13}, false},
        {"10", 4, 0, {10, 11}, false},
        {"10", 4, 0, {11, 13}, true},
        {"1KTW", 3, 0, {10, 11}, false},
        {"1KTW", 3, 0, {10, 11, 12}, true},
        {"10KTW", 6, 0, {10, 11, 13, 14}, false},
        {"10KTW", 6, 0, {13, 14, 15}, true},
        {"5", 3, 0, {12}, false},
        {"5", 3, 0, {10, 12}, true},
        {"6", 4, 0, {10, 11}, false},
        {"6", 4, 0, {10, 11, 12}, true},
        // Groups 10-12 and 13-15.
        {"50", 6, 2, {10, 13}, false},
        {"50", 6, 2, {13, 15}, true},
        {"60", 8, 2, {10, 11, 14, 15}, false},
        {"60", 8, 2, {14, 15, 16}, true},
    };
    for (const auto& c : cases) {
        // Names the level in a failure, which the bare comparison would not show.
        SCOPED_TRACE(std::string("RAID ") + c.level + " losing " + std::to_string(c.lost.size()));
        EXPECT_EQ(Sim::LosesData(Volume(c.level, c.drives, c.groups), c.lost), c.losesData);
    }
}

} // namespace
