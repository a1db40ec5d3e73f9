// How the association frame finds candidates and stores links.
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/operations/discovery/DeviceAssociationOperation.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace DiscoveryTest {

namespace {

using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

// Lets each test supply the condition as a callable. The association name is fixed, and Members
// looks links up under that same name.
class TestPredicate : public Predicate {
public:
    TestPredicate(int flags, std::function<bool(Core::DevicePtr, Core::DevicePtr)> holds)
        : Predicate("ASSOCIATION_TEST", flags), holds_(std::move(holds))
    {
    }
    bool test(Core::DevicePtr device, Core::DevicePtr candidate) override { return holds_(device, candidate); }

private:
    std::function<bool(Core::DevicePtr, Core::DevicePtr)> holds_;
};

// The type given here is the one Associate searches for; AssociateWithType takes another in its
// place.
class TestAssociation : public Core::DeviceAssociationOperation {
public:
    TestAssociation() : Core::DeviceAssociationOperation("ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {}
    std::string GetOperationName() const override { return "TEST_ASSOCIATION"; }
};

// Drives carry a number and controllers a slot, so joining the two values yields "1" for a drive
// and "c1" for a controller. A device without the association gives an empty list.
std::vector<std::string> Members(const Core::DevicePtr& device)
{
    std::vector<std::string> members;
    if (Core::DeviceAssociationPtr association = device->GetAssociation("ASSOCIATION_TEST")) {
        for (auto it = association->DevicesBegin(); it != association->DevicesEnd(); ++it)
            members.push_back((*it)->GetValueFor("ATTR_NAME_DEVICE_NUMBER") + (*it)->GetValueFor("ATTR_NAME_SLOT"));
    }
    return members;
}

// Two controllers with two drives each; one of the first controller's drives
// is a 4K-native drive, whose type differs.
class AssociationFrame : public testing::Test {
protected:
    void SetUp() override
    {
        root->AddChild(first);
        root->AddChild(second);
        first->SetAttribute(Core::NamedAttribute("ATTR_NAME_SLOT", "c1"));
        second->SetAttribute(Core::NamedAttribute("ATTR_NAME_SLOT", "c2"));
        for (int n : {1, 2})
            first->AddChild(Core::DevicePtr(new Schema::PhysicalDrive("", n, 0)));
        first->AddChild(Core::DevicePtr(new Schema::PhysicalDrive4KN("", 3, 0)));
        second->AddChild(Core::DevicePtr(new Schema::PhysicalDrive("", 4, 0)));
    }

    // Indexes 0 to 2 are the first controller's children in the order added, with the 4K-native
    // drive at 2. Index 3 is the second controller's single drive, reached without a step because
    // counting starts at 3 there.
    Core::DevicePtr Drive(int index) const
    {
        const Core::DevicePtr& parent = index < 3 ? first : second;
        auto it = parent->ChildrenBegin();
        for (int i = index < 3 ? 0 : 3; i < index; ++i)
            ++it;
        return *it;
    }

    Core::DevicePtr root = Schema::ModRoot::Create();
    Core::DevicePtr first{new Schema::ArrayController("a", 32, 128, "K1")};
    Core::DevicePtr second{new Schema::ArrayController("b", 32, 128, "K2")};
    TestAssociation operation;
};

// The return value counts stored sides, not pairs. One way, two matching drives give 2; both ways,
// the second controller's one drive gives 2 as well.
TEST_F(AssociationFrame, FlagsChooseTheSidesThatListTheLink)
{
    auto always = [](Core::DevicePtr, Core::DevicePtr) { return true; };
    TestPredicate oneWay(Predicate::kLinkOnDevice, always);
    EXPECT_EQ(operation.Associate(first, oneWay, first), 2u);
    EXPECT_EQ(Members(first), (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(Drive(0)->HasAssociation("ASSOCIATION_TEST"));

    TestPredicate bothWays(Predicate::kLinkBothWays, always);
    EXPECT_EQ(operation.Associate(second, bothWays, second), 2u);
    EXPECT_EQ(Members(second), std::vector<std::string>{"4"});
    EXPECT_EQ(Members(Drive(3)), std::vector<std::string>{"c2"});
}

// Two drives linked on both sides make 4, and the repeated call returns that number again although
// the lists do not grow.
TEST_F(AssociationFrame, LinksAreStoredOnceAndOnlyWhenSomeCandidateHolds)
{
    auto always = [](Core::DevicePtr, Core::DevicePtr) { return true; };
    TestPredicate bothWays(Predicate::kLinkBothWays, always);
    operation.Associate(first, bothWays, first);
    // Asked again, the links are counted but not listed twice.
    EXPECT_EQ(operation.Associate(first, bothWays, first), 4u);
    EXPECT_EQ(Members(first), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Members(Drive(0)), std::vector<std::string>{"c1"});

    TestPredicate never(Predicate::kLinkBothWays, [](Core::DevicePtr, Core::DevicePtr) { return false; });
    EXPECT_EQ(operation.Associate(second, never, second), 0u);
    // A search without a match does not even leave an empty association behind.
    EXPECT_FALSE(second->HasAssociation("ASSOCIATION_TEST"));
}

// An empty root pointer widens the search beyond the device's own children, so drive 4 under the
// other controller is offered too.
TEST_F(AssociationFrame, WithoutARootTheWholeTreeIsSearched)
{
    std::vector<std::string> seen;
    // Refusing each candidate records the search order without storing links, so the second search
    // below starts from an unchanged tree.
    TestPredicate record(Predicate::kLinkOnDevice, [&](Core::DevicePtr, Core::DevicePtr candidate) {
        seen.push_back(candidate->GetValueFor("ATTR_NAME_DEVICE_NUMBER"));
        return false;
    });
    operation.Associate(first, record, Core::DevicePtr());
    // Depth first in child order; the 4K-native drive is of another type.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "4"}));

    seen.clear();
    operation.AssociateWithType(first, record, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", Core::DevicePtr());
    // Both controllers are offered, including the very device the search is made for, so a
    // predicate that must not link a device to itself has to rule that out.
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace

} // namespace DiscoveryTest
