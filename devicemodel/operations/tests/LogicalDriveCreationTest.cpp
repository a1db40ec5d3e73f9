// Logical-drive creation on simulated controllers: what each level sends and
// what a restarted program finds, the numbers new volumes take, refusals that
// reach no configuration write, and the volume's label and cache settings.
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/create/CreateOperations.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/TreeUpdateAfterCreation.h"
#include "devicemodel/operations/create/VolumeLabelAndAccelerator.h"
#include "devicemodel/operations/maintenance/MaintenanceOperations.h"
#include "devicemodel/operations/maintenance/UndoRedoOperations.h"
#include "devicemodel/operations/maintenance/WriteRenumberLogicalDrive.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/operations/tests/HostData.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/StateStore.h"
#include "platform/sim/StructureBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Operations::Test {

namespace {

constexpr const char* kCreationMachine = "data/logical_drive_creation.json";

using Commands_ = std::vector<std::string>;


// The outcome text and the volume number in one string, so a single comparison checks both: "ok 2"
// is a success that reported volume number 2.
std::string Dump(const Core::OperationReturn& result)
{
    return Outcome(result) + " " + result.GetValueFor("ATTR_NAME_DRIVE_NUMBER");
}

} // namespace

// Fixture for creating volumes on a simulated controller. A test calls Open for a controller, gets
// an array from NewArray or ArrayNumbered, and passes it to Create. It then compares three views
// of the result: the device tree, the simulated controller's own records and the undo history.
class LogicalDriveCreation : public CreationMachine {
protected:
    void TearDown() override
    {
        // The history is reached through static calls and belongs to no fixture object, so steps
        // left here would still be counted in the next test. Tests that loop over a table reset it
        // for each row as well.
        UndoRedoHistory::ResetForTests();
        CreationMachine::TearDown();
    }

    // The controller in `slot`, with its state kept in `state_` when asked.
    Core::DevicePtr Open(const std::string& slot, bool keepState = false)
    {
        // Open may be called several times in one test. The earlier machine goes first, so devices
        // obtained from the previous call should not be used with the new one.
        DropMachine();
        // Undo and redo find the deletion and the creation among the
        // devices' offered operations; the lists go first, as a creator
        // registered before its type's list puts no instance there.
        RegisterArraysAndLogicalDrives();
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteCreateLogicalDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteDeleteLogicalDrive>(), true);
        if (keepState)
            state_ = SimTest::FreshStateDirectory();
        // An empty path stands for no kept state. With keepState each call gets a fresh folder, so
        // volumes made for an earlier table row cannot turn up in the next; state_ then names the
        // folder for StateFile and for reading the state back in a second process.
        OpenMachine(kCreationMachine, keepState ? state_ : std::string());
        return Controller(slot);
    }

    // A new array of the given drives, read as the creation's tree needs it.
    Core::DevicePtr NewArray(const Core::DevicePtr& controller, const std::vector<unsigned>& drives)
    {
        // Runs the array creation on the controller, then looks the new array up by the number the
        // result reports.
        const Core::OperationReturn made =
            RunWithDrives(controller, Core::DeviceOperationPtr(new WriteCreateArray), drives);
        // EXPECT is used because an ASSERT can't return from a function that has a return value.
        // Callers therefore assert on the returned pointer before they use it.
        EXPECT_TRUE(made.IsSuccess()) << Outcome(made);
        return ArrayNumbered(controller, made.GetValueFor("ATTR_NAME_ARRAY_NUMBER"));
    }

    static Core::DevicePtr ArrayNumbered(const Core::DevicePtr& controller, const std::string& number)
    {
        Core::DevicePtr array =
            Find(controller, "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", number);
        // A number that no array has gives a null pointer, which is passed on unrefreshed for the
        // caller to check.
        if (array)
            array->Refresh();
        return array;
    }

    // Runs a creation with the given arguments and the tree's defaults for
    // the rest.
    static Core::OperationReturn Create(const Core::DevicePtr& array, const Arguments& arguments,
                                        bool defaults = true)
    {
        Core::DeviceOperationPtr operation(new WriteCreateLogicalDrive);
        // The caller's arguments go in before validation, so ValidateArguments sees them when it
        // fills in the others.
        AddArguments(*operation, arguments);
        if (defaults)
            operation->ValidateArguments(array);
        return array->PerformOperation(operation);
    }

    // The controller commands up to and including the first of `last`.
    Commands_ CommandsUpTo(const std::string& adapter, const std::string& last)
    {
        Commands_ all = Commands(adapter);
        auto end = std::find(all.begin(), all.end(), last);
        // When `last` was not sent, the whole log is returned, so the failed comparison shows what
        // was sent instead. The check also keeps `end + 1` from stepping past the end of the
        // vector.
        return Commands_(all.begin(), end == all.end() ? end : end + 1);
    }

    // Raw text of the saved state, for comparing before and after an operation. It needs a machine
    // opened with keepState, since state_ is empty until then.
    std::string StateFile() { return SimTest::ReadFile(Sim::StateFilePath(state_, "logical-drive-creation")); }

    // Folder of the latest Open that kept its state. A later Open without keepState leaves the
    // value alone but doesn't use it.
    std::string state_;
};

