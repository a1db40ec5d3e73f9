// The shrink choices of discovered arrays: the fewest drives the volumes
// need, the step drives go in, and what is left when nothing can go.
#include "devicemodel/operations/tests/ArrayTransformMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

constexpr const char* kShrinkTypeName = "ATTR_NAME_SHRINK_TYPE";
constexpr const char* kShrinkPlain = "ATTR_VALUE_SHRINK_TYPE_ORIGINAL";
constexpr const char* kShrinkRemoveGroups = "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS";

TEST_F(ArrayTransform, ShrinkChoicesFollowEachVolumesMinimumAndStep)
{
    using Attribute = std::pair<const char*, const char*>;
    const struct {
        const char* name;
        const char* slot;
        std::vector<Attribute> volume; // changed on the array's first volume
        const char* type; // offered alone and default; null: none
        const char* counts; // its drives: minimum, maximum, increment
    } cases[] = {
        // Both volumes fit on three drives: one may go.
        {"RAID 5 on four drives", "1", {}, kShrinkPlain, "1 1 1"},
        {"RAID 1+0 on four drives", "3", {}, kShrinkPlain, "2 2 2"},
        // Two groups need three drives each, with or without a group less.
        {"RAID 50 in two groups on six", "4", {}, nullptr, ""},
        // Three groups of two: a whole group may go, never a single drive.
        {"RAID 50 in three groups on six", "4", {{"ATTR_NAME_PARITY_GROUP_COUNT", "3"}}, kShrinkRemoveGroups, "2 2 2"},
        {"a level without a drive minimum", "3", {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1E"}}, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Core::DevicePtr controller = Discover(MachinePath(), c.slot);
        ASSERT_TRUE(controller);
        Core::DevicePtr array = ArrayOf(controller);
        for (const Attribute& a : c.volume)
            Find(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")->SetAttribute(Core::NamedAttribute(a.first, a.second));
        const Common::shared_ptr<Core::Capability> tree = WriteShrinkArray().GetCapability(array);
        if (c.type == nullptr) {
            EXPECT_TRUE(ChoiceMarks(tree, kShrinkTypeName).empty());
            EXPECT_EQ(tree->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
                      "ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED");
            continue;
        }
        EXPECT_EQ(ChoiceMarks(tree, kShrinkTypeName), (std::vector<std::string>{c.type + std::string(" default")}));
        EXPECT_EQ(DriveCounts(tree, kShrinkTypeName, c.type), c.counts);
        EXPECT_FALSE(tree->HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"));
    }
}

// Only an offered type and the array's own drives are taken, so a drive
// that is not a member cannot make up the count; nothing is sent otherwise.
TEST_F(ArrayTransform, ShrinkTakesOnlyAnOfferedTypeAndTheArraysOwnDrives)
{
    Core::DevicePtr controller = Discover(MachinePath(), "3");
    ASSERT_TRUE(controller);
    const struct {
        const char* type;
        std::vector<unsigned> drives;
        const char* outcome;
    } cases[] = {
        {nullptr, {2, 3}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_SHRINK_TYPE"},
        // No RAID 50 or 60 volume: no group to remove.
        {kShrinkRemoveGroups, {2, 3}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_SHRINK_TYPE"},
        {kShrinkPlain, {4, 5}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {kShrinkPlain, {3, 4}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Outcome(Run(controller, Shrink(c.type), c.drives)), c.outcome) << (c.type ? c.type : "no type");
        EXPECT_TRUE(ConfigurationCommands("shrink").empty());
    }
}

} // namespace
} // namespace Operations::Test
