/*
 * Exercises the device tree with fake devices: attaching, merging, removing, cloning and visiting
 * them, and running operations on them. Attaching a device gives it an identifier that extends its
 * parent's and puts it under the lock of the tree it joins; removing one marks devices stale.
 * Operations depend on that state, since PerformOperation turns a stale device away before any
 * visit. Apart from the test that builds its own detached subtree, the tests start from a fresh
 * SmallTree, whose pointers keep devices alive after they leave the tree.
 */
#include "FakeDevices.h"

#include "common/Log.h"
#include "common/OutputStreamToBuffer.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/ModRoot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace CoreTest;
using Core::DevicePtr;

// Returns bare pointers in child order, so that a test can compare both the order and the identity
// of the objects in one expectation. They own nothing and must not outlive the devices.
std::vector<Core::Device*> Children(const DevicePtr& device)
{
    std::vector<Core::Device*> children;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        children.push_back(it->get());
    return children;
}

// root -> controller 1 -> array 2 -> drives 5 and 6
struct SmallTree {
    DevicePtr root = Schema::ModRoot::Create();
    DevicePtr controller = Make<FakeController>(1);
    DevicePtr array = Make<FakeArray>(2);
    DevicePtr drive5 = Make<FakeDrive>(5);
    DevicePtr drive6 = Make<FakeDrive>(6);
    SmallTree()
    {
        // Built from the top down, so each parent already has its full identifier when a child
        // joins it: AC:1, then AC:1,A:2, then AC:1,A:2,PD:5. The root adds no part of its own.
        root->AddChild(controller);
        controller->AddChild(array);
        array->AddChild(drive5);
        array->AddChild(drive6);
    }
};

TEST(DeviceTreeTest, AddChildAttachesNewChildrenBelowTheParentsIdentifierAndLock)
{
    SmallTree tree;
    EXPECT_EQ(Children(tree.array), (std::vector<Core::Device*>{tree.drive5.get(), tree.drive6.get()}));
    EXPECT_EQ(tree.drive5->GetValueFor("ATTR_NAME_UNIQUE_ID"), "AC:1,A:2,PD:5");
    EXPECT_EQ(tree.drive5->GetParent().get(), tree.array.get());
    // Compares the lock objects themselves, two levels apart: the drive shares the controller's
    // lock and does not have an equal one of its own.
    EXPECT_EQ(tree.drive6->GetLock().get(), tree.controller->GetLock().get());
}

TEST(DeviceTreeTest, AddChildMergesARediscoveredChildIntoTheExistingObject)
{
    SmallTree tree;
    Set(*tree.drive5, "ATTR_NAME_MODEL", "old model");
    Set(*tree.drive5, "ATTR_NAME_ONLY_KNOWN_BEFORE", "kept");

    // A separate object with the same number as drive 5, as a new scan of the hardware would
    // produce.
    DevicePtr rediscovered = Make<FakeDrive>(5);
    Set(*rediscovered, "ATTR_NAME_MODEL", "new model");
    // False says that the child was merged into one already there and not attached. The existing
    // object stays in the list, so pointers to it held elsewhere remain valid.
    EXPECT_FALSE(tree.array->AddChild(rediscovered));

    EXPECT_EQ(Children(tree.array), (std::vector<Core::Device*>{tree.drive5.get(), tree.drive6.get()}));
    EXPECT_EQ(tree.drive5->GetValueFor("ATTR_NAME_MODEL"), "new model");
    // A merge overwrites what the new object carries and leaves other attributes alone, so one
    // that the rediscovered drive lacks survives.
    EXPECT_EQ(tree.drive5->GetValueFor("ATTR_NAME_ONLY_KNOWN_BEFORE"), "kept");
    EXPECT_EQ(tree.drive5->GetValueFor("ATTR_NAME_UNIQUE_ID"), "AC:1,A:2,PD:5");
    EXPECT_FALSE(rediscovered->HasParent());
    // Matching goes by the device's identity and not by its address: the rediscovered object was
    // not attached, yet it finds drive 5. Number 7 has no counterpart.
    EXPECT_TRUE(tree.array->FindMatchingChild(rediscovered));
    EXPECT_FALSE(tree.array->FindMatchingChild(Make<FakeDrive>(7)));
}