// Creates one volume per RAID level on a new array, then checks the commands sent, the
// controller's record, the undo step and finally a tree read afresh from the saved state.
TEST_F(LogicalDriveCreation, EveryLevelWritesItsVolumeAndARestartFindsIt)
{
    const struct {
        const char* raid;
        // Drive numbers for the new array; the count differs by level, for example three for RAID
        // 5, four for RAID 6 and six for RAID 50.
        std::vector<unsigned> drives;
        const char* level;  // as the simulated controller keeps it
    } cases[] = {
        {"ATTR_VALUE_RAID_0", {0, 1}, "0"},
        {"ATTR_VALUE_RAID_1", {0, 1}, "1"},
        {"ATTR_VALUE_RAID_1KTW", {0, 1, 2}, "1KTW"},
        {"ATTR_VALUE_RAID_10", {0, 1, 2, 3}, "10"},
        {"ATTR_VALUE_RAID_10KTW", {0, 1, 2, 3, 4, 5}, "10KTW"},
        {"ATTR_VALUE_RAID_5", {0, 1, 2}, "5"},
        {"ATTR_VALUE_RAID_6", {0, 1, 2, 3}, "6"},
        {"ATTR_VALUE_RAID_50", {0, 1, 2, 3, 4, 5}, "50"},
        {"ATTR_VALUE_RAID_60", {0, 1, 2, 3, 4, 5, 6, 7}, "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raid);
        UndoRedoHistory::ResetForTests();
        Core::DevicePtr controller = Open("1", true);
        Core::DevicePtr array = NewArray(controller, c.drives);
        ASSERT_TRUE(array);
        // Creating the array sends commands too. Clearing the log here leaves just the volume's
        // own commands for the comparison below.
        sim_->machine().Log().Clear();
        const std::string label = std::string("Volume ") + c.level;

        const Core::OperationReturn result =
            Create(array, {{"ATTR_NAME_RAID", c.raid}, {"ATTR_NAME_LOGICAL_DRIVE_NAME", label}});

        // The number is 0 for each level because the machine is opened anew for each row and the
        // controller in slot 1 starts without volumes.
        ASSERT_EQ(Dump(result), "ok 0");
        // Sense, identify, write, cache, label, sense again, disk signature.
        EXPECT_EQ(CommandsUpTo("eight", "30w"),
                  (Commands_{"50:0", "11", "51w:0", "c1", "c0w", "10", "57w", "50:0", "20", "30w"}));
        // Read from the simulated controller and not from the tree, so a tree that was updated
        // without a matching write would be caught. Adapter index 0 is the controller in slot 1.
        const Sim::LogicalDrive written = SimLogicalDrive(0, 0);
        EXPECT_EQ(Sim::DecodeRaidLevel(written), c.level);
        EXPECT_EQ(written.label, label);
        EXPECT_FALSE(written.hidden);
        EXPECT_TRUE(written.cacheEnabled);
        // The history is kept per controller, under its unique identifier.
        EXPECT_EQ(UndoRedoHistory::UndoCount(controller->GetValueFor("ATTR_NAME_UNIQUE_ID")), 1);

        // This is the restart: a tree built from the saved folder, sharing nothing with the
        // devices above. It is the reason this test opens the machine with keepState.
        const std::string dump = TreeDumpOf(kCreationMachine, state_);
        // Each text is searched for anywhere in the dump. The stripe size is compared with what
        // the controller stored, because the test left that value to the defaults.
        for (const std::string& attribute :
             {"\"" + label + "\"", std::string("ATTR_NAME_RAID=\"") + c.raid + "\"",
              std::string("ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE"), std::string("ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"),
              "ATTR_NAME_STRIPE_SIZE=\"" + std::to_string(written.stripBlocks) + "\""})
            EXPECT_NE(dump.find(attribute), std::string::npos) << attribute;
    }
}

// New volumes fill gaps before they extend the range. With 0, 1 and 3 taken, a single volume gets
// 2, and a run of three gets 2, 4 and 5, stepping over 3.
TEST_F(LogicalDriveCreation, NewVolumesFillTheLowestFreeNumbers)
{
    // Volumes 0, 1 and 3 exist.
    Core::DevicePtr array = ArrayNumbered(Open("2"), "0");
    ASSERT_TRUE(array);
    EXPECT_EQ(Dump(Create(array, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_USEABLE_BLOCKS", "2097152"}})),
              "ok 2");

    // Opening the machine again without kept state discards the volume just made, so number 2 is
    // free once more for the run of three.
    array = ArrayNumbered(Open("2"), "0");
    const Core::OperationReturn three = Create(array, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
                                                       {"ATTR_NAME_USEABLE_BLOCKS", "2097152"},
                                                       {"ATTR_NAME_USEABLE_BLOCKS_MODIFIER",
                                                        "ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME"},
                                                       {"ATTR_NAME_VOLUMES_TO_CREATE", "3"},
                                                       {"ATTR_NAME_AUTO_REENUMERATE", "YES"}});
    // A run reports one number, that of its last volume.
    EXPECT_EQ(Dump(three), "ok 5");
    // The map of volume numbers belongs to the schema's array type, so the generic device pointer
    // has to be cast to reach it.
    auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
    for (int number : {2, 4, 5}) {
        EXPECT_TRUE(LogicalDrive("2", number)) << "volume " << number << " hangs in the tree";
        EXPECT_TRUE(schemaArray->GetLogicalDriveMap().IsSet(number));
        // The size was asked for per volume, so the three must be equal and not shares of 2097152
        // blocks. Slot "2" is adapter index 1.
        EXPECT_EQ(SimLogicalDrive(1, static_cast<std::uint16_t>(number)).blocks, SimLogicalDrive(1, 2).blocks);
    }
}

// Undo takes back the whole run, on the controller and in the tree; redo
// makes as many volumes of the same size again. Both on a new array, whose
// first volume configures the controller, and beside volumes that stay.
TEST_F(LogicalDriveCreation, UndoTakesBackEveryVolumeOfTheRunAndRedoMakesThemAgain)
{
    const struct {
        const char* slot;
        std::size_t adapter;
        bool newArray;  // else array 0, with volumes 0 and 1 (and 3 elsewhere)
        // Numbers the run of two is expected to take: 0 and 1 on the empty controller, 2 and 4
        // where 0, 1 and 3 already exist.
        std::vector<std::uint16_t> numbers;
        // One row makes visible volumes and the other hidden ones, so a redo that fell back to a
        // fixed visibility would fail in one of them.
        const char* visibility;
    } cases[] = {
        {"1", 0, true, {0, 1}, "ATTR_VALUE_VOLUME_VISIBLE_TRUE"},
        {"2", 1, false, {2, 4}, "ATTR_VALUE_VOLUME_VISIBLE_FALSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        UndoRedoHistory::ResetForTests();
        Core::DevicePtr controller = Open(c.slot);
        Core::DevicePtr array = c.newArray ? NewArray(controller, {0, 1, 2}) : ArrayNumbered(controller, "0");
        ASSERT_TRUE(array);
        const std::string id = controller->GetValueFor("ATTR_NAME_UNIQUE_ID");
        const std::string last = std::to_string(c.numbers.back());
        ASSERT_EQ(Dump(Create(array, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
                                      {"ATTR_NAME_USEABLE_BLOCKS", "2097152"},
                                      {"ATTR_NAME_USEABLE_BLOCKS_MODIFIER",
                                       "ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME"},
                                      {"ATTR_NAME_VOLUMES_TO_CREATE", "2"},
                                      {"ATTR_NAME_VOLUME_VISIBLE", c.visibility},
                                      {"ATTR_NAME_AUTO_REENUMERATE", "YES"}})),
                  "ok " + last);
        const bool hidden = std::string(c.visibility) == "ATTR_VALUE_VOLUME_VISIBLE_FALSE";
        // A volume that is gone reads as zero blocks below, so the size must be nonzero here or
        // the checks after the undo would prove nothing. It is also the size the redo has to
        // reproduce.
        const std::uint64_t blocks = SimLogicalDrive(c.adapter, c.numbers.back()).blocks;
        ASSERT_NE(blocks, 0u);
        ASSERT_EQ(SimLogicalDrive(c.adapter, c.numbers.back()).hidden, hidden);
        // The step is named after the last volume of the run, though undoing it removes both.
        EXPECT_EQ(UndoRedoHistory::UndoDescription(id), "Create Logical Drive " + last);
        // Taken before the undo, because afterwards the tree no longer hands these devices out.
        std::vector<Core::DevicePtr> held;
        for (std::uint16_t number : c.numbers)
            held.push_back(LogicalDrive(c.slot, number));

        ASSERT_TRUE(UndoRedoHistory::Undo(id));
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            SCOPED_TRACE(c.numbers[i]);
            EXPECT_EQ(SimLogicalDrive(c.adapter, c.numbers[i]).blocks, 0u) << "still on the controller";
            EXPECT_FALSE(LogicalDrive(c.slot, c.numbers[i])) << "still in the tree";
            // Whoever held the volume sees it gone.
            ASSERT_TRUE(held[i]);
            EXPECT_FALSE(held[i]->IsPresent());
        }
        // Volume 1 belongs to the run itself in the first row. Just the second row has a volume 1
        // that was there before and must survive.
        if (!c.newArray) {
            EXPECT_NE(SimLogicalDrive(c.adapter, 1).blocks, 0u) << "a volume of another run went too";
        }
        // Both volumes make up one step, which has moved from the undo side to the redo side.
        EXPECT_EQ(UndoRedoHistory::UndoCount(id), 0);
        EXPECT_EQ(UndoRedoHistory::RedoCount(id), 1);

        // The redo must bring back the same numbers as well as the size and visibility, since the
        // volumes are looked up by the numbers of the first run.
        ASSERT_TRUE(UndoRedoHistory::Redo(id));
        for (std::uint16_t number : c.numbers) {
            SCOPED_TRACE(number);
            EXPECT_EQ(SimLogicalDrive(c.adapter, number).blocks, blocks);
            EXPECT_EQ(SimLogicalDrive(c.adapter, number).hidden, hidden) << "made again as it was";
            EXPECT_TRUE(LogicalDrive(c.slot, number));
        }
        EXPECT_EQ(UndoRedoHistory::UndoCount(id), 1);
        // The redone run is taken back as a whole again.
        ASSERT_TRUE(UndoRedoHistory::Undo(id));
        for (std::uint16_t number : c.numbers)
            EXPECT_EQ(SimLogicalDrive(c.adapter, number).blocks, 0u) << number;
    }
}

// The first volume of a new array takes the array with it when it is undone
// (the controller knows an array only by its volumes, and the undo reads the
// controller again); its redo builds the array again on the same drives.
TEST_F(LogicalDriveCreation, UndoingTheFirstVolumeOfANewArrayDropsTheArrayAndRedoBuildsItAgain)
{
    Core::DevicePtr controller = Open("1");
    // Open registers the creation and deletion of volumes but not the creation of arrays. The redo
    // here has to build the array again, so the controller must offer that operation too.
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCreateArray>(), true);
    const Core::DevicePtr array = NewArray(controller, {0, 1, 2});
    ASSERT_TRUE(array);
    ASSERT_EQ(Dump(Create(array, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_USEABLE_BLOCKS", "2097152"}})),
              "ok 0");
    const std::uint64_t blocks = SimLogicalDrive(0, 0).blocks;
    // Looks the array up afresh on each call, since undo and redo change the tree. The conditional
    // makes the lambda return a plain bool and not a device pointer.
    auto arrays = [&] { return Find(controller, "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", "0") ? true : false; };

    // Undo and redo run here as operations on the controller, where the test before calls the
    // history directly, so success is read from the status attribute.
    ASSERT_EQ(Run<WriteUndo>(controller).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(SimLogicalDrive(0, 0).blocks, 0u);
    EXPECT_FALSE(arrays());

    ASSERT_EQ(Run<WriteRedo>(controller).GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(SimLogicalDrive(0, 0).blocks, blocks);
    // The same level and size would also fit on other drives, so the drive list is checked by
    // itself.
    EXPECT_EQ(SimLogicalDrive(0, 0).dataDrives, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_TRUE(arrays());
    EXPECT_TRUE(LogicalDrive("1", 0));
}

// Undo finds its volume by signature, not by the number it was given: a
// renumbering in between hands that number to another volume, which must
// not be deleted in its place.
TEST_F(LogicalDriveCreation, UndoDeletesNoVolumeThatTookTheNumberOfTheCreatedOne)
{
    // The state is kept because the host's data is read back by a second process at the end.
    Core::DevicePtr controller = Open("1", true);
    const std::string id = controller->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const Arguments mirror = {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"},
                              {"ATTR_NAME_USEABLE_BLOCKS", "2097152"},
                              {"ATTR_NAME_AUTO_REENUMERATE", "YES"}};
    const Core::DevicePtr first = NewArray(controller, {0, 1});
    ASSERT_TRUE(first);
    ASSERT_EQ(Dump(Create(first, mirror)), "ok 0");
    const Core::DevicePtr second = NewArray(controller, {2, 3});
    ASSERT_TRUE(second);
    ASSERT_EQ(Dump(Create(second, mirror)), "ok 1");
    ASSERT_TRUE(LogicalDrive("1", 1) && LogicalDrive("1", 0));
    // The order matters: volume 1 moves to 5 first, which frees number 1 for volume 0. The newest
    // undo step, the creation of the second volume, still goes back to a time when that volume was
    // number 1.
    ASSERT_TRUE(Run<WriteRenumberLogicalDrive>(LogicalDrive("1", 1), {{"ATTR_NAME_DRIVE_NUMBER", "5"}}).IsSuccess());
    ASSERT_TRUE(LogicalDrive("1", 0));
    ASSERT_TRUE(Run<WriteRenumberLogicalDrive>(LogicalDrive("1", 0), {{"ATTR_NAME_DRIVE_NUMBER", "1"}}).IsSuccess());
    // The first volume, now number 1, holds the host's data.
    ASSERT_TRUE(WriteHostMarker(sim_->machine(), 0, 1, 7, "first volume"));

    // The undo has to report failure here. Going by number, it would delete the first volume,
    // which is now number 1.
    EXPECT_FALSE(UndoRedoHistory::Undo(id));
    // Reading the marker in a new process shows that the volume's data survived in the saved
    // state, not just its entry in this tree.
    EXPECT_EQ(HostMarkerInNewProcess(kCreationMachine, state_, 0, 1, 7), "first volume");
    EXPECT_NE(SimLogicalDrive(0, 5).blocks, 0u) << "the second volume, not found by the undo, stays too";
}

// Gives the creation arguments it must refuse and checks that the refusal leaves no trace: no
// configuration write, an unchanged state file and no undo step.
TEST_F(LogicalDriveCreation, RefusalsWriteNoConfiguration)
{
    const struct {
        Arguments arguments;
        // Expected text of Outcome: a status followed by the argument at fault, or a failure
        // reason alone.
        const char* outcome;
    } cases[] = {
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_6"}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_RAID"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_STRIPE_SIZE", "24"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_STRIPE_SIZE"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_SECTORS", "40"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_SECTORS"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_USEABLE_BLOCKS", "999999999999"}},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_USEABLE_BLOCKS", "1000"}},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_SMALL"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_VOLUMES_TO_CREATE", "0"}},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_SMALL"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}, {"ATTR_NAME_VOLUMES_TO_CREATE", "40"}},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG"},
        // A plaintext volume on an encrypting controller without a login.
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
          {"ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE"}},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_ENCRYPTION_PASSWORD"},
        {{{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
          {"ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE"},
          {"ATTR_NAME_ENCRYPTION_PASSWORD", "wrong"}},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        UndoRedoHistory::ResetForTests();
        Core::DevicePtr controller = Open("1", true);
        // Both attributes are set by hand on the controller device for each row. The two plaintext
        // rows need them, and they have to be in place before the creation is validated and run.
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"));
        controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED",
                                                      "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE"));
        // Three drives are enough for RAID 5, so those rows fail on their other argument and not
        // on the level. They are too few for RAID 6, which is what the first row relies on.
        Core::DevicePtr array = NewArray(controller, {0, 1, 2});
        ASSERT_TRUE(array);
        sim_->machine().Log().Clear();
        // Taken after the array is made, so that the comparison covers the refused creation alone.
        const std::string before = StateFile();

        EXPECT_EQ(Outcome(Create(array, c.arguments)), c.outcome);

        const Commands_ sent = Commands("eight");
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "51w:0"), 0);
        EXPECT_EQ(StateFile(), before);
        EXPECT_EQ(UndoRedoHistory::UndoCount(controller->GetValueFor("ATTR_NAME_UNIQUE_ID")), 0);
    }
}

