/*
 * Checks which device counts as the owner of another, by building one device tree and asking two
 * lookup functions about chosen nodes. Both climb from the device towards the root and may answer
 * with the device itself; they differ only in whether a host bus adapter is accepted. The fake
 * device types differ in the type text they publish. A second test detaches branches and expects
 * no owner for the devices in them.
 */
#include "devicemodel/core/tests/FakeDevices.h"

#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/structures/OwningController.h"

#include <gtest/gtest.h>

namespace {

using CoreTest::FakeDevice;
using CoreTest::Make;
using Core::DevicePtr;

// The class passes itself as the template argument of its base, and the type text given to the
// base is what marks it as an adapter.
class FakeHba : public FakeDevice<FakeHba> {
public:
    explicit FakeHba(int n) : FakeDevice("ATTR_VALUE_TYPE_HBA", "HBA:", n) {}
};

class FakeFailedController : public FakeDevice<FakeFailedController> {
public:
    explicit FakeFailedController(int n) : FakeDevice("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "FAC:", n) {}
};

// A port is an owner under neither rule, so a lookup from drive 6 has to pass through it to reach
// adapter 3.
class FakePort : public FakeDevice<FakePort> {
public:
    explicit FakePort(int n) : FakeDevice("ATTR_VALUE_TYPE_PORT", "P:", n) {}
};

// root -> controller 1 -> array 2 -> drive 5
//      -> adapter 3 -> port 4 -> drive 6
//      -> failed controller 7 -> drive 8
//      -> adapter 9 -> controller 10 -> drive 11   (a controller below an adapter)
struct OwnerTree {
    // The member initializers create all the devices before the constructor body runs, so the body
    // only has to link them.
    DevicePtr root = Schema::ModRoot::Create();
    DevicePtr controller = Make<CoreTest::FakeController>(1);
    DevicePtr array = Make<CoreTest::FakeArray>(2);
    DevicePtr drive5 = Make<CoreTest::FakeDrive>(5);
    DevicePtr adapter = Make<FakeHba>(3);
    DevicePtr port = Make<FakePort>(4);
    DevicePtr drive6 = Make<CoreTest::FakeDrive>(6);
    DevicePtr failed = Make<FakeFailedController>(7);
    DevicePtr drive8 = Make<CoreTest::FakeDrive>(8);
    DevicePtr outerAdapter = Make<FakeHba>(9);
    DevicePtr innerController = Make<CoreTest::FakeController>(10);
    DevicePtr drive11 = Make<CoreTest::FakeDrive>(11);
    // The tree keeps its own pointer to every device, so one taken out of its parent stays alive
    // and can still be queried.
    OwnerTree()
    {
        root->AddChild(controller);
        controller->AddChild(array);
        array->AddChild(drive5);
        root->AddChild(adapter);
        adapter->AddChild(port);
        port->AddChild(drive6);
        root->AddChild(failed);
        failed->AddChild(drive8);
        root->AddChild(outerAdapter);
        outerAdapter->AddChild(innerController);
        innerController->AddChild(drive11);
    }
};

// The two owner rules side by side: host bus adapters count only for
// GetOwningControllerOrHba.
TEST(OwningController, ArrayControllerThenAdapterThenFailedController)
{
    OwnerTree tree;
    struct Case {
        const char* name;
        DevicePtr device;
        DevicePtr orHba;
        DevicePtr core;
    };
    // The last two columns are the expected owners, an empty DevicePtr meaning none. Drive 6 shows
    // the difference: adapter 3 with adapters allowed, nothing without. Drive 11 has both kinds
    // above it, and controller 10 is the answer in both columns.
    const Case cases[] = {
        {"controller itself", tree.controller, tree.controller, tree.controller},
        {"drive below an array", tree.drive5, tree.controller, tree.controller},
        {"drive below an adapter's port", tree.drive6, tree.adapter, DevicePtr()},
        {"adapter itself", tree.adapter, tree.adapter, DevicePtr()},
        {"drive below a failed controller", tree.drive8, tree.failed, tree.failed},
        {"controller below an adapter wins", tree.drive11, tree.innerController, tree.innerController},
        {"root", tree.root, DevicePtr(), DevicePtr()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw pointers are compared, so the very same device object is required and not merely
        // one of equal content.
        EXPECT_EQ(GetOwningControllerOrHba(c.device).get(), c.orHba.get());
        EXPECT_EQ(Core::FindOwningController(c.device).get(), c.core.get());
    }
}

TEST(OwningController, TheWalkStopsAtADeviceThatIsNotPresent)
{
    OwnerTree tree;
    // Only the link from the controller to the array is cut. Drive 5 still hangs below the array,
    // yet it no longer counts as present, because a device above it is detached.
    tree.controller->RemoveChild(tree.array);
    ASSERT_FALSE(tree.drive5->IsPresent());
    EXPECT_FALSE(GetOwningControllerOrHba(tree.drive5));
    EXPECT_FALSE(GetOwningControllerOrHba(tree.array));

    // Here the detached device is the adapter that would itself be the owner, two levels above
    // drive 6. It must not be returned once it is out of the tree.
    tree.root->RemoveChild(tree.adapter);
    EXPECT_FALSE(GetOwningControllerOrHba(tree.drive6));
}

} // namespace
