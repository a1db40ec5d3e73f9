// RAID level texts of configuration records, the data drives each level
// leaves, and the strip-size limit of a controller.
#include "devicemodel/schema/RaidLevels.h"
#include "devicemodel/schema/tests/SchemaTree.h"

#include <gtest/gtest.h>

namespace SchemaTest {
namespace {

// The level hangs on more than the fault-tolerance mode. In mode 2 the consumed-drive count alone
// tells level 1 (one drive) from level 10 (two), while in mode 6 the distribution can turn a known
// level into the empty text that stands for no level.
TEST(RaidLevelsTest, LevelFromFaultToleranceDistributionAndConsumedDrives)
{
    struct Case {
        std::uint8_t mode;
        std::uint8_t distribution;
        std::uint16_t consumed;
        const char* level;
    };
    const Case cases[] = {
        {0, 0, 0, "ATTR_VALUE_RAID_0"},    {1, 0, 1, "ATTR_VALUE_RAID_4"},
        {2, 0, 1, "ATTR_VALUE_RAID_1"},    {2, 0, 2, "ATTR_VALUE_RAID_10"},
        {3, 2, 1, "ATTR_VALUE_RAID_5"},    {3, 7, 2, "ATTR_VALUE_RAID_50"},
        {4, 0, 3, "ATTR_VALUE_RAID_51"},   {5, 2, 2, "ATTR_VALUE_RAID_6"},
        {5, 10, 4, "ATTR_VALUE_RAID_60"},  {6, 2, 2, "ATTR_VALUE_RAID_1KTW"},
        {6, 2, 4, "ATTR_VALUE_RAID_10KTW"}, {6, 0, 2, ""},
        {7, 2, 0, ""},
    };
    // The two byte-sized fields are cast to int because a std::uint8_t streams as a character,
    // which would make the failure text unreadable.
    for (const Case& c : cases)
        EXPECT_EQ(Schema::GetRaidLevelValue(c.mode, c.distribution, c.consumed), c.level)
            << int(c.mode) << "/" << int(c.distribution) << "/" << c.consumed;
}

TEST(RaidLevelsTest, DataDrivesForDriveCountAndParityGroups)
{
    // Starting value that no row expects as a real count, so finding it afterwards shows that the
    // function left its output alone.
    constexpr std::uint16_t kUntouched = 999;
    struct Case {
        const char* level;
        std::uint16_t drives;
        std::uint8_t groups;
        bool valid;
        std::uint16_t dataDrives;
    };
    // Level 60 with 12 drives in 3 groups has 4 drives per group, 2 of them data, which makes 6.
    // Twelve drives do not divide into 5 groups. Level 61 halves 8 drives to 4 and takes off 2 for
    // parity, leaving 2. Level 6 with a single drive gives 1 - 2, which wraps to 65535 in 16 bits.
    const Case cases[] = {
        {"ATTR_VALUE_RAID_60", 12, 3, true, 6},
        {"ATTR_VALUE_RAID_60", 12, 5, false, kUntouched},
        {"ATTR_VALUE_RAID_60", 8, 1, false, kUntouched},
        {"ATTR_VALUE_RAID_60", 12, 0, false, kUntouched}, // no division by a group count of 0
        {"ATTR_VALUE_RAID_50", 9, 3, true, 6},
        {"ATTR_VALUE_RAID_50", 6, 3, false, kUntouched},
        {"ATTR_VALUE_RAID_61", 8, 0, true, 2},
        {"ATTR_VALUE_RAID_61", 9, 0, false, 2},
        {"ATTR_VALUE_RAID_6", 4, 0, true, 2},
        {"ATTR_VALUE_RAID_6", 1, 0, false, 65535}, // written even when it wraps
        {"ATTR_VALUE_RAID_51", 6, 0, true, 2},
        {"ATTR_VALUE_RAID_5", 3, 0, true, 2},
        {"ATTR_VALUE_RAID_4", 2, 0, false, 1},
        {"ATTR_VALUE_RAID_1E", 4, 0, false, kUntouched},
        {"ATTR_VALUE_RAID_10", 4, 0, true, 2},
        {"ATTR_VALUE_RAID_10", 5, 0, false, 2},
        {"ATTR_VALUE_RAID_10KTW", 9, 0, true, 3},
        {"ATTR_VALUE_RAID_10KTW", 7, 0, false, 2},
        {"ATTR_VALUE_RAID_1", 2, 0, true, 1},
        {"ATTR_VALUE_RAID_1", 3, 0, false, 1},
        {"ATTR_VALUE_RAID_1KTW", 3, 0, true, 1},
        {"ATTR_VALUE_RAID_0", 1, 0, true, 1},
        {"ATTR_VALUE_RAID_0", 0, 0, false, 0},
        {"ATTR_VALUE_RAID_7", 4, 0, false, kUntouched},
    };
    for (const Case& c : cases) {
        // Set afresh for each row, so a count written by an earlier row cannot pass for this
        // one's.
        std::uint16_t dataDrives = kUntouched;
        EXPECT_EQ(Schema::GetDataDriveCountForRaid(c.level, c.drives, c.groups, dataDrives), c.valid)
            << c.level << " over " << c.drives << " in " << int(c.groups);
        // Checked for refused rows too, because some levels write a count before refusing and
        // others write nothing.
        EXPECT_EQ(dataDrives, c.dataDrives) << c.level << " over " << c.drives << " in " << int(c.groups);
    }
}

// The limit is found from a device at or below the controller, and 512 is the answer when no
// usable limit is found.
TEST(RaidLevelsTest, MaxStripeSizeIsTheLargerControllerLimit)
{
    SchemaTree tree;
    EXPECT_EQ(Schema::GetMaxStripeSizeForRaid(tree.logical), 512) << "no limits published";
    tree.controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID_45_STRIPE_SIZE", "2048"));
    EXPECT_EQ(Schema::GetMaxStripeSizeForRaid(tree.logical), 512) << "a text is not a size";
    // Setting the same name again replaces the text, this time with an unsigned short, the type
    // that is accepted as a size.
    tree.controller->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_RAID_45_STRIPE_SIZE", Core::AttributeValue(static_cast<unsigned short>(1024))));
    tree.controller->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_RAID_6_STRIPE_SIZE", Core::AttributeValue(static_cast<unsigned short>(256))));
    EXPECT_EQ(Schema::GetMaxStripeSizeForRaid(tree.logical), 1024);
    EXPECT_EQ(Schema::GetMaxStripeSizeForRaid(tree.controller), 1024);
    // The root sits above the controller, so the limits set on the controller do not reach it.
    EXPECT_EQ(Schema::GetMaxStripeSizeForRaid(tree.root), 512) << "no controller above";
}

} // namespace
} // namespace SchemaTest
