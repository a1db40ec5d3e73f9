// Taking back a controller's newest configuration change and applying it
// again, with the history kept apart per controller.
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/create/WriteCreateArray.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/operations/maintenance/UndoRedoOperations.h"
#include "devicemodel/operations/maintenance/WriteDeleteLogicalDrive.h"
#include "devicemodel/operations/tests/HostData.h"
#include "devicemodel/operations/tests/MaintenanceMachine.h"

#include <gtest/gtest.h>

#include <memory>

namespace Operations::Test {
namespace {

// A change that only writes down what is done to it.
class LoggedChange : public ConfigMod::Command {
public:
    LoggedChange(std::string name, std::vector<std::string>& log, bool undoWorks = true)
        : name_(std::move(name)), log_(log), undoWorks_(undoWorks)
    {
    }
    ~LoggedChange() override { log_.push_back("delete " + name_); }
    bool Undo() override
    {
        log_.push_back("undo " + name_);
        return undoWorks_;
    }
    bool Redo() override
    {
        log_.push_back("redo " + name_);
        return true;
    }
    std::string GetDescription() override { return "change " + name_; }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool undoWorks_;
};

class UndoRedo : public MaintenanceMachine {
protected:
    void SetUp() override
    {
        MaintenanceMachine::SetUp();
        UndoRedoHistory::ResetForTests();
    }
    void TearDown() override
    {
        UndoRedoHistory::ResetForTests();
        MaintenanceMachine::TearDown();
    }

