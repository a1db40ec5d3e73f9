// Undo and redo on the operation layer's own tree: the layer discovers a
// copy of the factory's tree, and the history's records must find their
// controller and array there, not in the factory's undiscovered one.
#include "app/webui/tests/OPLFixture.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/maintenance/UndoRedoOperations.h"

#include <gtest/gtest.h>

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

    Core::DevicePtr VolumeNamed(const std::string& label)
    {
        for (const Core::DevicePtr& volume : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            if (volume->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME") == label)
                return volume;
        return Core::DevicePtr();
    }
    // Blocks of logical drive `number` of slot 1 on the controller; 0 when it has none.
    std::uint64_t SimulatedBlocks(std::uint16_t number)
    {
        const Sim::MachineDescription machine = sim_->machine().Snapshot();
        const Sim::LogicalDrive* volume = machine.adapters[0].controller->FindLogicalDrive(number);
        return volume != nullptr ? volume->blocks : 0;
    }
    static std::string Status(const Core::DevicePtr& controller, Core::DeviceOperation* operation)
    {
        return controller->PerformOperation(Core::DeviceOperationPtr(operation)).GetValueFor("ATTR_NAME_STATUS");
    }
};

TEST_F(UndoOnLayerTree, ADeletionIsUndoneAndRedoneOnTheTreeTheLayerDiscovered)
{
    Start(SourcePath("platform/sim/machines/default.json"), SimTest::FreshStateDirectory());
    RecordWholeTree();
    const Core::DevicePtr staging = VolumeNamed("Staging");
    ASSERT_TRUE(staging);
    const Core::DevicePtr controller = Core::FindOwningController(staging);
    ASSERT_TRUE(controller);
    const std::uint64_t blocks = SimulatedBlocks(4);
    ASSERT_NE(blocks, 0u);
    ASSERT_TRUE(staging->HasOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE"));
    ASSERT_TRUE(staging->PerformOperation(staging->GetOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE")).IsSuccess());
    ASSERT_EQ(SimulatedBlocks(4), 0u);

    EXPECT_EQ(Status(controller, new ::Operations::WriteUndo), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(SimulatedBlocks(4), blocks);
    EXPECT_TRUE(VolumeNamed("Staging"));

    EXPECT_EQ(Status(controller, new ::Operations::WriteRedo), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(SimulatedBlocks(4), 0u);
    EXPECT_FALSE(VolumeNamed("Staging"));
}

} // namespace
} // namespace WebUiTest
