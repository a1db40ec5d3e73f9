#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/read/ReadExpandRebuildInfo.h"
#include "devicemodel/operations/read/ReadLogicalDriveInfo.h"
#include "devicemodel/operations/read/tests/SimulatedReadFixture.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ReadTest {

namespace {

class ExpandRebuildRead : public SimulatedRead {
protected:
    void SetUp() override
    {
        SimulatedRead::SetUp();
        RegisterArraysAndLogicalDrives();
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                                       Operations::NewCreator<Operations::ReadExpandRebuildInfo>(), true);
        sim_ = std::make_unique<SimTest::MachineScope>(SimTest::ReadFile("data/array_machine.json"));
        ASSERT_TRUE(sim_->Opened());
        root_ = BuildTree();
        Core::DeviceFinder finder(ControllerInSlot(root_, "1"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", "9"));
        drive_ = finder.FindFirst(Core::DeviceFinder::Subtree);
        ASSERT_TRUE(drive_);
    }

    bool Offered() { return Operations::ReadExpandRebuildInfo().pFilterImpl()->Apply(drive_).IsAvailable(); }

    Core::OperationReturn Poll()
    {
        Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadExpandRebuildInfo);
        return drive_->PerformOperation(read);
    }

    std::size_t StatusSenses() { return sim_->machine().Log().Bmic(0x12).size(); }

    Core::DevicePtr root_;
    Core::DevicePtr drive_;
};

TEST_F(ExpandRebuildRead, PollsTheControllerAndReportsTheRebuild)
{
    EXPECT_TRUE(Offered());
    sim_->machine().Log().Clear();
    for (int poll = 1; poll <= 2; ++poll) {
        const Core::OperationReturn result = Poll();
        ASSERT_TRUE(result.IsSuccess());
        EXPECT_EQ(StatusSenses(), std::size_t(poll)) << "each poll reaches the controller";
        for (const Core::AttributeSource* source : {static_cast<const Core::AttributeSource*>(&result),
                                                    static_cast<const Core::AttributeSource*>(drive_.get())}) {
            EXPECT_EQ(source->GetValueFor("ATTR_NAME_REBUILD_PERCENT_COMPLETE"), "75.000000");
            EXPECT_EQ(source->GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD"), "250");
            // Two drives of tolerance, one replaced: 50 + 75 / 2.
            EXPECT_EQ(source->GetValueFor("ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE"), "87.500000");
        }
    }
}

TEST_F(ExpandRebuildRead, CompletedRebuildWithdrawsTheOperation)
{
    sim_->machine().Change([](Sim::MachineDescription& machine) {
        for (auto& adapter : machine.adapters)
            for (auto& ld : adapter.controller->logicalDrives)
                if (ld.number == 9) {
                    ld.unitStatus = 0;
                    ld.detail.blocksLeft = 0;
                }
    });
    const Core::OperationReturn result = Poll();
    ASSERT_TRUE(result.IsSuccess());
    EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_OK");
    EXPECT_FALSE(drive_->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD"));
    EXPECT_FALSE(drive_->HasAttribute("ATTR_NAME_REBUILD_PERCENT_COMPLETE"));
    EXPECT_FALSE(Offered());
}

TEST_F(ExpandRebuildRead, FailedSenseKeepsTheStatusAndDropsTheProgress)
{
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x12), Sim::Fault::CommandStatus(4));
    EXPECT_FALSE(Poll().IsSuccess());
    EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_RECOVERING");
    for (const char* name :
         {"ATTR_NAME_BLOCKS_LEFT_TO_EXPAND", "ATTR_NAME_BLOCKS_LEFT_TO_REBUILD", "ATTR_NAME_EXPAND_PERCENT_COMPLETE",
          "ATTR_NAME_REBUILD_PERCENT_COMPLETE", "ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE"})
        EXPECT_FALSE(drive_->HasAttribute(name)) << name;
}

TEST_F(ExpandRebuildRead, EachProgressStateGivesItsOwnFigures)
{
    struct Case {
        std::uint8_t unitStatus; // as the controller keeps it
        std::uint64_t left;
        const char* rebuild;
        const char* expand;
        const char* leftToExpand;
    };
    // Recovering is the test above; these are the others that show progress.
    const std::vector<Case> cases{
        {4, 0, "0.000000", "", ""}, // ready for recovery
        // The controller keeps what is left per drive and answers for the
        // volume: 250 of each drive's 1000 blocks are 500 of its 2000.
        {10, 250, "", "75.000000", "500"}, // expanding, 2000 useable blocks
        {12, 0, "", "0.000000", ""}, // queued for expansion
        {10, 3000, "", "0.000000", "6000"}, // more left than useable: no negative percentage
        {0, 0, "", "", ""}, // ok
    };
    ASSERT_EQ(drive_->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"), "2000");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.unitStatus));
        sim_->machine().Change([&c](Sim::MachineDescription& machine) {
            for (auto& adapter : machine.adapters)
                for (auto& ld : adapter.controller->logicalDrives)
                    if (ld.number == 9) {
                        ld.unitStatus = c.unitStatus;
                        ld.detail.blocksLeft = c.left;
                        // Whole again: a volume that transforms with a
                        // drive still to rebuild answers interim recovery.
                        ld.detail.replacementDrives.clear();
                        ld.detail.rebuildingDrive.reset();
                    }
        });
        const Core::OperationReturn result = Poll();
        ASSERT_TRUE(result.IsSuccess());
        EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_REBUILD_PERCENT_COMPLETE"), c.rebuild);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_REBUILD_PERCENT_COMPLETE"), c.rebuild);
        EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_EXPAND_PERCENT_COMPLETE"), c.expand);
        EXPECT_EQ(result.GetValueFor("ATTR_NAME_EXPAND_PERCENT_COMPLETE"), c.expand);
        EXPECT_EQ(drive_->GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_EXPAND"), c.leftToExpand);
        EXPECT_FALSE(drive_->HasAttribute("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD"));
    }
}

TEST_F(ExpandRebuildRead, RebuildOfADriveWithoutBlocksPublishesNoPercentage)
{
    drive_->SetAttribute(Core::NamedAttribute("ATTR_NAME_BLOCKS_PER_DRIVE", "0"));
    const Core::OperationReturn result = Poll();
    ASSERT_TRUE(result.IsSuccess());
    EXPECT_FALSE(drive_->HasAttribute("ATTR_NAME_REBUILD_PERCENT_COMPLETE"));
    EXPECT_FALSE(drive_->HasAttribute("ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE"));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_BLOCKS_LEFT_TO_REBUILD"), "250");
}

} // namespace

} // namespace ReadTest