TEST(DeviceTreeTest, AttachingADetachedSubtreePutsItWholeUnderTheTreeLock)
{
    DevicePtr root = Make<FakeController>(1);
    DevicePtr array = Make<FakeArray>(2);
    DevicePtr drive = Make<FakeDrive>(3);
    // The drive joins the array before the array has a parent, so the later AddChild must change
    // the lock of the whole subtree. If it changed the array alone, one tree would be guarded by
    // two locks.
    array->AddChild(drive);
    root->AddChild(array);
    EXPECT_EQ(drive->GetLock().get(), root->GetLock().get());
}

TEST(DeviceTreeTest, RemoveChildMarksEverythingBelowStaleButNotTheChild)
{
    SmallTree tree;
    // The array loses its parent and its children but still counts as present, while the drives
    // become stale and parentless. Adding the array back would therefore not bring its drives
    // along.
    tree.controller->RemoveChild(tree.array);
    EXPECT_TRUE(Children(tree.controller).empty());
    EXPECT_FALSE(tree.array->HasParent());
    EXPECT_TRUE(tree.array->IsPresent());
    EXPECT_FALSE(tree.drive5->IsPresent());
    EXPECT_FALSE(tree.drive6->IsPresent());
    EXPECT_FALSE(tree.drive5->HasParent());
    EXPECT_TRUE(Children(tree.array).empty());
}

TEST(DeviceTreeTest, RemoveGoneChildMarksTheChildStaleToo)
{
    SmallTree tree;
    // Differs from RemoveChild in the state of the removed device itself, which is no longer
    // present afterwards. Adding it again reverses that.
    tree.controller->RemoveGoneChild(tree.array);
    EXPECT_TRUE(Children(tree.controller).empty());
    EXPECT_FALSE(tree.array->HasParent());
    EXPECT_FALSE(tree.array->IsPresent());
    EXPECT_FALSE(tree.drive5->IsPresent());
    EXPECT_TRUE(Children(tree.array).empty());
    // Found again later, it is present once more.
    tree.controller->AddChild(tree.array);
    EXPECT_TRUE(tree.array->IsPresent());
}

TEST(DeviceTreeTest, GetSharedThisSharesTheParentsEntry)
{
    SmallTree tree;
    // A device without a parent has no entry to share, so the result is an empty pointer and
    // callers have to check for it.
    EXPECT_FALSE(Make<FakeDrive>(1)->GetSharedThis());
    std::int32_t before = tree.drive5.UseCount();
    DevicePtr shared = tree.drive5->GetSharedThis();
    EXPECT_EQ(shared.get(), tree.drive5.get());
    // One more use on the same count proves that the pointer joins the existing ownership. A
    // pointer newly made from the bare address would start its own count, and the device would be
    // deleted twice.
    EXPECT_EQ(tree.drive5.UseCount(), before + 1);
}

// Overrides the visit for FakeArray alone; the using declaration keeps the inherited overloads
// visible, which the override would otherwise hide. A device of another class ends in one of
// those, and runs stays as it was.
class ArrayOnlyOperation : public Core::DeviceOperation, public FakeVisitor<FakeArray> {
public:
    ArrayOnlyOperation() : Core::DeviceOperation(0) {}
    std::string GetOperationName() const override { return "OPERATION_ARRAY_ONLY"; }
    int GetOperationKind() const override { return KindWrite; }
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(FakeArray&) override
    {
        ++runs;
        // Copied during the visit, because PerformOperation has cleared the arguments by the time
        // it returns.
        seenArgument = GetArgument("ATTR_NAME_X");
        return Core::OperationReturn();
    }
    int runs = 0;
    std::string seenArgument;
};

