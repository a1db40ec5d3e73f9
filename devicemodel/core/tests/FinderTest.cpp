/*
 * Checks how devices are searched and counted in a small fixed tree, and the operation helpers
 * that build on such searches. Most tests create a FinderTree, change it through the pointers it
 * keeps, and compare the identifiers a finder returns, in order. The count tests matter to the
 * finder tests: a type search may pass over a subtree that holds no device of the type, so a wrong
 * count would hide devices. The last tests cover the owning controller, argument status and the
 * byte lengths of drive maps.
 */
#include "FakeDevices.h"

#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/OperationHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace CoreTest;
using Core::DeviceFinder;
using Core::DevicePtr;
using Core::NamedAttribute;

// root -> controller 1 -> array 2 -> drive 5
//                      -> drive 6
//      -> controller 3
struct FinderTree {
    DevicePtr root = Schema::ModRoot::Create();
    DevicePtr controller1 = Make<FakeController>(1);
    DevicePtr array = Make<FakeArray>(2);
    DevicePtr drive5 = Make<FakeDrive>(5);
    DevicePtr drive6 = Make<FakeDrive>(6);
    DevicePtr controller3 = Make<FakeController>(3);
    // The members keep their own pointers to the devices, so a test can still reach the array or a
    // drive after it was removed from the tree.
    FinderTree()
    {
        root->AddChild(controller1);
        controller1->AddChild(array);
        array->AddChild(drive5);
        controller1->AddChild(drive6);
        root->AddChild(controller3);
    }
};

