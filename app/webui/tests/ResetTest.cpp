// Resetting the device manager on a test tree: a controller's childless
// arrays are deleted only while this process holds the controller's lock.
#include "app/webui/tests/OPLFixture.h"
#include "devicemodel/core/CloneableInherit.h"
#include "devicemodel/core/OperationRegistry.h"

#include <sys/wait.h>
#include <unistd.h>

namespace WebUiTest {
namespace {

// Builds a small tree under the manager's root, one controller with an empty array and a used one,
// and resets the selection through ClearDeviceSelection(true). The reset asks an array for its
// delete operation, and RecordingDelete notes the array's id here instead of changing anything.
// The list is shared because GetOperation makes a new operation each time, so none of them could
// keep the result. SetUp empties it before each test.
std::vector<std::string> deleted;

// Reports success without removing the device from the tree, so what disappears afterwards was
// removed by the reset itself.
class RecordingDelete : public Core::DeviceOperation {
public:
    RecordingDelete() : Core::DeviceOperation(FlagsAutomatic) {}
    std::string GetOperationName() const override { return "OPERATION_WRITE_DELETE_ARRAY"; }
    int GetOperationKind() const override { return KindWrite; }
    Core::OperationReturn visit(Core::Device& device) override
    {
        deleted.push_back(device.GetValueFor("ATTR_NAME_UNIQUE_ID"));
        return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    }
};

// A device of the given type that no reenumeration runs anything on and
// that stays when its parent is reenumerated; arrays offer the deletion.
class TestDevice : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, TestDevice>,
                   public Core::DeviceOperationRegistry<TestDevice> {
public:
    TestDevice(const char* type, std::string id) : id_(std::move(id))
    {
        SetAttribute(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    }
    std::string BuildUniqueId() override { return id_; }
    // A null device is answered with false before its id is read.
    bool IsSameDevice(Core::DevicePtr other) override { return other && other->GetUniqueId() == id_; }
    bool CanMarkStale() override { return false; }
    // Arrays alone offer the deletion. A used array offers it as well, so sparing that one is the
    // reset's decision and not the device's.
    bool HasOperation(const std::string& name) override
    {
        return name == "OPERATION_WRITE_DELETE_ARRAY" &&
               HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY");
    }
    Core::DeviceOperationPtr GetOperation(const std::string& name) override
    {
        return HasOperation(name) ? Core::DeviceOperationPtr(new RecordingDelete) : Core::DeviceOperationPtr();
    }
    // Hands the device itself to the visitor, which is how RecordingDelete::visit gets the array
    // whose id it notes.
    Core::OperationReturn AcceptOperation(Core::VisitorDevice& visitor) override { return visitor.visit(*this); }

private:
    std::string id_;
};

// Selecting the empty array makes its controller the master device, and the reset works on the
// master device's arrays.
class ManagerReset : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        deleted.clear();
        Manager().RegisterSupportedControllers(false);
        const Core::DevicePtr root = Manager().GetRootDevice();
        ASSERT_TRUE(root);
        root->AddChild(controller_);
        controller_->AddChild(empty_);
        controller_->AddChild(used_);
        used_->AddChild(Core::DevicePtr(new TestDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "C:1,LD:0")));
        // Being a child in the tree is not enough to be found by id, so the devices are also
        // registered with the manager before one is selected.
        for (const Core::DevicePtr& device : {controller_, empty_, used_})
            Manager().AddDevice(IdOf(device), device);
        ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(empty_)));
        ASSERT_EQ(Manager().GetMasterDevice().get(), controller_.get());
    }

    Core::DevicePtr controller_{new TestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "C:1")};
    Core::DevicePtr empty_{new TestDevice("ATTR_VALUE_TYPE_ARRAY", "C:1,A:0")};
    Core::DevicePtr used_{new TestDevice("ATTR_VALUE_TYPE_ARRAY", "C:1,A:1")};
};

TEST_F(ManagerReset, DeletesChildlessArraysWhileHoldingTheLock)
{
    // The lock is taken after SetUp has made the controller the master device, and the check that
    // it is gone afterwards names that controller.
    ASSERT_TRUE(Manager().CheckDeviceLock(Core::DevicePtr(), true));
    VWDOPL::ClearDeviceSelection(true);
    // C:1,A:1 is missing from the list because it has a logical drive below it.
    EXPECT_EQ(deleted, (std::vector<std::string>{"C:1,A:0"}));
    EXPECT_EQ(Manager().GetMasterDeviceId(), "MR:0");
    // The lock went with the master device.
    EXPECT_FALSE(VWDCOMMON::HoldsDeviceLock(controller_));
    EXPECT_FALSE(Manager().GetDevice("C:1,A:0"));

    // Reset while the root is the master device deletes and forgets nothing.
    deleted.clear();
    // The empty array is registered again, so that the second reset has something it could delete
    // or forget.
    Manager().AddDevice("C:1,A:0", empty_);
    VWDOPL::ClearDeviceSelection(true);
    EXPECT_TRUE(deleted.empty());
    EXPECT_TRUE(Manager().GetDevice("C:1,A:0"));
}

// Same tree and same call as above with just the lock missing: the selection still returns to the
// root, but nothing is deleted.
TEST_F(ManagerReset, LeavesArraysAloneWithoutTheLock)
{
    VWDOPL::ClearDeviceSelection(true);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(Manager().GetMasterDeviceId(), "MR:0");
}

} // namespace
} // namespace WebUiTest
