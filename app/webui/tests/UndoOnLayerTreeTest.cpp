// Undo and redo on the operation layer's own tree: the layer discovers a
// copy of the factory's tree, and the history's records must find their
// controller and array there, not in the factory's undiscovered one.
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/PageRpcCall.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/maintenance/UndoRedoOperations.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>

namespace WebUiTest {
namespace {

class UndoOnLayerTree : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        UndoRedoHistory::ResetForTests();
    }
    void TearDown() override
    {
        UndoRedoHistory::ResetForTests();
        OPLFixture::TearDown();
    }

    // The default machine, its tree recorded whole by the page: the volume
    // "Staging" and its controller.
    std::pair<Core::DevicePtr, Core::DevicePtr> StartWithStaging()
    {
        Start(SourcePath("platform/sim/machines/default.json"), SimTest::FreshStateDirectory());
        RecordWholeTree();
        const Core::DevicePtr staging = VolumeNamed("Staging");
        return {staging, staging ? Core::FindOwningController(staging) : Core::DevicePtr()};
    }
    Core::DevicePtr VolumeNamed(const std::string& label)
    {
        for (const Core::DevicePtr& volume : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            if (volume->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME") == label)
                return volume;
        return Core::DevicePtr();
    }
    // Logical drives of slot 1 on the controller.
    std::size_t SimulatedVolumes()
    {
        return sim_->machine().Snapshot().adapters[0].controller->logicalDrives.size();
    }
    static std::string Status(const Core::DevicePtr& controller, Core::DeviceOperation* operation)
    {
        return controller->PerformOperation(Core::DeviceOperationPtr(operation)).GetValueFor("ATTR_NAME_STATUS");
    }
};

TEST_F(UndoOnLayerTree, ADeletionIsUndoneAndRedoneOnTheTreeTheLayerDiscovered)
{
    const auto [staging, controller] = StartWithStaging();
    ASSERT_TRUE(staging && controller);
    const std::size_t volumes = SimulatedVolumes();
    const std::size_t inTree = Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller).Size();
    ASSERT_TRUE(staging->HasOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE"));
    ASSERT_TRUE(staging->PerformOperation(staging->GetOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE")).IsSuccess());
    ASSERT_EQ(SimulatedVolumes(), volumes - 1);

    // The volume comes back where it was (under the next free number).
    EXPECT_EQ(Status(controller, new ::Operations::WriteUndo), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(SimulatedVolumes(), volumes);
    EXPECT_EQ(Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller).Size(), inTree);

    EXPECT_EQ(Status(controller, new ::Operations::WriteRedo), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(SimulatedVolumes(), volumes - 1);
    EXPECT_EQ(Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller).Size(), inTree - 1);
}

// The redo of a deletion, the routine that also undoes a creation, takes the
// volume out of the tree at once: the page that recorded it is told it is
// gone, and neither its details nor an operation page read it.
TEST_F(UndoOnLayerTree, AVolumeARedoDeletesIsGoneForThePage)
{
    const auto [staging, controller] = StartWithStaging();
    ASSERT_TRUE(staging && controller);
    ASSERT_TRUE(staging->PerformOperation(staging->GetOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE")).IsSuccess());
    std::set<std::string> left;
    for (const Core::DevicePtr& volume : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller))
        left.insert(IdOf(volume));
    ASSERT_EQ(Status(controller, new ::Operations::WriteUndo), "ATTR_VALUE_STATUS_SUCCESS");
    RecordWholeTree();
    Core::DevicePtr restored;
    for (const Core::DevicePtr& volume : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller))
        if (left.count(IdOf(volume)) == 0)
            restored = volume;
    ASSERT_TRUE(restored);
    const std::string id = IdOf(restored);
    ASSERT_TRUE(CallPageRpc("GetDeviceDetails", {id, "1"}).first);

    ASSERT_EQ(Status(controller, new ::Operations::WriteRedo), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_FALSE(restored->IsPresent());
    EXPECT_FALSE(Manager().GetDevice(id));
    for (const char* method : {"GetDeviceDetails", "RefreshDeviceDetails"})
        EXPECT_FALSE(CallPageRpc(method, {id, "1"}).first) << method;
    const nlohmann::json page = CallPageRpc("GetOperationDetails", {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", id}).second;
    EXPECT_EQ(page.dump().find("|LABEL|" + id + "|"), std::string::npos) << page.dump();
}

} // namespace
} // namespace WebUiTest