// Keeps the order of the list, so the comparisons below check the order of the walk and not just
// its members.
std::vector<std::string> Ids(const Core::DeviceList& devices)
{
    std::vector<std::string> ids;
    for (const DevicePtr& device : devices)
        ids.push_back(device->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    return ids;
}

TEST(DeviceFinderTest, WalksUpwardTheSubtreeOrTheStartAlone)
{
    FinderTree tree;
    std::string rootId = tree.root->GetValueFor("ATTR_NAME_UNIQUE_ID");

    Core::DeviceList all;
    DeviceFinder(tree.root).Find(all, DeviceFinder::Subtree);
    // A device comes before its children, and a child's whole subtree before the next sibling:
    // drive 5, two levels below controller 1, is listed ahead of drive 6, which is its direct
    // child.
    EXPECT_EQ(Ids(all), (std::vector<std::string>{rootId, "AC:1", "AC:1,A:2", "AC:1,A:2,PD:5", "AC:1,PD:6", "AC:3"}));

    Core::DeviceList ancestors;
    DeviceFinder(tree.drive5).Find(ancestors, DeviceFinder::Upward);
    EXPECT_EQ(Ids(ancestors), (std::vector<std::string>{"AC:1,A:2,PD:5", "AC:1,A:2", "AC:1", rootId}));

    // None of these numbers is a mode for walking up or down, and the search then falls back to
    // the start device instead of failing or searching everything.
    for (int other : {0, 3, -1}) {
        Core::DeviceList alone;
        DeviceFinder(tree.array).Find(alone, other);
        EXPECT_EQ(Ids(alone), (std::vector<std::string>{"AC:1,A:2"}));
    }
}

TEST(DeviceFinderTest, CriteriaMustAllHold)
{
    FinderTree tree;
    DeviceFinder controllers(tree.root);
    controllers.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    // A second criterion of a name replaces the first.
    controllers.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    Core::DeviceList found;
    controllers.Find(found, DeviceFinder::Subtree);
    EXPECT_EQ(Ids(found), (std::vector<std::string>{"AC:1", "AC:3"}));

    DeviceFinder upward(tree.drive5);
    upward.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    EXPECT_EQ(upward.FindFirst(DeviceFinder::Upward).get(), tree.controller1.get());
    // Self looks at the drive alone, which is no controller, although Upward has just found one
    // from the same start.
    EXPECT_FALSE(upward.FindFirst(DeviceFinder::Self));

    Set(*tree.drive6, "ATTR_NAME_LABEL", "");
    DeviceFinder emptyLabel(tree.root);
    emptyLabel.AddCriterion(NamedAttribute("ATTR_NAME_LABEL", ""));
    // Only drive 6 has the label at all. The root, controller 1, the array and drive 5 come
    // earlier in the walk and lack it, so getting drive 6 proves that a missing attribute does not
    // count as an empty one.
    EXPECT_EQ(emptyLabel.FindFirst(DeviceFinder::Subtree).get(), tree.drive6.get());

    Common::shared_ptr<Core::DeviceAssociation> link(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    link->AddDevice(tree.drive5);
    tree.array->AddAssociation(link);
    DeviceFinder linked(tree.root);
    linked.AddAssociationCriterion("ASSOCIATION_DATA_DRIVE");
    EXPECT_EQ(linked.FindFirst(DeviceFinder::Subtree).get(), tree.array.get());
    // The array has the association but is no drive, and the drives have the type but no
    // association. With both criteria set, no single device fits.
    linked.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    EXPECT_FALSE(linked.FindFirst(DeviceFinder::Subtree));
}

TEST(DeviceFinderTest, StaleDevicesAreOnlyFoundByTheDeletedDeviceFinder)
{
    FinderTree tree;
    tree.controller1->RemoveChild(tree.array);
    // Only the array was removed, yet the drive below it is stale too: the removal reaches down
    // the subtree.
    ASSERT_FALSE(tree.drive5->IsPresent());

    Core::DeviceList present;
    DeviceFinder(tree.drive5).Find(present, DeviceFinder::Subtree);
    EXPECT_TRUE(present.IsEmpty());
    EXPECT_FALSE(DeviceFinder(tree.drive5).FindFirst(DeviceFinder::Self));

    Core::DeviceList deleted;
    Core::DeletedDeviceFinder(tree.drive5).Find(deleted, DeviceFinder::Subtree);
    EXPECT_EQ(deleted.Size(), 1u);
    // Even the deleted-device finder returns nothing for Self, while Subtree from the same start
    // has just returned the drive.
    EXPECT_FALSE(Core::DeletedDeviceFinder(tree.drive5).FindFirst(DeviceFinder::Self));
}

std::uint32_t Drives(const DevicePtr& device)
{
    return device->CountInSubtree(Core::InternDeviceType("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
}

TEST(DeviceTypeCountsTest, FollowChildrenTypesAndRediscoveredTwins)
{
    FinderTree tree;
    EXPECT_EQ(Drives(tree.root), 2u);
    EXPECT_EQ(Drives(tree.controller1), 2u);
    EXPECT_EQ(Drives(tree.array), 1u);
    EXPECT_EQ(Drives(tree.controller3), 0u);

    // A type that changes moves the device in every ancestor's counts.
    Set(*tree.drive5, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    // The new type text begins with the old one but is a type of its own, so the drive leaves one
    // count and enters the other: 2 drives become 1 and 1.
    EXPECT_EQ(Drives(tree.root), 1u);
    EXPECT_EQ(tree.root->CountInSubtree(Core::InternDeviceType("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")), 1u);
    tree.drive5->RemoveAttribute("ATTR_NAME_TYPE");
    EXPECT_EQ(tree.root->CountInSubtree(Core::InternDeviceType("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")), 0u);
    Set(*tree.drive5, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");

    // A rediscovered twin clears the kept device's attributes, then copies
    // its own: the kept device is counted once.
    tree.controller1->AddChild(Make<FakeDrive>(6));
    EXPECT_EQ(Drives(tree.root), 2u);
    // Shows which object is in the tree: clearing the first drive 6 takes its type away and lowers
    // the count from 2 to 1. Had the twin taken its place, the count would have stayed 2.
    tree.drive6->ClearAttributes();
    EXPECT_EQ(Drives(tree.root), 1u);

    // Removing a subtree takes away all it held; a copy of the tree counts the same.
    tree.controller1->AddChild(Make<FakeDrive>(7));
    tree.controller1->RemoveChild(tree.array);
    // Drive 6 has lost its type by now, so drives 5 and 7 were counted. Drive 5 left with the
    // array, which leaves drive 7.
    EXPECT_EQ(Drives(tree.root), 1u);
    EXPECT_EQ(Drives(tree.array), 0u);  // its drive was detached from it too
    EXPECT_EQ(Drives(tree.root->CloneTree()), 1u);
}

TEST(DeviceFinderTest, TypeSearchesSkipOnlySubtreesWithoutTheType)
{
    FinderTree tree;
    // A finder made before any device has its type still finds devices given it later.
    DeviceFinder enclosures(tree.root);
    // Uses a type that no other test here gives a device, so the finder meets it for the first
    // time.
    enclosures.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TEST_ENCLOSURE"));
    Core::DeviceList found;
    enclosures.Find(found, DeviceFinder::Subtree);
    EXPECT_TRUE(found.IsEmpty());
    Set(*tree.drive5, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TEST_ENCLOSURE");
    Set(*tree.controller3, "ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TEST_ENCLOSURE");
    enclosures.Find(found, DeviceFinder::Subtree);
    // The finder is the same one that found nothing before, so it must look at the current counts
    // at each search and not remember the earlier outcome.
    EXPECT_EQ(Ids(found), (std::vector<std::string>{"AC:1,A:2,PD:5", "AC:3"}));
    EXPECT_EQ(enclosures.FindFirst(DeviceFinder::Subtree).get(), tree.drive5.get());

    // Subtree order across branches, with an added device deep down.
    DevicePtr drive8 = Make<FakeDrive>(8);
    tree.array->AddChild(drive8);
    DeviceFinder drives(tree.root);
    drives.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    Core::DeviceList all;
    drives.Find(all, DeviceFinder::Subtree);
    // Drive 5 became an enclosure above and is left out. Drive 8 was added below the array, so the
    // array's count and its ancestors' counts must have grown for the search to go down there.
    EXPECT_EQ(Ids(all), (std::vector<std::string>{"AC:1,A:2,PD:8", "AC:1,PD:6"}));

    // An empty type text is an ordinary criterion: only a device with an empty type matches.
    Set(*tree.drive6, "ATTR_NAME_TYPE", "");
    DeviceFinder untyped(tree.root);
    untyped.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", ""));
    // If an empty type meant "any type", the root would be returned, since the walk starts with
    // it.
    EXPECT_EQ(untyped.FindFirst(DeviceFinder::Subtree).get(), tree.drive6.get());
}

TEST(OperationHelpersTest, FindOwningControllerPrefersArrayControllers)
{
    FinderTree tree;
    // The search begins at the device itself and goes up, so a controller is its own owner, while
    // the root, with nothing above it, has none.
    EXPECT_EQ(Core::FindOwningController(tree.drive5).get(), tree.controller1.get());
    EXPECT_EQ(Core::FindOwningController(tree.controller1).get(), tree.controller1.get());
    EXPECT_FALSE(Core::FindOwningController(tree.root));

    class FailedController : public FakeDevice<FailedController> {
    public:
        explicit FailedController(int n) : FakeDevice("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "FAC:", n) {}
    };
    DevicePtr failed = Make<FailedController>(4);
    DevicePtr below = Make<FakeDrive>(1);
    tree.root->AddChild(failed);
    failed->AddChild(below);
    // With no ordinary array controller above the drive, one of the failed type is accepted as the
    // owner.
    EXPECT_EQ(Core::FindOwningController(below).get(), failed.get());
}

// An empty text means "leave this alone": an empty status keeps the result a success, and an empty
// name adds no argument attribute, rather than one with an empty value.
TEST(OperationHelpersTest, SetArgumentStatusSetsOnlyWhatIsGiven)
{
    Core::OperationReturn result;
    Core::SetArgumentStatus("", "ATTR_NAME_X", result);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_X");

    Core::OperationReturn missing;
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", "", missing);
    EXPECT_EQ(missing.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_MISSING");
    EXPECT_FALSE(missing.HasAttribute("ATTR_NAME_ARGUMENT_NAME"));
}

TEST(OperationHelpersTest, DriveMapsAreSizedFromTheControllerLimits)
{
    struct Case {
        unsigned short limit;
        std::size_t logical;
        std::size_t physical;
    };
    // One bit per drive, rounded up to whole bytes, with a minimum of 4 bytes for logical and 16
    // for physical drives. A limit of 33 needs 5 bytes, which the physical map raises to 16; 129
    // needs 17 in both; 0 gives the two minimums.
    for (Case c : {Case{32, 4, 16}, Case{33, 5, 16}, Case{64, 8, 16}, Case{128, 16, 16}, Case{129, 17, 17},
                   Case{256, 32, 32}, Case{0, 4, 16}}) {
        EXPECT_EQ(Core::LogicalDriveMapByteLength(c.limit), c.logical) << c.limit;
        EXPECT_EQ(Core::PhysicalDriveMapByteLength(c.limit), c.physical) << c.limit;
    }
}

} // namespace