// When the controller rejects the configuration write, the caller gets the creation's general
// failure in place of the command's status, and nothing is added to the undo history.
TEST_F(LogicalDriveCreation, AFailedConfigurationWriteIsAnUnknownError)
{
    Core::DevicePtr controller = Open("1");
    Core::DevicePtr array = NewArray(controller, {0, 1});
    // Armed after the array exists, so the fault meets the volume's write and can't disturb the
    // setup.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51), Sim::Fault::CommandStatus(4));

    const Core::OperationReturn result = Create(array, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}});

    EXPECT_EQ(Outcome(result), "ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_SCSI_COMMAND_STATUS")) << "the creation's own failure replaces it";
    EXPECT_EQ(UndoRedoHistory::UndoCount(controller->GetValueFor("ATTR_NAME_UNIQUE_ID")), 0);
}

TEST_F(LogicalDriveCreation, TheLabelIsCutAndMadePrintable)
{
    Core::DevicePtr array = NewArray(Open("1"), {0, 1});
    // Seventy characters: three in "A\tB" and 67 times x.
    const std::string name = std::string("A\tB") + std::string(67, 'x');
    ASSERT_TRUE(Create(array, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}, {"ATTR_NAME_LOGICAL_DRIVE_NAME", name}})
                    .IsSuccess());
    // The tab has become a space and the text is cut to 64 characters, the three at the front and
    // 61 of the 67 x's.
    EXPECT_EQ(SimLogicalDrive(0, 0).label, "A B" + std::string(61, 'x'));

    // Without a name the controller keeps its own label: no label command.
    array = NewArray(Open("1"), {0, 1});
    sim_->machine().Log().Clear();
    ASSERT_TRUE(Create(array, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}}).IsSuccess());
    const Commands_ sent = Commands("eight");
    // This command is in the list expected for a named volume in the first test, so its absence
    // here shows that no label was sent.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "57w"), 0);
}