TEST(DeviceTreeTest, PerformOperationRunsTheTypedVisitAndClearsTheArguments)
{
    SmallTree tree;
    // The bare pointer gives access to runs and seenArgument, which the base class lacks. The
    // shared pointer owns the object, so it must not be deleted through this one.
    auto* operation = new ArrayOnlyOperation;
    Core::DeviceOperationPtr shared(operation);

    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_X", "value");
    Core::OperationReturn result = tree.array->PerformOperation(shared);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(operation->seenArgument, "value");
    // The visit returned an empty result, so the identifier and the operation name were added by
    // PerformOperation.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNIQUE_ID"), "AC:1,A:2");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_NAME"), "OPERATION_ARRAY_ONLY");
    EXPECT_FALSE(operation->HasArgument("ATTR_NAME_X"));

    // A class the operation does not serve.
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_X", "value");
    // Being turned down still uses up the arguments. A caller that wants to try another device has
    // to add them again.
    result = tree.drive5->PerformOperation(shared);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    EXPECT_EQ(operation->runs, 1);
    EXPECT_FALSE(operation->HasArgument("ATTR_NAME_X"));

    // A device that went stale is not visited at all.
    DevicePtr holder = Make<FakeController>(8);
    DevicePtr middle = Make<FakeDrive>(3);
    DevicePtr staleArray = Make<FakeArray>(4);
    holder->AddChild(middle);
    middle->AddChild(staleArray);
    holder->RemoveChild(middle);
    ASSERT_FALSE(staleArray->IsPresent());
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_X", "value");
    result = staleArray->PerformOperation(shared);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_DEVICE_DELETED");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_OPERATION_NAME"), "OPERATION_ARRAY_ONLY");
    EXPECT_TRUE(result.HasAttribute("ATTR_NAME_UNIQUE_ID"));
    EXPECT_EQ(operation->runs, 1);
    EXPECT_FALSE(operation->HasArgument("ATTR_NAME_X"));
}

TEST(DeviceTreeTest, AFailedResultIsLoggedWithSecretsMasked)
{
    Common::shared_ptr<Common::OutputStreamToBuffer> log(new Common::OutputStreamToBuffer);
    Common::AddLogSink(1, Common::shared_ptr<Common::OutputStream>(log));

    // Its visit fails and puts the keyphrase it was given into the result, so the secret can reach
    // the log both as an argument and as part of the logged failure.
    class SetKeyphrase : public Core::DeviceOperation, public FakeVisitor<FakeDrive> {
    public:
        SetKeyphrase() : Core::DeviceOperation(0) {}
        std::string GetOperationName() const override { return "OPERATION_WRITE_KEYPHRASE"; }
        int GetOperationKind() const override { return KindWrite; }
        // Like real operations, it reads the device to describe its parameters.
        Common::shared_ptr<Core::Capability> GetCapability(DevicePtr device) override
        {
            // The device is dereferenced at once, so this needs a pointer that is not empty. A
            // drive without a parent has none to give, which is the case the second call below
            // covers.
            std::string type = device->HasAttribute("ATTR_NAME_TYPE") ? "ATTR_VALUE_INSTANCE_TYPE_PASSWORD" : "";
            Common::shared_ptr<Core::Capability> root(new Core::Capability);
            root->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
                "ATTR_NAME_KEYPHRASE", type, "ATTR_VALUE_CARDINALITY_SINGLE",
                "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_OPEN")));
            return root;
        }
        using Core::DeviceOperation::visit;
        Core::OperationReturn visit(FakeDrive&) override
        {
            Core::OperationReturn result("ATTR_VALUE_STATUS_ARGUMENT_INVALID");
            Set(result, "ATTR_NAME_KEYPHRASE", GetArgument("ATTR_NAME_KEYPHRASE"));
            // The capability above does not describe this attribute, so masking it cannot depend
            // on GetCapability.
            Set(result, "ATTR_NAME_NEW_PASSWORD", "pa55word");
            // Here the keyphrase attribute's name is itself the value. It must stay readable in
            // the log, which shows that masking looks at the attribute's name and not at the text
            // of its value.
            Set(result, "ATTR_NAME_ARGUMENT_NAME", "ATTR_NAME_KEYPHRASE");
            return result;
        }
    };

    SmallTree tree;
    Core::DeviceOperationPtr operation(new SetKeyphrase);
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_KEYPHRASE", "hunter2");
    EXPECT_FALSE(tree.drive5->PerformOperation(operation).IsSuccess());
    // A device outside any tree cannot be handed to the parameter tree.
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_KEYPHRASE", "hunter3");
    EXPECT_FALSE(Make<FakeDrive>(9)->PerformOperation(operation).IsSuccess());

    // The text is taken before logging is reset, and the reset comes before the checks, so this
    // sink does not stay behind for later tests.
    std::string text = log->GetText();
    Common::ResetLoggingForTests();
    EXPECT_NE(text.find("Performing Operation:  OPERATION_WRITE_KEYPHRASE"), std::string::npos) << text;
    EXPECT_NE(text.find("ATTR_NAME_STATUS = ATTR_VALUE_STATUS_ARGUMENT_INVALID"), std::string::npos) << text;
    EXPECT_NE(text.find("ATTR_NAME_ARGUMENT_NAME = ATTR_NAME_KEYPHRASE"), std::string::npos) << text;
    EXPECT_NE(text.find("ATTR_NAME_KEYPHRASE = ****"), std::string::npos) << text;
    EXPECT_NE(text.find("ATTR_NAME_NEW_PASSWORD = ****"), std::string::npos) << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(text.find("hunter3"), std::string::npos) << text;
    EXPECT_EQ(text.find("pa55word"), std::string::npos) << text;
}

