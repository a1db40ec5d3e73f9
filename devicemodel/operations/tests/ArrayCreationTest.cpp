// Array creation on simulated controllers: which drives make an array, what
// the array looks like, and that nothing reaches the controller.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/create/ArrayDeviceBuilder.h"
#include "devicemodel/operations/create/CreateOperations.h"
#include "devicemodel/operations/create/DriveStatusUsable.h"
#include "devicemodel/operations/create/WriteCreateArray.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <gtest/gtest.h>

namespace Operations::Test {

namespace {

// Each call builds a fresh operation, so no request starts with drive arguments left over from an
// earlier one.
Core::DeviceOperationPtr NewCreateArray()
{
    return Core::DeviceOperationPtr(new WriteCreateArray);
}

// Both criteria have to match, as arrays are told apart by number and other device types share the
// subtree. The number is compared as text. A search without a match ends in a null pointer, and so
// does a device that is not a Schema::Array. The returned pointer owns nothing: it stays usable as
// long as the tree holds the array, so keep the controller's tree alive while using it.
Schema::Array* ArrayNumbered(const Core::DevicePtr& controller, const std::string& number)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", number));
    return dynamic_cast<Schema::Array*>(finder.FindFirst(Core::DeviceFinder::Subtree).get());
}

// "interface: drive numbers" per choice of the parameter tree, in order.
std::vector<std::string> Groups(const Common::shared_ptr<Core::Capability>& tree)
{
    // The tree is walked four levels deep: parameter, interface choice, group, drive. Choices keep
    // the order of the tree, so a comparison with an expected list also checks which interface
    // comes first.
    std::vector<std::string> groups;
    for (auto i = tree->SubCapabilitiesBegin(); i != tree->SubCapabilitiesEnd(); ++i) {
        for (auto choice = (*i)->SubCapabilitiesBegin(); choice != (*i)->SubCapabilitiesEnd(); ++choice) {
            std::string line = (*choice)->GetValueFor("ATTR_NAME_INTERFACE");
            // The mark goes in before the colon, which gives lines such as
            // "ATTR_VALUE_INTERFACE_SAS_SSD (default): 140 141".
            if ((*choice)->HasAttribute("ATTR_NAME_DEFAULT_VALUE"))
                line += " (default)";
            line += ":";
            // Drives of all groups below a choice run together in one line, so a test built on
            // this text does not notice how a choice is divided into groups.
            for (auto g = (*choice)->SubCapabilitiesBegin(); g != (*choice)->SubCapabilitiesEnd(); ++g)
                for (auto d = (*g)->SubCapabilitiesBegin(); d != (*g)->SubCapabilitiesEnd(); ++d) {
                    // The drive number is the part of the identifier after its last colon: one
                    // ending in ":140" adds " 140". Without a colon, rfind gives npos, adding 1
                    // wraps to 0 and the whole identifier is printed.
                    const std::string id = (*d)->GetValueFor("ATTR_NAME_UNIQUE_ID");
                    line += " " + id.substr(id.rfind(':') + 1);
                }
            groups.push_back(line);
        }
    }
    return groups;
}

} // namespace

