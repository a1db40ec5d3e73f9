// The availability of array, logical-drive, unused-space and unassigned-drive
// configuration, judged on simulated controllers and on small fixtures.
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/tests/CreationMachine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Operations::Test {

namespace {

// "reason | comment", or "available".
std::string FilterAnswer(const Core::FilterReturn& answer)
{
    // Turns an answer into one string, so a single equality in a test covers availability, reason
    // and comment together.
    if (answer.IsAvailable())
        return "available";
    // Without a comment attribute the text is the bare reason, so an expected value lacking " | "
    // also asserts that the filter gave no comment.
    std::string text = answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    if (answer.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"))
        text += " | " + answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT");
    return text;
}

// Gives the first array in the finder's order, or a null pointer where the controller has none.
Core::DevicePtr FirstArray(const Core::DevicePtr& controller)
{
    Core::DeviceList arrays = FindArrays(controller);
    // The emptiness check comes first because Begin() of an empty list must not be dereferenced.
    return arrays.IsEmpty() ? Core::DevicePtr() : *arrays.Begin();
}

// These constants have the exact form FilterAnswer builds and are compared letter for letter, so a
// change to a filter's wording has to be made here too.
constexpr const char* kHbaMode = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE | Controller is in HBA mode, or "
                                 "scheduled to be in HBA mode after the next reboot";
constexpr const char* kMismatch = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS | The controller has "
                                  "connected physical drives with mismatched port modes.";
constexpr const char* kNoSpace = "ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE | The size available "
                                 "is smaller than the minimum allowable data volume size";

} // namespace

// On the test machine only slots 5 and 6 have an array. There the unused-space answer equals that
// of the first array, comment included, while the slots without an array give the bare no-space
// reason.
TEST_F(CreationMachine, FiltersOnSimulatedControllers)
{
    const struct {
        const char* machine;
        const char* slot;
        // Serves two expectations, since array creation and the unassigned-drive configuration
        // must give the same answer for a controller.
        const char* createArray;
        const char* createLogicalDrive; // on the first array; "" without one
        const char* unusedSpace;
    } cases[] = {
        {"test", "1", "available", "", "ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE"},
        {"test", "4", kHbaMode, "", "ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE"},
        {"test", "3", kMismatch, "", "ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_CREATION_NOT_AVAILABLE"},
        {"test", "5", "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED",
         "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED | The maximum number of logical drives has "
         "been reached on this controller",
         "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED | The maximum number of logical drives has "
         "been reached on this controller"},
        {"test", "6", "ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE", kNoSpace, kNoSpace},
        {"default", "1", "available", "available", "available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " slot " + c.slot);
        Core::DevicePtr controller =
            Discover(std::string(c.machine) == "default" ? DefaultMachinePath() : TestMachinePath(), c.slot);
        // A missing controller ends the whole test, not just this row, because everything after it
        // uses the pointer.
        ASSERT_TRUE(controller);
        EXPECT_EQ(FilterAnswer(FilterCreateArray().Apply(controller)), c.createArray);
        // The unassigned-drive configuration asks the controller of any device.
        EXPECT_EQ(FilterAnswer(FilterConfigureUnassignedPhysicalDrive().Apply(controller)), c.createArray);
        Core::DevicePtr array = FirstArray(controller);
        // The filter is not applied to a null array; an empty text takes its place. A row with ""
        // therefore expects a controller without arrays, and slots 5 and 6 fail if their array is
        // gone.
        EXPECT_EQ(array ? FilterAnswer(FilterCreateLogicalDrive(false, false).Apply(array)) : "", c.createLogicalDrive);
        EXPECT_EQ(FilterAnswer(FilterConfigureUnusedSpace().Apply(controller)), c.unusedSpace);
    }
}

// Slot 5 is the controller whose row above refuses a new logical drive because the maximum count
// is reached. Passing true as the first argument asks about extending instead, so the same array
// is available.
TEST_F(CreationMachine, ExtendingIsNotHeldBackByTheLogicalDriveLimit)
{
    Core::DevicePtr controller = Discover(TestMachinePath(), "5");
    ASSERT_TRUE(controller);
    // The array is not checked for null here: the test relies on slot 5 having one, as the table
    // above does.
    EXPECT_EQ(FilterAnswer(FilterCreateLogicalDrive(true, false).Apply(FirstArray(controller))), "available");
    // A caching volume needs 33,554,432 blocks; the data array is not a cache array either.
    EXPECT_EQ(GetMinimumCachingVolumeBlocks(), 33554432u);
    // The second argument asks for a caching volume. Only the reason is compared, so the comment's
    // wording stays open.
    EXPECT_EQ(
        FilterCreateLogicalDrive(true, true).Apply(FirstArray(controller)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
        "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
}

// One controller with an unassigned drive below the root; arrays on demand.
struct FilterTree {
    // Starts from a state in which array creation is available: the controller is OK and its one
    // unassigned drive is OK. The tests change attributes from there.
    FilterTree()
    {
        root->AddChild(controller);
        controller->AddChild(drive);
        Set(controller, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
        Set(drive, {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
                    {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    }

    // Setting a name again replaces its value. The tests rely on this when they override the
    // drive's OK status or an array's next data offset of 0. An empty map leaves the device as it
    // is.
    static void Set(const Core::DevicePtr& device, const std::map<std::string, std::string>& attributes)
    {
        for (const auto& [name, value] : attributes)
            device->SetAttribute(Core::NamedAttribute(name, value));
    }

    // An array of two data drives with the given free space.
    Core::DevicePtr AddArray(const std::string& freeBlocks)
    {
        Schema::BmicTransport limits("", 32, 128);
        PhysicalDriveMap data(limits);
        // Each array gets its own pair of drives: array 0 has 0 and 1, array 1 has 2 and 3, and
        // array 31 has 62 and 63. Both must be set before the constructor call below increments
        // the counter.
        data.SetDrive(arrays_ * 2);
        data.SetDrive(arrays_ * 2 + 1);
        PhysicalDriveMap empty(limits);
        Core::DevicePtr array(new Schema::Array(static_cast<std::uint16_t>(arrays_++), LogicalDriveMap(limits), data,
                                                empty, empty, empty, empty, Schema::LogicalDriveAddressList(), 0, 0));
        // The free blocks are the total over both drives, not the amount per drive. No status is
        // set on the array.
        Set(array, {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"},
                    {"ATTR_NAME_NEXT_DATA_OFFSET", "0"},
                    {"ATTR_NAME_FREE_BLOCKS", freeBlocks}});
        controller->AddChild(array);
        return array;
    }

    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller{new Schema::ArrayController("ctl", 32, 128, "K")};
    Core::DevicePtr drive{new Schema::PhysicalDrive("pd", 5, 2)};
    // Counts per tree, so a fresh tree numbers its arrays and drives from 0 again.
    unsigned arrays_ = 0;
};

TEST(ConfigurationFilters, SpaceForTheSmallestVolume)
{
    FilterTree tree;
    const Core::DevicePtr& controller = tree.controller;
    auto AddArray = [&tree](const std::string& freeBlocks) { return tree.AddArray(freeBlocks); };
    auto Set = FilterTree::Set;
    // Over two drives and stripes of 512 blocks, 16,258 free blocks each
    // round to 32,130 (two cylinders of 63 sectors); one block less each to
    // 16,065.
    Core::DevicePtr enough = AddArray("32516");
    // 32,514 blocks over two drives are 16,257 each, so the two arrays sit on either side of the
    // limit.
    Core::DevicePtr tooLittle = AddArray("32514");
    EXPECT_EQ(FilterAnswer(FilterCreateLogicalDrive(false, false).Apply(enough)), "available");
    EXPECT_EQ(FilterAnswer(FilterCreateLogicalDrive(false, false).Apply(tooLittle)), kNoSpace);
    // Only the first array has room; the answer is then available with no reason.
    EXPECT_EQ(FilterAnswer(FilterConfigureUnusedSpace().Apply(controller)), "available");
    // The space still suffices, so this refusal comes from the array's status alone.
    Set(enough, {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}});
    EXPECT_EQ(FilterAnswer(FilterCreateLogicalDrive(false, false).Apply(enough)),
              "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE | The array status is initializing "
              "but the controller does not support enhanced RPI");
    // The array keeps its initializing status. The support is read from the controller, although
    // the filter is applied to the array, and it lifts the refusal.
    Set(controller, {{"ATTR_NAME_ENHANCED_RPI_SUPPORTED", "ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE"}});
    EXPECT_EQ(FilterAnswer(FilterCreateLogicalDrive(false, false).Apply(enough)), "available");
    // Beyond 2 TiB only with large drives.
    Set(enough, {{"ATTR_NAME_NEXT_DATA_OFFSET", "4294967296"}});
    // 4,294,967,296 is 2^32 blocks, or 2 TiB at 512 bytes each. The controller still has its RPI
    // attribute, so the offset is the only new obstacle.
    EXPECT_EQ(FilterAnswer(FilterCreateLogicalDrive(false, false).Apply(enough)),
              "ATTR_VALUE_UNAVAILABLE_REASON_MAX_CREATEABLE_OFFSET_REACHED | The maximum data offset in the array has "
              "been reached (>2TB not supported)");
}

// Where several obstacles apply, the earlier check decides: the row with encryption on, volume
// creation off and a controller that is not OK must answer with the encryption lockout, not the
// status. A drive with a predicted failure stays usable until predictive spare rebuild is enabled
// on the controller.
TEST(ConfigurationFilters, ArrayCreationChecksInOrder)
{
    const struct {
        std::map<std::string, std::string> controller;
        const char* driveStatus;
        const char* answer;
    } cases[] = {
        {{}, "ATTR_VALUE_STATUS_OK", "available"},
        {{}, "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE"},
        {{}, "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE", "available"},
        {{{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}},
         "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE",
         "ATTR_VALUE_UNAVAILABLE_REASON_UNASSIGNED_DRIVES_FOR_CREATION_NOT_AVAILABLE"},
        {{{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"},
          {"ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED", "ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"}},
         "ATTR_VALUE_STATUS_OK",
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT"},
        {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"}},
         "ATTR_VALUE_STATUS_OK",
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK | Controller attr ATTR_NAME_STATUS is not OK"},
        {{{"ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT", "ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE"}},
         "ATTR_VALUE_STATUS_OK",
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT"},
    };
    for (const auto& c : cases) {
        // A new tree for each row keeps one row's attributes out of the next.
        FilterTree tree;
        FilterTree::Set(tree.controller, c.controller);
        // This is the tree's only unassigned drive, so when it has failed nothing is left to build
        // an array from.
        FilterTree::Set(tree.drive, {{"ATTR_NAME_STATUS", c.driveStatus}});
        EXPECT_EQ(FilterAnswer(FilterCreateArray().Apply(tree.controller)), c.answer) << c.driveStatus;
    }
    // The controller's limit counts arrays first, then logical drives.
    FilterTree full;
    // The unassigned drive is still there and OK, and the tree has no logical drives, so at 32
    // arrays their count is the only obstacle.
    for (unsigned i = 0; i < 32; ++i)
        full.AddArray("100000");
    EXPECT_EQ(FilterAnswer(FilterCreateArray().Apply(full.controller)),
              "ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED");
}

// The drive hangs directly below the root, so neither device is a controller or has one above it.
// The filters must still give an answer.
TEST(ConfigurationFilters, DevicesWithoutAnArrayControllerAreNotApplicable)
{
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr drive(new Schema::PhysicalDrive("pd", 5, 2));
    root->AddChild(drive);
    const std::string notApplicable = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
    for (const Core::DevicePtr& device : {root, drive}) {
        EXPECT_EQ(FilterAnswer(FilterCreateArray().Apply(device)), notApplicable);
        EXPECT_EQ(FilterAnswer(FilterCreateLogicalDrive(false, false).Apply(device)), notApplicable);
        EXPECT_EQ(FilterAnswer(FilterConfigureUnusedSpace().Apply(device)), notApplicable);
        EXPECT_EQ(FilterAnswer(FilterConfigureUnassignedPhysicalDrive().Apply(device)), notApplicable);
    }
}

} // namespace Operations::Test
