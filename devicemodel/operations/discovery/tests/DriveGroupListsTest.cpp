// The drive lists of mirror and parity groups, from the words of the mirror
// pair answer.
#include "devicemodel/operations/discovery/DiscoverDriveGroups.h"

#include <gtest/gtest.h>

namespace DiscoveryTest {

namespace {

using Operations::DriveLists;
using Words = std::vector<int>; // word per drive 0, 1, ...; -1: the answer holds none

Operations::PairedDriveWord WordsOf(const Words& words)
{
    return [words](std::uint16_t drive) -> std::optional<std::uint16_t> {
        if (drive >= words.size() || words[drive] < 0)
            return std::nullopt;
        return static_cast<std::uint16_t>(words[drive]);
    };
}

std::vector<std::uint16_t> FirstDrives(std::uint16_t count)
{
    std::vector<std::uint16_t> drives;
    for (std::uint16_t n = 0; n < count; ++n)
        drives.push_back(n);
    return drives;
}

TEST(DriveGroupLists, TwoWayMirrorsAndTheirParityGroups)
{
    const auto word = WordsOf({1, 0, 3, 2});
    EXPECT_EQ(Operations::TwoWayMirrorGroupLists(FirstDrives(4), word), (DriveLists{{0, 2}, {1, 3}}));
    const auto pairs = Operations::ParityGroupLists(FirstDrives(4), word, true);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs.at(0), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(pairs.at(1), (std::vector<std::uint16_t>{2, 3}));
    // Groups are made even when no drive has a partner.
    EXPECT_EQ(Operations::TwoWayMirrorGroupLists({}, word), (DriveLists{{}, {}}));
}

TEST(DriveGroupLists, ParityGroupsTakeTheLowByte)
{
    const auto groups = Operations::ParityGroupLists(FirstDrives(6), WordsOf({0xFF00, 0x0100, 0, 1, 0x0201, -1}), false);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(0), (std::vector<std::uint16_t>{0, 1, 2}));
    // Drive 5 has no word in the answer and so no group.
    EXPECT_EQ(groups.at(1), (std::vector<std::uint16_t>{3, 4}));
}

TEST(DriveGroupLists, TripleMirrorsNeedCompleteSets)
{
    const struct {
        Words words;
        std::uint16_t drives;
        DriveLists expected;
    } cases[] = {
        {{0, 0, 0, 1, 1, 1}, 6, {{2, 5}, {1, 4}, {0, 3}}},
        {{1, 0, 1, 0, 1, 0}, 6, {{5, 4}, {3, 2}, {1, 0}}},
        {{0, 0, 0, 1, 1}, 5, {}},          // not a multiple of three
        {{0, 0, 1, 1, 1, 1}, 6, {}},       // set 0 is short
        {{0, 0, 0, 96, 96, 96}, 6, {}},    // no such set
        {{0, 0, 0, -1, -1, -1}, 6, {{2}, {1}, {0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Operations::TripleMirrorGroupLists(FirstDrives(c.drives), WordsOf(c.words)), c.expected)
            << testing::PrintToString(c.words);
    }
}

} // namespace

} // namespace DiscoveryTest