TEST_F(CreationMachine, FourSataDrivesMakeAnArrayInTheTreeOnly)
{
    Core::DevicePtr controller = Discover(DefaultMachinePath(), "2");
    ASSERT_TRUE(controller);
    // Emptied after discovery, so that the check for an empty log below concerns the creation
    // alone.
    sim_->machine().Log().Clear();

    const Core::OperationReturn result = RunWithDrives(controller, NewCreateArray(), {0, 1, 2, 3});

    EXPECT_EQ(Outcome(result), "array 0");
    EXPECT_TRUE(sim_->machine().Log().Entries().empty()) << "the controller learns of it with its first volume";
    Schema::Array* array = ArrayNumbered(controller, "0");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetValueFor("ATTR_NAME_UNIQUE_ID"), controller->GetValueFor("ATTR_NAME_UNIQUE_ID") + ",A:0");
    // The length is in bytes: 32 times 8 bits, one bit per drive, makes room for 256 drives. The
    // count on the next line is of the bits set, one for each drive requested.
    EXPECT_EQ(array->GetDataDriveMap().GetLength(), 32u) << "a 256-drive map";
    EXPECT_EQ(array->GetDataDriveMap().CountDrives(), 4u);
    EXPECT_EQ(array->GetAccelerationMode(), 0u);
    for (unsigned number : {0u, 1u, 2u, 3u})
        EXPECT_EQ(Drive(controller, number)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_DATA");
    // Drive 140 was not in the request and must stay free, since the second array below is made
    // from it.
    EXPECT_EQ(Drive(controller, 140)->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");

    // The next array takes the next number; drives already used are refused.
    EXPECT_EQ(Outcome(RunWithDrives(controller, NewCreateArray(), {140, 141})), "array 1");
    EXPECT_EQ(Outcome(RunWithDrives(controller, NewCreateArray(), {0})),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
}

TEST_F(CreationMachine, RefusedSetsLeaveEveryDriveAsItWas)
{
    // The mixed pair is given in both orders so that the refusal cannot depend on which drive
    // comes first. Five drives are one more than the limit on slot 1 of the test machine, where
    // the next test succeeds with four. An empty request is refused as an invalid drive type, not
    // as an invalid argument.
    const struct {
        const char* machine;
        const char* slot;
        std::vector<unsigned> drives;
        const char* outcome;
    } cases[] = {
        {"default", "2", {0, 140}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE"},
        {"default", "2", {140, 0}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE"},
        // A spare, and a drive of another array.
        {"default", "1", {8, 6}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {"default", "1", {0}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        // SAS drives on a controller that reports unsupported ones.
        {"test", "2", {0}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE"},
        {"test",
         "1",
         {0, 1, 2, 3, 4},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY"},
        {"test", "1", {}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " slot " + c.slot + " " + c.outcome);
        // The machine is discovered anew for each case, so drive types and arrays from one case do
        // not reach the next.
        Core::DevicePtr controller =
            Discover(std::string(c.machine) == "default" ? DefaultMachinePath() : TestMachinePath(), c.slot);
        ASSERT_TRUE(controller);
        // Types are recorded before the run, in the order of the case's drives, because the loop
        // at the end compares them by index. This matters for sets like {0, 140}, where the first
        // drive is acceptable by itself: marking drives one by one before the whole set is checked
        // would leave it as a data drive.
        std::vector<std::string> before;
        for (unsigned number : c.drives)
            before.push_back(Drive(controller, number)->GetValueFor("ATTR_NAME_DRIVE_TYPE"));
        const std::size_t arrays = FindArrays(controller).Size();

        EXPECT_EQ(Outcome(RunWithDrives(controller, NewCreateArray(), c.drives)), c.outcome);

        // For the empty request this is the one check of the tree, as there are no drives to
        // compare.
        EXPECT_EQ(FindArrays(controller).Size(), arrays);
        for (std::size_t i = 0; i < c.drives.size(); ++i)
            EXPECT_EQ(Drive(controller, c.drives[i])->GetValueFor("ATTR_NAME_DRIVE_TYPE"), before[i]);
    }
}

TEST_F(CreationMachine, DriveCountUpToTheLimitAndTheAcceleratedPath)
{
    Core::DevicePtr controller = Discover(TestMachinePath(), "1");
    ASSERT_TRUE(controller);
    // The same drive twice counts once.
    EXPECT_EQ(Outcome(RunWithDrives(controller, NewCreateArray(), {0, 1, 2, 3, 3})), "array 0");
    EXPECT_EQ(ArrayNumbered(controller, "0")->GetAccelerationMode(), 0u);

    // Run on the same tree as the array before it, hence number 1. Its mode of 1 contrasts with
    // the 0 of the first array, whose drives are not SSDs.
    EXPECT_EQ(Outcome(RunWithDrives(controller, NewCreateArray(), {5, 6})), "array 1");
    EXPECT_EQ(ArrayNumbered(controller, "1")->GetAccelerationMode(), 1u) << "SSDs on an I/O bypass controller";

    // A caching array of the same SSDs does not take the path.
    Core::DevicePtr other = Discover(TestMachinePath(), "1");
    // The new discovery starts from a tree without the two arrays made above, so drives 5 and 6
    // are free again and the caching array gets number 0.
    Core::DeviceOperationPtr caching(new WriteCreateCachingArray);
    EXPECT_EQ(Outcome(RunWithDrives(other, caching, {5, 6})), "array 0");
    Schema::Array* cache = ArrayNumbered(other, "0");
    EXPECT_EQ(cache->GetAccelerationMode(), 0u);
    EXPECT_EQ(cache->GetValueFor("ATTR_NAME_ARRAY_TYPE"), "ATTR_VALUE_ARRAY_TYPE_CACHE");
    // Drives 0 and 1 are free in this tree too, so it is their type that a caching array refuses:
    // they are SAS drives but not SSDs.
    EXPECT_EQ(Outcome(RunWithDrives(other, Core::DeviceOperationPtr(new WriteCreateCachingArray), {0, 1})),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE");
}

TEST_F(CreationMachine, CreationFeaturesOfTheSimulatedControllers)
{
    const struct {
        const char* slot;
        const char* attribute;
    } cases[] = {
        {"1", "ATTR_NAME_IO_BYPASS_SUPPORTED"},
        {"1", "ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED"},
        {"2", "ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES"},
        {"4", "ATTR_NAME_HBA_MODE_ENABLED"},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(TestMachinePath(), c.slot);
        ASSERT_TRUE(controller);
        EXPECT_TRUE(controller->IsAttributeTrue(c.attribute)) << c.slot << " " << c.attribute;
        // Slot 6 serves as the counterexample for every row: an attribute that discovery set on
        // all controllers alike would pass the check above but fail here.
        EXPECT_FALSE(Discover(TestMachinePath(), "6")->IsAttributeTrue(c.attribute)) << c.attribute;
    }
    auto* noRaid5 = dynamic_cast<Schema::ArrayController*>(Discover(TestMachinePath(), "6").get());
    EXPECT_FALSE(noRaid5->IsRaid5Allowed());
    Core::DevicePtr mixed = Discover(TestMachinePath(), "3");
    // Two drives of one controller are compared, which shows that the attribute is worked out per
    // drive and not once for the controller.
    EXPECT_TRUE(Drive(mixed, 1)->IsAttributeFalse("ATTR_NAME_DRIVE_PORTS_MATCH")) << "its own connector mode";
    EXPECT_TRUE(Drive(mixed, 0)->IsAttributeTrue("ATTR_NAME_DRIVE_PORTS_MATCH"));
}

TEST_F(CreationMachine, NewArrayTakesTheLowestFreeNumber)
{
    Core::DevicePtr controller = Discover(DefaultMachinePath(), "1");
    ASSERT_TRUE(controller);
    // A lowest free number of 3 means that 0, 1 and 2 are all taken.
    EXPECT_EQ(LowestFreeArrayNumber(controller), 3u);
    // Removing array 0 leaves 1 and 2. Numbering by count would now give 2 and collide with an
    // existing array, while looking for the first gap gives 0.
    controller->RemoveChild(*FindArrays(controller).Begin());
    EXPECT_EQ(LowestFreeArrayNumber(controller), 0u) << "not the count of arrays left, which array 2 holds";
}

TEST_F(CreationMachine, ParameterTreeGroupsDrivesByInterface)
{
    Core::DevicePtr controller = Discover(DefaultMachinePath(), "2");
    ASSERT_TRUE(controller);
    WriteCreateArray operation;
    EXPECT_EQ(Groups(operation.GetCapability(controller)),
              (std::vector<std::string>{"ATTR_VALUE_INTERFACE_SAS_SSD (default): 140 141",
                                        "ATTR_VALUE_INTERFACE_SATA: 0 1 2 3"}));

    controller = Discover(TestMachinePath(), "1");
    ASSERT_TRUE(controller);
    // A device-managed shingled drive is a group of its own.
    Drive(controller, 3)
        ->SetAttribute(Core::NamedAttribute("ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT",
                                            "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM"));
    // Drive 3 would otherwise stand with 0, 1, 2 and 4 under SAS. The attribute has to be set
    // before the tree is asked for, as GetCapability reads the drives at the time of the call.
    EXPECT_EQ(
        Groups(operation.GetCapability(controller)),
        (std::vector<std::string>{"ATTR_VALUE_INTERFACE_SAS_SSD (default): 5 6", "ATTR_VALUE_INTERFACE_SAS: 0 1 2 4",
                                  "ATTR_VALUE_INTERFACE_SAS_SMR_DM: 3", "ATTR_VALUE_INTERFACE_SATA: 7"}));
    // A predicted failure is offered until the controller rebuilds early.
    controller->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"));
    // Four choices become three: a choice whose last drive is no longer offered disappears from
    // the tree instead of staying as an empty line.
    EXPECT_EQ(Groups(operation.GetCapability(controller)).size(), 3u);

    // Mixed recording support is refused by the visit too.
    EXPECT_EQ(Outcome(RunWithDrives(controller, NewCreateArray(), {2, 3})),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE");

    controller = Discover(TestMachinePath(), "6");
    EXPECT_EQ(Groups(operation.GetCapability(controller)).size(), 0u) << "no unassigned drive";
}

// The tree is built by hand, without a simulated machine, to get a drive number above what the
// controller can hold. Cut to a byte, 300 becomes 300 - 256 = 44, which is below 128 and would be
// accepted.
TEST(WriteCreateArray, DriveNumbersAreReadInFull)
{
    // Read as a byte, drive 300 would pass for drive 44 of a 128-drive controller.
    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr controller(new Schema::ArrayController("ctl", 32, 128, "K"));
    root->AddChild(controller);
    for (int number : {5, 300}) {
        Core::DevicePtr drive(new Schema::PhysicalDrive("pd", number, 0));
        // Both drives are unassigned, so that drive 300 is refused for its number and not for
        // being in use.
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
        controller->AddChild(drive);
    }
    // A limit of 8 keeps the two requested drives well below the maximum, so the drive count
    // cannot be what refuses them.
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAX_DRIVES_PER_ARRAY", "8"));
    Core::DevicePtr kept = CreationMachine::Drive(controller, 5);
    // Drive 5 is valid and comes first, which makes the next check meaningful: it must still be
    // unassigned although the request failed at its neighbour.
    EXPECT_EQ(Outcome(CreationMachine::RunWithDrives(controller, NewCreateArray(), {5, 300})),
              "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID");
    EXPECT_EQ(kept->GetValueFor("ATTR_NAME_DRIVE_TYPE"), "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    // The same drive alone succeeds, which proves that the hand-built controller can take an array
    // and that 300 caused the refusal.
    EXPECT_EQ(Outcome(CreationMachine::RunWithDrives(controller, NewCreateArray(), {5})), "array 0");
}

TEST(DriveStatusUsable, RefusesFailedUnsupportedAndErasingDrives)
{
    // The check works as a list of refused statuses, with each erase stage named separately, a
    // completed erase included.
    for (const char* status :
         {"ATTR_VALUE_STATUS_NOT_SUPPORTED", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA",
          "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS",
          "ATTR_VALUE_STATUS_ERASE_COMPLETED", "ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_STATUS_ERASE_ABORTED"})
        EXPECT_FALSE(IsDriveStatusUsable(status)) << status;
    // Whatever is not on the refused list counts as usable, even an empty status. The last text
    // differs from a refused one by a trailing space, so the match must cover the whole string,
    // not just its beginning. A predicted failure passes here; the parameter tree leaves such
    // drives out separately when early rebuild is enabled.
    for (const char* status :
         {"", "ATTR_VALUE_STATUS_OK", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE", "ATTR_VALUE_STATUS_FAILED "})
        EXPECT_TRUE(IsDriveStatusUsable(status)) << status;
}

} // namespace Operations::Test