    std::string Key(const std::string& slot) { return Controller(slot)->GetValueFor("ATTR_NAME_UNIQUE_ID"); }
    void Push(const std::string& slot, const std::string& name, bool undoWorks = true)
    {
        UndoRedoHistory::Push(Key(slot), std::make_unique<LoggedChange>(name, log_, undoWorks));
    }
    std::string Undo(const std::string& slot) { return Run<WriteUndo>(Controller(slot)).GetValueFor("ATTR_NAME_STATUS"); }
    std::string Redo(const std::string& slot) { return Run<WriteRedo>(Controller(slot)).GetValueFor("ATTR_NAME_STATUS"); }
    std::pair<int, int> Counts(const std::string& slot)
    {
        return {UndoRedoHistory::UndoCount(Key(slot)), UndoRedoHistory::RedoCount(Key(slot))};
    }
    std::vector<std::string> Reasons(const std::string& slot)
    {
        return {WriteUndoFilter().Apply(Controller(slot)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
                WriteRedoFilter().Apply(Controller(slot)).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")};
    }

    std::vector<std::string> log_;
};

constexpr const char* kUndoSuccess = "ATTR_VALUE_STATUS_SUCCESS";
constexpr const char* kUndoFailed = "ATTR_VALUE_STATUS_FAILED";
using Texts = std::vector<std::string>;

TEST_F(UndoRedo, OneChangeGoesBackAndForth)
{
    EXPECT_EQ(Undo("1"), kUndoFailed) << "nothing to undo";
    EXPECT_EQ(ChoiceMarks(WriteUndo().GetCapability(Controller("1")), "ATTR_NAME_UNDO_COMMAND"), Texts{""});

    Push("1", "A");
    EXPECT_EQ(Counts("1"), std::make_pair(1, 0));
    EXPECT_EQ(Reasons("1"), (Texts{"", "ATTR_VALUE_UNAVAILABLE_REASON_NO_REDOS"}));
    EXPECT_EQ(ChoiceMarks(WriteUndo().GetCapability(Controller("1")), "ATTR_NAME_UNDO_COMMAND"), Texts{"change A"});

    EXPECT_EQ(Undo("1"), kUndoSuccess);
    EXPECT_EQ(Counts("1"), std::make_pair(0, 1));
    EXPECT_EQ(Reasons("1"), (Texts{"ATTR_VALUE_UNAVAILABLE_REASON_NO_UNDOS", ""}));
    EXPECT_EQ(UndoRedoHistory::UndoDescription(Key("1")), "");
    EXPECT_EQ(Redo("1"), kUndoSuccess);
    EXPECT_EQ(Counts("1"), std::make_pair(1, 0));
    EXPECT_EQ(log_, (Texts{"undo A", "redo A"}));
}

TEST_F(UndoRedo, TheNewestGoesFirstAndANewChangeDropsTheUndone)
{
    Push("1", "A");
    Push("1", "B");
    Push("1", "C");
    ASSERT_EQ(Undo("1"), kUndoSuccess);
    ASSERT_EQ(Undo("1"), kUndoSuccess);
    ASSERT_EQ(Undo("1"), kUndoSuccess);
    ASSERT_EQ(Redo("1"), kUndoSuccess);
    EXPECT_EQ(log_, (Texts{"undo C", "undo B", "undo A", "redo A"}));

    // B and C wait on the redo stack; a new change deletes them, newest first.
    log_.clear();
    Push("1", "D");
    EXPECT_EQ(log_, (Texts{"delete B", "delete C"}));
    EXPECT_EQ(Counts("1"), std::make_pair(2, 0));
}

TEST_F(UndoRedo, ControllersKeepTheirOwnHistory)
{
    Push("1", "A");
    Push("2", "B");
    ASSERT_EQ(Undo("2"), kUndoSuccess);
    EXPECT_EQ(log_, Texts{"undo B"});
    EXPECT_EQ(Counts("1"), std::make_pair(1, 0));
    EXPECT_EQ(Counts("2"), std::make_pair(0, 1));
    EXPECT_EQ(Redo("1"), kUndoFailed);
}

TEST_F(UndoRedo, AFailedUndoKeepsTheChangeToUndoAndOffersNoRedo)
{
    Push("1", "A", false);
    EXPECT_EQ(Undo("1"), kUndoFailed);
    EXPECT_EQ(Counts("1"), std::make_pair(1, 0));
    EXPECT_EQ(Reasons("1"), (Texts{"", "ATTR_VALUE_UNAVAILABLE_REASON_NO_REDOS"}));
    EXPECT_EQ(Redo("1"), kUndoFailed);
    EXPECT_EQ(log_, Texts{"undo A"});
}

// A real change: deleting a volume pushes its undo, which creates it again.
class VolumeUndo : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        UndoRedoHistory::ResetForTests();
        OpenMachine(kMachine, state_);
        // The history's command finds these two on the volume and its array.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteDeleteLogicalDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteCreateLogicalDrive>(), true);
        // An array that left with its last volume is built again first.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCreateArray>(), true);
        BuildTree();
    }
    void TearDown() override
    {
        UndoRedoHistory::ResetForTests();
        ConfigurationMachine::TearDown();
    }

    // The devices of a type below a controller that another process sees.
    std::size_t InNewProcess(const char* type = "<ATTR_VALUE_TYPE_LOGICAL_DRIVE", const std::string& slot = "1")
    {
        const std::string controller = ControllerInDump(TreeDumpOf(kMachine, state_), slot);
        std::size_t count = 0;
        for (std::size_t at = controller.find(type); at != std::string::npos; at = controller.find(type, at + 1))
            ++count;
        return count;
    }
    std::size_t VolumesInNewProcess() { return InNewProcess(); }

