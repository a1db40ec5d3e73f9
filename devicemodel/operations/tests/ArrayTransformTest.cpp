// Expanding and shrinking arrays on simulated controllers: what the planner
// sends, in which order, what the controller then reports, and the refusals
// that send nothing.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/tests/ArrayTransformMachine.h"
#include "devicemodel/operations/settings/ExpandFullStripeCheck.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/operations/transform/WriteExpandArray.h"
#include "devicemodel/operations/transform/WriteShrinkArray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Operations::Test {
namespace {

// The array starts with four drives, and drives 4 and 5 bring it to six. Run clears the command
// log just before the operation, so the expected list holds only what this expansion sent, as
// opcode in hex and logical drive number. The order matters: both commands for volume 0 must come
// before the first one for volume 1.
TEST_F(ArrayTransform, ExpandByTwoDrivesChangesEachVolumeInOrder)
{
    Core::DevicePtr controller = Discover(MachinePath(), "1");
    ASSERT_TRUE(controller);
    const Core::OperationReturn result = Run(controller, Expand("ATTR_VALUE_EXPAND_TYPE_ORIGINAL"), {4, 5});
    EXPECT_EQ(Outcome(result), "ok");
    // Both volumes need fewer blocks per drive on six drives: the first
    // shrinks in place, then the second moves down behind it.
    EXPECT_EQ(ConfigurationCommands("expand"), (Commands_{"50:0", "54:0", "50:1", "54:1"}));

    // The controller reports the new drives and the transformation, and a
    // second expansion waits for it.
    controller = Reread("1");
    // The shared pointer is kept in a local because schemaArray below is a raw pointer into the
    // same object.
    Core::DevicePtr array = ArrayOf(controller);
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    ASSERT_NE(schemaArray, nullptr);
    EXPECT_EQ(schemaArray->GetDataDriveMap().CountDrives(), 6u);
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_IS_ARRAY_TRANSFORMING"), "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE");
    // The filter is asked directly, without running an operation, so the refusal is seen as an
    // availability answer with its reason.
    const Core::FilterReturn answer = WriteExpandArray().pFilterImpl()->Apply(array);
    EXPECT_FALSE(answer.IsAvailable());
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
}

// One drive added to a two-drive mirror gives an odd total of three. The expansion is accepted,
// but the volume comes back at another RAID level, which shows only in the tree read again
// afterwards.
TEST_F(ArrayTransform, MirrorPlusOneDriveBecomesRaid5)
{
    Core::DevicePtr controller = Discover(MachinePath(), "2");
    ASSERT_TRUE(controller);
    EXPECT_EQ(Outcome(Run(controller, Expand("ATTR_VALUE_EXPAND_TYPE_ORIGINAL"), {2})), "ok");
    controller = Reread("2");
    Core::DevicePtr volume = Find(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_5");
}

// Slot 4 starts with two parity groups of three drives. Adding three more gives nine drives, so
// the group size stays at three and the count goes from two to three while the level remains RAID
// 50.
TEST_F(ArrayTransform, Raid50GainsAParityGroupFromThreeDrives)
{
    Core::DevicePtr controller = Discover(MachinePath(), "4");
    ASSERT_TRUE(controller);
    EXPECT_EQ(Outcome(Run(controller, Expand("ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS"), {6, 7, 8})), "ok");
    EXPECT_EQ(ConfigurationCommands("parity"), (Commands_{"50:0", "54:0"}));
    controller = Reread("4");
    Core::DevicePtr volume = Find(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_50");
    EXPECT_EQ(volume->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"), "3");
}

TEST_F(ArrayTransform, RefusedArgumentsSendNothing)
{
    Core::DevicePtr controller = Discover(MachinePath(), "1");
    ASSERT_TRUE(controller);
    // Each outcome is the status followed by the name of the argument it blames, so a row also
    // proves which argument was refused.
    const struct {
        const char* type;
        std::vector<unsigned> drives;
        const char* outcome;
    } cases[] = {
        {nullptr, {4}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_EXPAND_TYPE"},
        // No RAID 50 or 60 volume: parity groups cannot be added.
        {"ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS", {4}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_EXPAND_TYPE"},
        // A member of the array already.
        {"ATTR_VALUE_EXPAND_TYPE_ORIGINAL", {0}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
    };
    // One discovered controller serves every row, since a refused run sends no configuration
    // command that could change it. The log is cleared by each Run, so the emptiness check covers
    // just that row.
    for (const auto& c : cases) {
        const Core::OperationReturn result = Run(controller, Expand(c.type), c.drives);
        EXPECT_EQ(Outcome(result), c.outcome) << (c.type ? c.type : "no type");
        EXPECT_TRUE(ConfigurationCommands("expand").empty());
    }
    // An identifier that names no drive.
    Core::DeviceOperationPtr operation = Expand("ATTR_VALUE_EXPAND_TYPE_ORIGINAL");
    // The controller's own identifier is used because it is a real value that belongs to a device
    // of another kind. It is added by hand since Run can only add identifiers of drives it looks
    // up by number, hence the empty drive list below.
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", controller->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    EXPECT_EQ(Outcome(Run(controller, operation, {})), "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
    EXPECT_TRUE(ConfigurationCommands("expand").empty());
}

// Slot 3 holds a RAID 1+0 array on four drives, where drives can leave only two at a time. Drive 3
// alone is a valid member with a valid type, so the refusal comes from the count and is reported
// as a failure reason, not as an invalid argument.
TEST_F(ArrayTransform, ShrinkMirrorByPairsOnly)
{
    Core::DevicePtr controller = Discover(MachinePath(), "3");
    ASSERT_TRUE(controller);
    const Core::OperationReturn byOne = Run(controller, Shrink("ATTR_VALUE_SHRINK_TYPE_ORIGINAL"), {3});
    EXPECT_EQ(byOne.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS");
    EXPECT_TRUE(ConfigurationCommands("shrink").empty());

    // The same controller object can be used again because the refused attempt sent nothing, so
    // its tree still describes the array.
    const Core::OperationReturn byTwo = Run(controller, Shrink("ATTR_VALUE_SHRINK_TYPE_ORIGINAL"), {2, 3});
    EXPECT_EQ(Outcome(byTwo), "ok");
    EXPECT_EQ(ConfigurationCommands("shrink"), (Commands_{"50:0", "54:0"}));

    // The removed drives stay the array's until the controller has moved
    // the data; then they are free.
    controller = Reread("3");
    // This must be checked before the simulated clock moves, while the transformation is still
    // under way.
    EXPECT_NE(Drive(controller, 3)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    // The simulated transformation needs time to pass before it ends. Without this step the next
    // read would still find drives 2 and 3 assigned.
    sim_->clock().Advance(10000000);
    controller = Reread("3");
    // Any value other than the transforming one passes, so the test does not fix what an idle
    // array reports.
    EXPECT_NE(ArrayOf(controller)->GetValueFor("ATTR_NAME_IS_ARRAY_TRANSFORMING"), "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE");
    for (unsigned drive : {2u, 3u})
        EXPECT_EQ(Drive(controller, drive)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
}

// The shared filters on a discovered array, with one attribute changed at a
// time; the first failing test decides.
TEST_F(ArrayTransform, SharedFiltersRefuseWithTheirReason)
{
    using Attribute = std::pair<const char*, const char*>;
    // Each row changes attributes on one device and gives the expected answer of each filter,
    // where "-" means available. The two cache size rows differ only in the powerless support
    // attribute, which lifts the refusal for a size of zero.
    const struct {
        const char* on;  // "array", "volume" or "controller"
        std::vector<Attribute> attributes;
        const char* capable;    // FilterTransformationCapable
        const char* ldStatus;   // FilterArrayLDStatus
        const char* transform;  // FilterArrayLDTransformStatus
    } cases[] = {
        {"array", {}, "-", "-", "-"},
        {"array",
         {{"ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING", "-", "-"},
        {"controller",
         {{"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "0"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO", "-", "-"},
        {"controller",
         {{"ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "0"},
          {"ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT", "ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE"}},
         "-", "-", "-"},
        {"volume",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "-", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE", "-"},
        {"volume",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"}},
         "-", "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT", "-"},
        {"volume",
         {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS", "ATTR_VALUE_X"}},
         "-", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "-"},
        {"volume",
         {{"ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM", "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"}},
         "-", "-", "ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM"},
    };
    // Turns an answer into the notation of the table, so one comparison covers both availability
    // and the reason.
    auto reason = [](const Core::FilterReturn& answer) {
        return answer.IsAvailable() ? std::string("-") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    };
    for (const auto& c : cases) {
        // Discovery is repeated for each row so that attributes set by an earlier row cannot
        // affect a later one.
        Core::DevicePtr controller = Discover(MachinePath(), "1");
        ASSERT_TRUE(controller);
        Core::DevicePtr array = ArrayOf(controller);
        // The filters are always applied to the array, so the controller and volume rows also
        // prove that they look at the devices around it.
        Core::DevicePtr target = std::string(c.on) == "array"    ? array
                                 : std::string(c.on) == "volume" ? Find(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
                                                                 : controller;
        for (const Attribute& a : c.attributes)
            target->SetAttribute(Core::NamedAttribute(a.first, a.second));
        // Only the first attribute names the row in a failure message, so both cache size rows
        // print the same name.
        const std::string name = c.attributes.empty() ? "none" : c.attributes.front().first;
        EXPECT_EQ(reason(FilterTransformationCapable().Apply(array)), c.capable) << name;
        EXPECT_EQ(reason(FilterArrayLDStatus().Apply(array)), c.ldStatus) << name;
        EXPECT_EQ(reason(FilterArrayLDTransformStatus().Apply(array)), c.transform) << name;
        // This filter shares the expected column of the one above: in these rows it refuses only
        // for the stripe size, and stays available even when the array is transforming or a volume
        // has failed.
        EXPECT_EQ(reason(FilterArrayTransformationCapable().Apply(array)), c.transform) << name;
    }
}

// A mirror of two drives with a 512-block stripe grown to three drives needs
// a full stripe of 1536 blocks.
TEST_F(ArrayTransform, OddMirrorExpansionStaysWithinTheSafeFullStripe)
{
    // The smaller of the two sizes is the limit. In the second row it is 1024, below the 1536
    // needed, and 1024 / 512 gives the 2 disks reported. In the third row the cache size sets the
    // same limit. With no safe size and a cache size of 0, nothing is limited.
    const struct {
        const char* safe;  // null: the controller publishes none
        const char* cache;
        const char* outcome;
        const char* maxDisks;
    } cases[] = {
        {"2048", "4096", "ok", ""},
        {"1024", "4096", "ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED", "2"},
        {"8192", "1024", "ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED", "2"},
        {nullptr, "0", "ok", ""},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(MachinePath(), "2");
        ASSERT_TRUE(controller);
        // Whatever discovery published is removed first, so the row with null really runs without
        // a safe size.
        Core::RemoveAttributeByName(*controller, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE");
        if (c.safe != nullptr)
            controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", c.safe));
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", c.cache));
        // The raw pointer stays in use after the returned shared pointer is gone, so controller
        // must remain in scope to keep the device tree alive.
        auto* array = dynamic_cast<Schema::Array*>(ArrayOf(controller).get());
        ASSERT_NE(array, nullptr);
        // The result starts as success and the check records a failure in it, so "ok" means that
        // the check found nothing to refuse.
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        CheckExpandFullStripeSize(*array, controller, 1, result);
        EXPECT_EQ(Outcome(result), c.outcome) << (c.safe ? c.safe : "none");
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_MAX_DISKS"), c.maxDisks);
        // An even total is never limited.
        Core::OperationReturn even("ATTR_VALUE_STATUS_SUCCESS");
        // Two added drives make four. The full stripe would then be 2048 blocks, above the 1024
        // limit of the second row, yet the check must still pass.
        CheckExpandFullStripeSize(*array, controller, 2, even);
        EXPECT_EQ(Outcome(even), "ok");
    }
}

// Two data drives and one more: three times the widest mirrored stripe
// against the smaller of the safe full stripe and the transformation memory.
TEST_F(ArrayTransform, FullStripeCheckCountsOnlyMirroredVolumes)
{
    // The limit divided by the stripe gives maxDisks: 1024 / 256 is 4, enough for three drives,
    // while 512 / 256 is 2 and the expansion is refused. A maxDisks of 0 means that no volume sets
    // a limit, not that no drives are allowed.
    const struct {
        const char* raid;
        const char* stripe;
        const char* safe;
        const char* outcome;
        unsigned maxDisks;
    } cases[] = {
        {"ATTR_VALUE_RAID_10", "256", "1024", "ok", 4}, // 768 fits
        {"ATTR_VALUE_RAID_10", "256", "512", "ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED", 2},
        {"ATTR_VALUE_RAID_5", "4096", "512", "ok", 0}, // parity volumes are not limited here
        {"ATTR_VALUE_RAID_1", "0", "512", "ok", 0}, // a stripe of 0 never divides
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(MachinePath(), "2");
        ASSERT_TRUE(controller);
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", c.safe));
        // 4096 is above every safe size in the table, so the safe size alone decides each row.
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "4096"));
        Core::DevicePtr volume = Find(ArrayOf(controller), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        // Only the attributes of the discovered volume change. The array keeps its two drives
        // whatever level the row names.
        volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_RAID", c.raid));
        volume->SetAttribute(Core::NamedAttribute("ATTR_NAME_STRIPE_SIZE", c.stripe));
        auto* array = dynamic_cast<Schema::Array*>(ArrayOf(controller).get());
        ASSERT_NE(array, nullptr);
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        CheckExpandFullStripeSize(*array, controller, 1, result);
        EXPECT_EQ(Outcome(result), c.outcome) << c.raid << " " << c.stripe << " " << c.safe;
        // The helper is called with the same arguments as the check, so the number and the verdict
        // are compared for the same case.
        EXPECT_EQ(MaxDataDrivesForFullStripe(*array, controller, 1), c.maxDisks) << c.raid << " " << c.stripe;
    }
}

TEST(ArrayDriveCounts, LeastCommonMultipleAndBlocksPerDrive)
{
    EXPECT_EQ(LeastCommonMultiple(4, 6), 12u);
    // A zero is left out of the calculation instead of making the result zero, and two zeros give
    // 1, so these results can still be used as a divisor.
    EXPECT_EQ(LeastCommonMultiple(0, 5), 5u);
    EXPECT_EQ(LeastCommonMultiple(0, 0), 1u);
    // Whole stripes a multiple of the data drives: the part of a stripe left
    // over is counted once; otherwise one more whole stripe per drive.
    EXPECT_EQ(BlocksPerDriveFor(3 * 512 + 100, 512, 3), 512u + 100u);
    // Four whole stripes over three data drives leave one over, so each drive is given two
    // stripes, 1024 blocks.
    EXPECT_EQ(BlocksPerDriveFor(4 * 512, 512, 3), 2u * 512u);
    // A stripe size of zero yields zero blocks rather than a division by zero.
    EXPECT_EQ(BlocksPerDriveFor(1000, 0, 3), 0u);
}

} // namespace
} // namespace Operations::Test