TEST(DeviceTreeTest, AnAssociationReplacesOneOfTheSameNameAndAnEmptyOneOnlyRemoves)
{
    SmallTree tree;
    Common::shared_ptr<Core::DeviceAssociation> first(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    first->AddDevice(tree.drive5);
    EXPECT_TRUE(tree.array->AddAssociation(first));

    Common::shared_ptr<Core::DeviceAssociation> second(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    second->AddDevice(tree.drive5);
    second->AddDevice(tree.drive6);
    EXPECT_TRUE(tree.array->AddAssociation(second));
    // The second association takes the place of the first as an object. The two are not merged,
    // and the count below confirms that the name occurs once.
    EXPECT_EQ(tree.array->GetAssociation("ASSOCIATION_DATA_DRIVE").get(), second.get());
    EXPECT_EQ(std::distance(tree.array->AssociationsBegin(), tree.array->AssociationsEnd()), 1);

    Common::shared_ptr<Core::DeviceAssociation> empty(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    // False means that nothing was stored, yet the call still had an effect: the earlier
    // association of that name is gone.
    EXPECT_FALSE(tree.array->AddAssociation(empty));
    EXPECT_FALSE(tree.array->HasAssociation("ASSOCIATION_DATA_DRIVE"));
}

TEST(DeviceTreeTest, CloneTreeCopiesStructureAndAttributesUnderOneNewLock)
{
    SmallTree tree;
    Set(*tree.drive6, "ATTR_NAME_MODEL", "M");
    Common::shared_ptr<Core::DeviceAssociation> link(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    link->AddDevice(tree.drive5);
    tree.array->AddAssociation(link);

    // Cloning starts at the controller, so the copy has no parent. Its devices still keep their
    // full identifiers, such as AC:1,A:2,PD:6. The association is not carried over, so the cloned
    // array does not lead back to a drive of the original tree.
    DevicePtr clone = tree.controller->CloneTree();
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.get(), tree.controller.get());
    EXPECT_FALSE(clone->HasParent());
    ASSERT_EQ(Children(clone).size(), 1u);
    DevicePtr array = *clone->ChildrenBegin();
    EXPECT_NE(array.get(), tree.array.get());
    EXPECT_FALSE(array->HasAssociation("ASSOCIATION_DATA_DRIVE"));
    ASSERT_EQ(Children(array).size(), 2u);
    // Steps to the second child, which relies on the size check before it and on the clone keeping
    // the child order.
    DevicePtr drive6 = *++array->ChildrenBegin();
    EXPECT_EQ(drive6->GetValueFor("ATTR_NAME_MODEL"), "M");
    EXPECT_EQ(drive6->GetValueFor("ATTR_NAME_UNIQUE_ID"), "AC:1,A:2,PD:6");
    EXPECT_EQ(drive6->GetParent().get(), array.get());

    // With a lock of its own, shared by all its devices, the clone can be used without holding up
    // the original tree.
    EXPECT_NE(clone->GetLock().get(), tree.controller->GetLock().get());
    EXPECT_EQ(array->GetLock().get(), clone->GetLock().get());
    EXPECT_EQ(drive6->GetLock().get(), clone->GetLock().get());
}

TEST(DeviceTreeTest, AcceptVisitsChildrenBeforeTheirParent)
{
    SmallTree tree;
    // Overrides the visit for the common base class, and drives, arrays and controllers alike
    // arrive there, since no visit for their own classes is given.
    class Recorder : public Core::VisitorDevice {
    public:
        Core::OperationReturn visit(Core::Device& device) override
        {
            seen.push_back(device.GetValueFor("ATTR_NAME_UNIQUE_ID"));
            return Core::OperationReturn();
        }
        std::vector<std::string> seen;
    } recorder;
    tree.controller->Accept(recorder);
    // Siblings come in child order and each parent after its children. The root is missing because
    // the walk starts at the controller.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"AC:1,A:2,PD:5", "AC:1,A:2,PD:6", "AC:1,A:2", "AC:1"}));
}

} // namespace