    // The arrays below the controller in this process's tree.
    std::size_t ArraysInTree(const std::string& slot)
    {
        return FindDevicesBelow(Controller(slot), Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
            .Size();
    }

    static constexpr const char* kMachine = "data/deletion_machine.json";
    std::string state_ = SimTest::FreshStateDirectory();
};

TEST_F(VolumeUndo, UndoBringsADeletedVolumeBackAndRedoDeletesItAgain)
{
    ASSERT_EQ(VolumesInNewProcess(), 3u);
    // Not a whole number of cylinders: a rounded re-creation would be smaller
    // and lose the volume's tail.
    const std::uint64_t blocks = SimLogicalDrive(0, 2).blocks;
    ASSERT_NE(blocks % (255 * 32), 0u);
    ASSERT_TRUE(WriteHostMarker(sim_->machine(), 0, 2, 0, "first block"));
    ASSERT_TRUE(WriteHostMarker(sim_->machine(), 0, 2, blocks - 1, "last block"));
    ASSERT_TRUE(Run<WriteDeleteLogicalDrive>(LogicalDrive("1", 2)).IsSuccess());
    BuildTree();
    ASSERT_FALSE(LogicalDrive("1", 2));
    EXPECT_EQ(VolumesInNewProcess(), 2u);

    ASSERT_TRUE(Run<WriteUndo>(Controller("1")).IsSuccess());
    BuildTree();
    ASSERT_TRUE(LogicalDrive("1", 2));
    EXPECT_EQ(VolumesInNewProcess(), 3u);
    EXPECT_EQ(SimLogicalDrive(0, 2).blocks, blocks);
    EXPECT_EQ(HostMarkerInNewProcess(kMachine, state_, 0, 2, 0), "first block");
    EXPECT_EQ(HostMarkerInNewProcess(kMachine, state_, 0, 2, blocks - 1), "last block");

    ASSERT_TRUE(Run<WriteRedo>(Controller("1")).IsSuccess());
    BuildTree();
    EXPECT_FALSE(LogicalDrive("1", 2));
    EXPECT_EQ(VolumesInNewProcess(), 2u);
}

// Deleting an array's only volume takes the array with it, on the
// controller and in the running tree alike; undo builds the array again.
TEST_F(VolumeUndo, AnArrayGoesWithItsLastVolumeAndComesBackWithItsUndo)
{
    const char* kArray = "<ATTR_VALUE_TYPE_ARRAY ";
    ASSERT_EQ(ArraysInTree("3"), 1u);
    ASSERT_TRUE(Run<WriteDeleteLogicalDrive>(LogicalDrive("3", 0)).IsSuccess());
    BuildTree();
    EXPECT_EQ(InNewProcess(kArray, "3"), 0u);
    EXPECT_EQ(ArraysInTree("3"), 0u) << "the running tree still shows the empty array";

    // Undo and redo leave the tree as a new process finds it, without the
    // caller reading the controller again.
    ASSERT_TRUE(Run<WriteUndo>(Controller("3")).IsSuccess());
    EXPECT_TRUE(LogicalDrive("3", 0));
    EXPECT_EQ(ArraysInTree("3"), 1u);
    EXPECT_EQ(InNewProcess("<ATTR_VALUE_TYPE_LOGICAL_DRIVE", "3"), 1u);

    ASSERT_TRUE(Run<WriteRedo>(Controller("3")).IsSuccess());
    EXPECT_FALSE(LogicalDrive("3", 0));
    EXPECT_EQ(ArraysInTree("3"), 0u);
    EXPECT_EQ(InNewProcess(kArray, "3"), 0u);
}

// A volume that was not the last of its array: the volumes behind moved into
// its place, so it cannot come back where it was, and the undo says so
// instead of making a new, empty volume at the end.
TEST_F(VolumeUndo, ADeletedVolumeThatCannotReturnToItsPlaceIsNotMadeAgain)
{
    ASSERT_TRUE(Run<WriteDeleteLogicalDrive>(LogicalDrive("1", 1)).IsSuccess());
    BuildTree();
    ASSERT_EQ(VolumesInNewProcess(), 2u);
    sim_->machine().Log().Clear();
    EXPECT_FALSE(Run<WriteUndo>(Controller("1")).IsSuccess());
    EXPECT_EQ(VolumesInNewProcess(), 2u);
    for (const std::string& command : Commands("move"))
        EXPECT_NE(command.substr(0, 2), "51") << "a configuration was written";
}

} // namespace
} // namespace Operations::Test