// Checks both ways of setting a volume's cache: through a whole creation, where the argument is
// obeyed, and through a direct call on a controller that enables the volume regardless.
TEST_F(LogicalDriveCreation, TheAcceleratorArgumentDecidesTheVolumesCache)
{
    Core::DevicePtr array = NewArray(Open("1"), {0, 1});
    ASSERT_TRUE(Create(array, {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"},
                               {"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED"}})
                    .IsSuccess());
    EXPECT_FALSE(SimLogicalDrive(0, 0).cacheEnabled);

    // A controller that takes a map of the volumes to change enables the
    // volume whatever the arguments ask.
    Core::DevicePtr ssdArray = ArrayNumbered(Open("4"), "1");
    ASSERT_TRUE(ssdArray);
    // The cache must be off beforehand, or finding it on after the call would show nothing.
    ASSERT_FALSE(SimLogicalDrive(3, 1).cacheEnabled);
    WithArguments run(Arguments{{"ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED"}});
    Core::OperationReturn result;
    // Called directly on an existing array, without a creation around it, so the change in the
    // cache setting comes from this function alone.
    ApplyLogicalDriveAccelerator(*ssdArray, run.operation, false, 1, result);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_TRUE(SimLogicalDrive(3, 1).cacheEnabled);
    // Turning on volume 1 must not leave volume 0 without its cache.
    EXPECT_TRUE(SimLogicalDrive(3, 0).cacheEnabled);
}

} // namespace Operations::Test

namespace Operations::Test {

// In mixed mode a drive can be the boot device; once it joins an array the
// boot entry that names it must go, and only that one.
TEST_F(LogicalDriveCreation, ABootDriveJoiningAnArrayLosesItsBootEntry)
{
    // The first pass expects the boot entry to be cleared. The second, with another drive as boot
    // device, expects it to stay, which catches code that clears without comparing.
    for (const bool match : {true, false}) {
        SCOPED_TRACE(match ? "boot drive in the array" : "other boot device");
        Core::DevicePtr controller = Open("5");
        ASSERT_TRUE(controller);
        // Make drive 0 (or drive 1, which stays out of the array's data
        // drives) the primary boot device; the controller keeps only
        // identifiers of its own devices.
        Core::DevicePtr bootDrive = Drive(controller, 0);
        std::string id = (match ? bootDrive : Drive(controller, 1))->GetValueFor("ATTR_NAME_DRIVE_UNIQUE_ID");
        // The identifier is 32 hex digits, two for each of 16 bytes. The loop below cuts out one
        // pair per byte, and a shorter text would make substr or stoul throw.
        ASSERT_EQ(id.size(), 32u);
        // The parameters are read whole, changed in one field and written back whole, so the other
        // settings keep their values.
        Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseControllerParametersTrait> sense(0);
        Core::OperationReturn done;
        ASSERT_TRUE(Interface::SysMod::ExecuteBmicAndReportFailure(sense, controller, done));
        auto parameters = sense.Data();
        // A view into the parameters just read, not a copy: bytes stored through it are part of
        // what the set command sends.
        auto lun = *Structures::FieldBytes("CONTROLLER_PARAMETERS", "sPrimaryBootLUN", parameters.ByteSpan());
        // Digits 2i and 2i+1 give byte i, so an identifier starting "3A05" would store 0x3A and
        // then 0x05.
        for (std::size_t i = 0; i < lun.size(); ++i)
            lun[i] = static_cast<std::uint8_t>(std::stoul(id.substr(2 * i, 2), nullptr, 16));
        Interface::SysMod::SetControllerCommand<Interface::SysMod::SetControllerParametersTrait> set(*parameters, 0);
        set.Data() = parameters;
        ASSERT_TRUE(Interface::SysMod::ExecuteBmicAndReportFailure(set, controller, done));
        controller->Refresh();
        // Confirms that the boot entry took effect and is visible in the tree before it is put to
        // the test.
        ASSERT_EQ(controller->GetValueFor("ATTR_NAME_BOOT_VOLUME_PRIMARY"), id);

        Core::DevicePtr array = NewArray(controller, {0, 1});
        ASSERT_TRUE(array);
        // The association is added by hand and names drive 0 alone. Drive 1 was given to the
        // array's creation too, but it is not listed as a data drive here, so its boot entry must
        // survive the second pass.
        Core::DeviceAssociationPtr data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
        data->AddDevice(bootDrive);
        array->AddAssociation(data);
        // Drops the commands of the setup, which include the test's own write of the parameters.
        sim_->machine().Log().Clear();
        ClearBootVolumesOfArrayDrives(*controller, *array);

        const Commands_ sent = Commands("mixed");
        // The parameters are read in both passes, but written back just when the boot entry names
        // a drive of the array.
        EXPECT_EQ(sent, match ? (Commands_{"64", "63w"}) : (Commands_{"64"}));
        // Checks the bytes held by the simulated controller, not the tree's attribute. Index 4 is
        // the controller in slot 5.
        Sim::StructureBlock stored("CONTROLLER_PARAMETERS",
                                   sim_->machine().Snapshot().adapters.at(4).controller->parameters);
        const auto boot = stored.Field("sPrimaryBootLUN");
        // A cleared entry is all zero bytes. Comparing with `match` covers both passes: cleared
        // for the array's own drive, still holding an identifier otherwise.
        EXPECT_EQ(std::all_of(boot.begin(), boot.end(), [](std::uint8_t b) { return b == 0; }), match);
    }
}

} // namespace Operations::Test
