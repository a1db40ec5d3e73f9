// Deleting logical drives and arrays on simulated controllers: what goes to
// the controller and in which order, the settings performed again before a
// controller's last volume goes, the spares of an array left with RAID 0
// volumes, undo and redo through the history, and what another process sees.
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/create/WriteCreateLogicalDrive.h"
#include "devicemodel/operations/discovery/DriveAssociations.h"
#include "devicemodel/operations/maintenance/DeleteableArrayFilter.h"
#include "devicemodel/operations/maintenance/FilterDeleteableLogicalDrive.h"
#include "devicemodel/operations/maintenance/ReapplyControllerSettings.h"
#include "devicemodel/operations/maintenance/WriteDeleteArray.h"
#include "devicemodel/operations/maintenance/WriteDeleteLogicalDrive.h"
#include "devicemodel/operations/settings/WriteManageAdvancedControllerParameters.h"
#include "devicemodel/operations/settings/WriteManageControllerParameters.h"
#include "devicemodel/operations/tests/ConfigurationMachineFixture.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DeviceTransports.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveDeletion.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/JsonFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Operations::Test {
namespace {

using Commands_ = std::vector<std::string>;
using Interface::SysMod::ExecuteBmicAndReportFailure;
using ConfigBuffer = Common::copy_ptr<Interface::SysMod::SenseLogicalDriveConfigurationTrait::Structure>;

// Delete sets this argument to keep a deletion out of the history. The undo test expects the same
// name as the last argument of the creation that undo performs.
constexpr const char* kSkipUndo = "ATTR_NAME_SKIP_UNDO";

// Creation as far as undo needs it: it records its arguments and writes back
// the configuration the test saved before the deletion.
class RecordingCreation : public CatalogueOperation<kWriteCreateLogicalDrive> {
public:
    // Static because undo gets its operation through the registered creator, so a test never holds
    // the instance that ran. The list outlives a test, which is why SetUp clears it.
    static inline std::vector<std::tuple<int, std::string, std::string>> arguments;
    // The configuration visit writes back. A test that expects undo to succeed must fill it before
    // the deletion, since visit dereferences it and the controller no longer holds the volume's
    // record afterwards.
    static inline ConfigBuffer saved;
    static inline std::uint16_t number = 0;

    Core::OperationReturn visit(Core::Device& array) override
    {
        // Each entry is kept as action, name and value, in the order the operation holds them. The
        // undo test compares the names as a sequence and looks at index 1 for the RAID level, so
        // the order recorded here matters.
        for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it)
            arguments.emplace_back(it->first, it->second.first, it->second.second.ToString());
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        Interface::SysMod::SetLogicalDriveCommand<Interface::SysMod::SetLogicalDriveConfigurationTrait> set(*saved,
                                                                                                            number);
        set.Data() = saved;
        // The visited device is the array, while the command has to go to the controller that owns
        // it. The result starts as a success and is handed to the call to report a failure; the
        // drive number is added in either case.
        ExecuteBmicAndReportFailure(set, Core::FindOwningController(array.GetSharedThis()), result);
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
        return result;
    }
};

// Fixture for the tests that need a whole machine. Slots are strings and adapters are indexes into
// the simulated machine, one less than the slot: slot "1" is adapter 0 ("move"), slot "3" is
// adapter 2 ("single") and slot "5" is adapter 4. A test that deletes by slot and checks by index
// has to keep the two in step.
class Deletion : public ConfigurationMachine {
protected:
    void SetUp() override
    {
        ConfigurationMachine::SetUp();
        // The history is reached through static functions and not through the fixture, so it is
        // emptied here and again in TearDown. Otherwise the undo and redo counts of one test would
        // include the entries of another.
        UndoRedoHistory::ResetForTests();
        RecordingCreation::arguments.clear();
        const char* controller = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
        // Lists first: a creator registered before its type's list is not run.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY", Schema::Array::GetOperationList());
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_LOGICAL_DRIVE", Schema::LogicalDrive::GetOperationList());
        Core::RegisterOperationCreator(controller, NewCreator<WriteManageControllerParameters>(), true);
        Core::RegisterOperationCreator(controller, NewCreator<WriteManageAdvancedControllerParameters>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_LOGICAL_DRIVE", NewCreator<WriteDeleteLogicalDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteDeleteArray>(), true);
        // The recording class takes the catalogue entry of the logical drive creation and is
        // registered for arrays, so undoing a deletion runs it on the array that held the volume.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<RecordingCreation>(), true);
        Core::RegisterOperationCreator(controller, NewCreator<AssociationArrayControllerPhysicalDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<AssociationArrayPhysicalDrive>(), true);
        OpenMachine(kMachine, state_);
        // Opening the machine sends commands of its own. With the log cleared last, Commands and
        // Only return what the test's operations sent, and a refused deletion can be checked by an
        // empty list.
        sim_->machine().Log().Clear();
    }

    void TearDown() override
    {
        UndoRedoHistory::ResetForTests();
        // The buffer is static and would otherwise stay alive into the next test, where an undo
        // could write back a volume of another machine state.
        RecordingCreation::saved = ConfigBuffer();
        ConfigurationMachine::TearDown();
    }

    // Performs the deletion that fits the device: an array gets the array deletion, and a device
    // of another type is treated as a logical drive. With skipUndo the operation carries the
    // argument that keeps it out of the history.
    Core::OperationReturn Delete(const Core::DevicePtr& device, bool skipUndo = false)
    {
        // Both branches are wrapped in the pointer type because raw pointers to the two operation
        // classes have no common type that the conditional expression could take.
        Core::DeviceOperationPtr operation = device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY")
                                                 ? Core::DeviceOperationPtr(new WriteDeleteArray)
                                                 : Core::DeviceOperationPtr(new WriteDeleteLogicalDrive);
        if (skipUndo)
            operation->AddArgument(Core::DeviceOperation::ActionSet, kSkipUndo,
                                   Core::AttributeValue("ATTR_VALUE_SKIP_UNDO_TRUE"));
        return device->PerformOperation(operation);
    }

    // The number is that of a volume, not of an array: the array is found as the parent of that
    // volume. ArrayOf("4", 0) is therefore the array holding volume 0, and the volume must still
    // be in the tree.
    Core::DevicePtr ArrayOf(const std::string& slot, int number) { return LogicalDrive(slot, number)->GetParent(); }

    // The commands of an adapter among `kept` ("64", "51w" ...), in order.
    Commands_ Only(const std::string& adapter, const std::set<std::string>& kept)
    {
        // A command is compared by the text before its colon but returned whole: "51w:1" is looked
        // up as "51w". Without a colon, as in "54w", find gives npos and the whole text is
        // compared. The trailing w counts, so "51" would not select "51w".
        Commands_ commands;
        for (const std::string& command : Commands(adapter))
            if (kept.count(command.substr(0, command.find(':'))) != 0)
                commands.push_back(command);
        return commands;
    }

    // Builds the name under which the simulator stores a volume's data, such as "move/ld/"
    // followed by the unique ID in hexadecimal. The ID is read from the volume as it is now, so a
    // test that looks at the data after a deletion must take the name before it.
    std::string Unit(const std::string& adapter, std::size_t index, std::uint16_t number)
    {
        return adapter + "/ld/" + Sim::Json::ToHex(SimLogicalDrive(index, number).uniqueId);
    }
    // Reads one 512-byte block straight from the simulator's store, so it works for a unit whose
    // volume the controller has already forgotten. Block 1 is bytes 512 to 1023.
    std::vector<std::uint8_t> Block(const std::string& unit, std::uint64_t block)
    {
        return sim_->machine().ReadUnit(unit, block * 512, 512);
    }
    // The offset counts bytes, unlike the block number taken by Block. Offset 510 is the last two
    // bytes of block 0, and offset 512 is the start of block 1.
    void PutBytes(const std::string& unit, std::uint64_t offset, const std::vector<std::uint8_t>& bytes)
    {
        sim_->machine().WriteUnit(unit, offset, bytes);
    }

    static constexpr const char* kMachine = "data/deletion_machine.json";
    // Initialised for each test, since the framework constructs a new fixture every time. The
    // machine opened in SetUp and TreeDumpOf are given the same directory, which is how another
    // process comes to see what the test changed.
    std::string state_ = SimTest::FreshStateDirectory();
};

// The two bytes that end a master boot record, at offsets 510 and 511 of block 0.
const std::vector<std::uint8_t> kBootSignature = {0x55, 0xAA};
// The eight bytes that begin a GUID partition table header, in the primary header as well as in
// the alternate one.
const std::vector<std::uint8_t> kGptSignature = {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};

TEST_F(Deletion, TheMiddleVolumeGoesAndTheOneBehindClosesTheGap)
{
    // The start of volume 1 and the name of its unit are taken before the deletion. Afterwards its
    // record is empty and neither could be read from it.
    const std::uint64_t gapStart = SimLogicalDrive(0, 1).dataOffset;
    const std::string unit = Unit("move", 0, 1);
    PutBytes(unit, 510, kBootSignature);

    ASSERT_TRUE(Delete(LogicalDrive("1", 1)).IsSuccess());
    // The boot signature disabled, the record written without drives, and
    // the volume behind moved into the gap.
    EXPECT_EQ(Only("move", {"50", "51w", "54w"}), (Commands_{"50:1", "51w:1", "50:2", "54w"}));
    // The deletion overwrites the boot signature: 0x55 at byte 510 becomes 0xDE, and the undo test
    // checks that 0xAA at byte 511 becomes 0xAD. The block is read by the old unit name because
    // the controller no longer knows the volume.
    EXPECT_EQ(Block(unit, 0)[510], 0xDE);
    // In these tests a deleted volume is recognised by its zero block count: the lookup by number
    // still returns a record.
    EXPECT_EQ(SimLogicalDrive(0, 1).blocks, 0u) << "the controller forgot the volume";
    EXPECT_EQ(SimLogicalDrive(0, 2).dataOffset, gapStart);
    // The simulator can keep a deleted volume's blocks for a later return. Here volume 2 has moved
    // over them, so nothing may be kept; when the last volume goes, as in the layout test below,
    // the blocks do come back.
    EXPECT_TRUE(sim_->machine().Snapshot().adapters[0].controller->retiredVolumes.empty())
        << "the moved volume covers the deleted one's blocks";

    const std::string dump = TreeDumpOf(kMachine, state_);
    // The quotes belong to the search text, so a longer value that merely contains the word does
    // not count. Volume 1 must be gone from the dump while the label of a remaining volume is
    // still there.
    EXPECT_EQ(dump.find("\"Boot\""), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("Data"), std::string::npos);
}

TEST_F(Deletion, AnArrayLeftWithRaid0VolumesKeepsItsSpareOnlyInPredictiveMode)
{
    const struct {
        const char* slot;
        const char* spareType;
    } cases[] = {
        {"1", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
        {"2", "ATTR_VALUE_DRIVE_TYPE_SPARE"},
    };
    for (const auto& c : cases) {
        // The array and its spare are held from before the deletion, and the checks below look at
        // the same objects, so the deletion has to update the tree in memory and not just the
        // controller.
        const Core::DevicePtr array = ArrayOf(c.slot, 0);
        Core::DevicePtr spare;
        // A spare is accepted only from an association with exactly one device, so the test cannot
        // pick one of several by chance. If none is found, the ASSERT stops the test before the
        // pointer is used.
        for (auto it = array->AssociationsBegin(); it != array->AssociationsEnd(); ++it)
            if ((*it)->GetName() == "ASSOCIATION_SPARE_DRIVE" && (*it)->GetDeviceCount() == 1)
                spare = *(*it)->DevicesBegin();
        ASSERT_TRUE(spare) << c.slot;
        ASSERT_TRUE(Delete(LogicalDrive(c.slot, 0)).IsSuccess()) << c.slot;
        EXPECT_EQ(spare->GetValueFor("ATTR_NAME_DRIVE_TYPE"), c.spareType) << c.slot;
        // The drive's type and the array's association must tell the same story: in slot "1" the
        // drive becomes unassigned and the association goes, in slot "2" both stay.
        EXPECT_EQ(array->HasAssociation("ASSOCIATION_SPARE_DRIVE"),
                  std::string(c.spareType) == "ATTR_VALUE_DRIVE_TYPE_SPARE")
            << c.slot;
    }
}

TEST_F(Deletion, AControllersOnlyVolumeGoesAfterItsSettingsAreWrittenAgain)
{
    ASSERT_TRUE(Delete(LogicalDrive("3", 0)).IsSuccess());
    // The settings are written in two rounds, each starting with 64 and 63w: the first ends in
    // 60w, the second in 62w. The deleting 51w:0 comes last, so an error in either round can still
    // stop the deletion while the volume exists.
    EXPECT_EQ(Only("single", {"64", "63w", "60w", "62w", "51w"}),
              (Commands_{"64", "63w", "60w", "64", "63w", "62w", "51w:0"}));
    // The controller has become unconfigured: the settings' own defaults.
    const Sim::MachineDescription state = sim_->machine().Snapshot();
    // The machine starts with 30 at this index, as the CurrentValues row of the settings test
    // shows, so 15 proves that the default was written and the old value not carried over.
    EXPECT_EQ(state.adapters[2].controller->parameters[120], 15) << "POST prompt time-out";
    EXPECT_TRUE(state.adapters[2].controller->logicalDrives.empty());
}

TEST_F(Deletion, AFailedSettingsWriteLeavesTheVolume)
{
    // The fault hits command 0x63 on this adapter, which the deletion sends while it writes the
    // settings again and before it touches the volume. The failure must end the operation there,
    // with no 51w sent.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x63, "single"), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn result = Delete(LogicalDrive("3", 0));
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_TRUE(Only("single", {"51w"}).empty());
    EXPECT_EQ(SimLogicalDrive(2, 0).number, 0);
    // A deletion that failed must leave no entry in the history; otherwise undo would try to
    // create a volume that is still there.
    EXPECT_EQ(UndoRedoHistory::UndoCount(Controller("3")->GetValueFor("ATTR_NAME_UNIQUE_ID")), 0);
}

// A controller that stays configured keeps what the user chose; one that
// has just become configured or unconfigured gets the defaults.
TEST_F(Deletion, SettingsAreReappliedAsTheyAreOrFromTheirDefaults)
{
    // The rows share one controller and depend on their order. The first writes the current values
    // back and so leaves 30 and 120; the second replaces them by 15 and 30. The other way round,
    // the current values would already be the defaults and the first row's numbers would not hold.
    const struct {
        ReappliedSettings values;
        int postTimeout;
        int surfaceDelay;
    } cases[] = {
        {ReappliedSettings::CurrentValues, 30, 120},
        {ReappliedSettings::Defaults, 15, 30},
    };
    for (const auto& c : cases) {
        Core::OperationReturn result;
        ReapplyControllerSettings(result, Controller("3"), false, c.values);
        ASSERT_TRUE(result.IsSuccess());
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        EXPECT_EQ(state.adapters[2].controller->parameters[120], c.postTimeout);
        EXPECT_EQ(state.adapters[2].controller->surfaceDelay, c.surfaceDelay);
    }
}

TEST_F(Deletion, UndoCreatesTheVolumeAgainWithItsLabelsAndRedoDeletesIt)
{
    const std::string controllerId = Controller("1")->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const std::string unit = Unit("move", 0, 2);
    PutBytes(unit, 510, kBootSignature);
    // The header is 40 bytes long: the signature in bytes 0 to 7, zeros, and the alternate
    // header's block number in bytes 32 to 39. That number is little-endian, so setting byte 32 to
    // 64 gives block 64.
    std::vector<std::uint8_t> header = kGptSignature;
    header.resize(40, 0);
    header[32] = 64; // the alternate header's block
    PutBytes(unit, 512, header);
    // The alternate header goes to the block named in the primary one, byte offset 64 × 512 =
    // 32,768. It needs no more than its signature, since that is what the test reads back after
    // undo.
    PutBytes(unit, 64 * 512, kGptSignature);
    {
        // The configuration is sensed while the volume exists. The recording class later writes
        // this buffer back under number 2, and the volume gets its old blocks only because the
        // layout is the same.
        Interface::SysMod::SenseLogicalDriveCommand<Interface::SysMod::SenseLogicalDriveConfigurationTrait> sense(2);
        Core::OperationReturn sensed;
        ASSERT_TRUE(ExecuteBmicAndReportFailure(sense, Controller("1"), sensed));
        RecordingCreation::saved = sense.Data();
        RecordingCreation::number = 2;
    }

    ASSERT_TRUE(Delete(LogicalDrive("1", 2)).IsSuccess());
    EXPECT_EQ(UndoRedoHistory::UndoCount(controllerId), 1);
    // The description counts volumes from one, so the volume with drive number 2 is called Logical
    // Drive 3.
    EXPECT_EQ(UndoRedoHistory::UndoDescription(controllerId), "Undo Delete: Logical Drive 3");
    EXPECT_EQ(Block(unit, 0)[511], 0xAD);

    ASSERT_TRUE(UndoRedoHistory::Undo(controllerId));
    std::vector<std::string> names;
    // Undo must pass each argument as a set action. The names are collected in order for the
    // comparison below, which ends with the argument that Delete uses to keep an operation out of
    // the history.
    for (const auto& [action, name, value] : RecordingCreation::arguments) {
        EXPECT_EQ(action, Core::DeviceOperation::ActionSet) << name;
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ATTR_NAME_VOLUME_VISIBLE", "ATTR_NAME_RAID", "ATTR_NAME_STRIPE_SIZE",
                                               "ATTR_NAME_SECTORS", "ATTR_NAME_USEABLE_BLOCKS",
                                               "ATTR_NAME_ARRAY_ACCELERATOR", kSkipUndo}));
    EXPECT_EQ(std::get<2>(RecordingCreation::arguments[1]), "ATTR_VALUE_RAID_0");
    // The volume reads its old blocks again, with its labels back.
    const std::vector<std::uint8_t> bootBlock = Block(unit, 0);
    const std::vector<std::uint8_t> primaryHeader = Block(unit, 1);
    const std::vector<std::uint8_t> alternateHeader = Block(unit, 64);
    // Undo has two parts: the creation brings the old blocks back with the signatures still
    // spoiled, and the labels are then restored. The recording class writes no labels, so the
    // signatures found here must come from the undo itself.
    EXPECT_EQ(std::vector<std::uint8_t>(bootBlock.begin() + 510, bootBlock.end()), kBootSignature);
    EXPECT_EQ(std::vector<std::uint8_t>(primaryHeader.begin(), primaryHeader.begin() + 8), kGptSignature);
    EXPECT_EQ(std::vector<std::uint8_t>(alternateHeader.begin(), alternateHeader.begin() + 8), kGptSignature);
    EXPECT_EQ(UndoRedoHistory::RedoCount(controllerId), 1);

    // Builds the tree again from what the controller holds now, so that redo works on the volume
    // just created and not on the device deleted earlier.
    BuildTree();
    ASSERT_TRUE(UndoRedoHistory::Redo(controllerId));
    EXPECT_EQ(SimLogicalDrive(0, 2).blocks, 0u);
    // Redo moves the entry back: one step to undo and none to redo, the same counts as after the
    // first deletion.
    EXPECT_EQ(UndoRedoHistory::UndoCount(controllerId), 1);
    EXPECT_EQ(UndoRedoHistory::RedoCount(controllerId), 0);

    // A deletion that skips the history leaves both stacks alone.
    BuildTree();
    ASSERT_TRUE(Delete(LogicalDrive("1", 1), true).IsSuccess());
    EXPECT_EQ(UndoRedoHistory::UndoCount(controllerId), 1);
    EXPECT_EQ(UndoRedoHistory::RedoCount(controllerId), 0);
}

// The blocks of a deleted volume come back only with its very layout.
TEST_F(Deletion, ADeletedVolumesBlocksReturnOnlyWithItsLayout)
{
    const std::string unit = Unit("move", 0, 2);
    // The unit name and the size per drive are read before the deletion. The size is needed later
    // to place the second layout clear of the old blocks.
    const std::uint64_t blocksPerDrive = SimLogicalDrive(0, 2).blocksPerDrive;
    PutBytes(unit, 0, {0x11, 0x22});
    Interface::SysMod::SenseLogicalDriveCommand<Interface::SysMod::SenseLogicalDriveConfigurationTrait> sense(2);
    Core::OperationReturn sensed;
    ASSERT_TRUE(ExecuteBmicAndReportFailure(sense, Controller("1"), sensed));
    const ConfigBuffer original = sense.Data();
    ASSERT_TRUE(Delete(LogicalDrive("1", 2), true).IsSuccess());

    // Writes a configuration under number 2 and returns true only if the command went through and
    // the result is still a success. Both layouts use the same number, so the layout alone decides
    // which data the volume shows.
    auto configure = [this](const ConfigBuffer& config) {
        Interface::SysMod::SetLogicalDriveCommand<Interface::SysMod::SetLogicalDriveConfigurationTrait> set(*config, 2);
        set.Data() = config;
        Core::OperationReturn result;
        return ExecuteBmicAndReportFailure(set, Controller("1"), result) && result.IsSuccess();
    };
    // This has to be a buffer of its own: its offset is changed below, while the original is
    // written back unchanged at the end.
    ConfigBuffer moved = original;
    // The offset is counted in blocks on each drive, so adding the volume's blocks per drive gives
    // the first block behind it. With an offset of 1,000 and 500 blocks per drive, the old volume
    // covers 1,000 to 1,499 and the new one starts at 1,500.
    const std::uint64_t offset =
        Structures::ReadField("LOGICAL_DRIVE_CONFIG", "dwDataOffset", moved.ByteSpan()).value_or(0);
    // Beside the old blocks: over them, they would be gone for good.
    Structures::WriteField("LOGICAL_DRIVE_CONFIG", "dwDataOffset", moved.ByteSpan(), offset + blocksPerDrive);
    ASSERT_TRUE(configure(moved));
    // Another layout gives another unique ID and with it another unit, even though the drive
    // number is the same. Its first byte is 0 and not the 0x11 written before.
    EXPECT_NE(Unit("move", 0, 2), unit);
    EXPECT_EQ(Block(Unit("move", 0, 2), 0)[0], 0) << "another layout reads zeros";

    Core::OperationReturn cleared;
    // The number has to be free again before the original layout is set. The configuration is
    // cleared directly, without the deletion operation, so no labels are touched and no history
    // entry is made.
    ASSERT_TRUE(Schema::ClearLogicalDriveConfiguration(cleared, LogicalDrive("1", 2)).IsSuccess());
    ASSERT_TRUE(configure(original));
    EXPECT_EQ(Unit("move", 0, 2), unit);
    EXPECT_EQ(Block(unit, 0)[1], 0x22);
}

TEST_F(Deletion, UndoFailsOnceTheArrayIsGone)
{
    const std::string controllerId = Controller("2")->GetValueFor("ATTR_NAME_UNIQUE_ID");
    // This deletion leaves an entry in the history that refers to the array. The array is then
    // found through volume 0, since volume 1 is already gone, and deleted together with that
    // volume.
    ASSERT_TRUE(Delete(LogicalDrive("2", 1)).IsSuccess());
    ASSERT_TRUE(Delete(ArrayOf("2", 0)).IsSuccess());
    BuildTree();
    EXPECT_FALSE(UndoRedoHistory::Undo(controllerId));
    // Undo must give up before it performs the creation: an empty list means that the recording
    // class never ran.
    EXPECT_TRUE(RecordingCreation::arguments.empty());
}

TEST_F(Deletion, ARefusedDeletionSendsNothing)
{
    // Not the last volume on a controller that cannot move volumes.
    const Core::DevicePtr middle = LogicalDrive("1", 1);
    // The attribute is changed in the tree alone. Volume 1 has volume 2 behind it, so deleting it
    // would leave a gap that this controller could not close by moving volumes.
    Controller("1")->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_MOVE_LUN_SUPPORTED", "ATTR_VALUE_MOVE_LUN_SUPPORTED_FALSE"));
    const Core::OperationReturn result = Delete(middle);
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    EXPECT_TRUE(Commands("move").empty());

    // An unknown cache mode is refused before anything is sent.
    Core::DeviceOperationPtr operation(new WriteDeleteLogicalDrive);
    // The argument is tried on volume 2, the last one, which can be deleted even without support
    // for moving volumes. The refusal can therefore come only from the argument, and the result
    // names it.
    operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_CACHE_DESTROY_TYPE",
                           Core::AttributeValue("ATTR_VALUE_CACHE_DESTROY_TYPE_LATER"));
    const Core::OperationReturn invalid = LogicalDrive("1", 2)->PerformOperation(operation);
    EXPECT_EQ(invalid.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_ARGUMENT_INVALID");
    EXPECT_EQ(invalid.GetValueFor("ATTR_NAME_ARGUMENT_NAME"), "ATTR_NAME_CACHE_DESTROY_TYPE");
    EXPECT_TRUE(Commands("move").empty());
}

TEST_F(Deletion, ADataArrayGoesAfterItsCacheArray)
{
    ASSERT_TRUE(Delete(ArrayOf("4", 0)).IsSuccess());
    // The cache volume first, then the settings, then the data volume.
    const Commands_ sent = Only("cachepair", {"51w", "64"});
    // Guards front and back below, which must not be called on an empty vector.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "51w:1");
    EXPECT_EQ(sent.back(), "51w:0");
    // If no 64 was sent, find returns the end of the list and this comparison fails, so it also
    // proves that the settings were written. The next line places that write behind the cache
    // volume's deletion.
    EXPECT_LT(std::find(sent.begin(), sent.end(), "64"), std::find(sent.begin(), sent.end(), "51w:0"));
    EXPECT_GT(std::find(sent.begin(), sent.end(), "64"), sent.begin());
    const std::string dump = TreeDumpOf(kMachine, state_);
    EXPECT_EQ(dump.find("\"Cache\""), std::string::npos);
    EXPECT_EQ(SimLogicalDrive(3, 0).blocks, 0u);
    EXPECT_EQ(SimLogicalDrive(3, 1).blocks, 0u);
}

TEST_F(Deletion, AVolumeOfAWideControllerGoesWithTheLongRecord)
{
    // Volume 40 sits in slot "5", which is adapter 4. The test looks at the outcome alone: the
    // record must be empty after the deletion.
    ASSERT_TRUE(Delete(LogicalDrive("5", 40)).IsSuccess());
    EXPECT_EQ(SimLogicalDrive(4, 40).blocks, 0u);
}

// One change of an attribute for one row of a filter table; a null value
// removes the attribute.
struct AttributeChange {
    // In the table below, a role that is none of the first three stands for the controller. The
    // array filter test leaves it empty, since its helper sets the attributes on the volume it
    // creates.
    const char* device; // "volume", "other", "array", "controller"
    const char* name;
    // Null is understood by the loop of the volume table. The helper in the array filter test sets
    // each value as it is given, so its rows need real values.
    const char* value;
};

TEST_F(Deletion, WhenAVolumeCanBeDeleted)
{
    // The filter is applied directly and nothing is sent. Volume 2 is the last one, so deleting it
    // moves nothing; volume 1 has a volume behind it. That is why a controller without support for
    // moving volumes refuses 1 and still allows 2.
    const struct {
        int volume;
        std::vector<AttributeChange> changes;
        // An empty reason stands for an available deletion; both the answer and the reason text
        // are checked against it.
        const char* reason;
    } cases[] = {
        {1, {}, ""},
        {2, {}, ""},
        {1, {{"controller", "ATTR_NAME_MOVE_LUN_SUPPORTED", nullptr}}, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED"},
        {2, {{"controller", "ATTR_NAME_MOVE_LUN_SUPPORTED", nullptr}}, ""},
        {1,
         {{"array", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE"},
        {1,
         {{"array", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DEGRADED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
        {1,
         {{"other", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE"},
        {1,
         {{"other", "ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM",
           "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM"},
        {2,
         {{"volume", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_CONFIGURED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED"},
        {1,
         {{"volume", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_PRIMARY_LOGICAL_DRIVE_IN_ARRAY"},
        {1,
         {{"volume", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY"},
        {2,
         {{"volume", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
          {"volume", "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK"},
        {2,
         {{"volume", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
          {"volume", "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
          {"volume", "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP"}},
         ""},
        {2,
         {{"volume", "ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN"},
          {"volume", "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_FLUSHING"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_FLUSHING"},
        {2,
         {{"controller", "ATTR_NAME_CACHE_ARRAY_COUNT_ERROR", "2"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_ARRAY"},
        {2, {{"array", "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", nullptr}}, "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN"},
    };
    for (const auto& c : cases) {
        const Core::DevicePtr volume = LogicalDrive("1", c.volume);
        auto deviceOf = [&](const std::string& role) {
            return role == "volume"  ? volume
                   : role == "other" ? LogicalDrive("1", 2)
                   : role == "array" ? ArrayOf("1", c.volume)
                                     : Controller("1");
        };
        // The flag tells an attribute that was missing from one that was empty. Without it the
        // restoring loop would add attributes that the tree never had, and the next row would
        // start from a different tree.
        std::vector<std::tuple<Core::DevicePtr, std::string, bool, std::string>> saved;
        for (const AttributeChange& change : c.changes) {
            const Core::DevicePtr device = deviceOf(change.device);
            saved.emplace_back(device, change.name, device->HasAttribute(change.name),
                               device->GetValueFor(change.name));
            if (change.value != nullptr)
                device->SetAttribute(Core::NamedAttribute(change.name, change.value));
            else
                device->RemoveAttribute(change.name);
        }
        const Core::FilterReturn answer = FilterDeleteableLogicalDrive().Apply(volume);
        const std::string label = std::to_string(c.volume) + " " + (c.changes.empty() ? "" : c.changes.back().name);
        EXPECT_EQ(answer.IsAvailable(), std::string(c.reason).empty()) << label;
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), c.reason) << label;
        // The rows share one tree, so each must put back what it changed. Going backwards means
        // that, if a row changed the same attribute twice, the value saved first is the one that
        // stays.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            const auto& [device, name, had, value] = *it;
            if (had)
                device->SetAttribute(Core::NamedAttribute(name, value));
            else
                device->RemoveAttribute(name);
        }
    }
}

// Three arrays, one of them the cache array, whose cache volumes serve the
// primaries of both data arrays.
TEST(DeleteableArrayFilterTest, CacheVolumesMustLeaveFromTheEndOfTheCacheArray)
{
    Schema::BmicTransport limits("", 32, 128);
    const Core::DevicePtr root = Schema::ModRoot::Create();
    const Core::DevicePtr controller(new Schema::ArrayController("ctl", 32, 128, "K"));
    root->AddChild(controller);
    // Arrays are told apart by their data drives.
    auto array = [&](int number) {
        // Each array gets a drive map with a single drive, the one with the array's own number.
        // The same map fills all five map parameters of the constructor, as the filter test needs
        // the arrays to differ and nothing more.
        PhysicalDriveMap own(limits);
        own.AllocateCleared();
        own.SetDrive(static_cast<std::uint64_t>(number));
        Core::DevicePtr device(new Schema::Array(number, LogicalDriveMap(limits), own, own, own, own, own,
                                                 Schema::LogicalDriveAddressList(), 0, std::uint8_t{0}));
        controller->AddChild(device);
        return device;
    };
    auto volume = [](const Core::DevicePtr& parent, int number, const std::vector<AttributeChange>& attributes) {
        Core::DevicePtr device(new Schema::LogicalDrive(static_cast<std::uint16_t>(number), "ld"));
        device->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
        for (const AttributeChange& attribute : attributes)
            device->SetAttribute(Core::NamedAttribute(attribute.name, attribute.value));
        parent->AddChild(device);
        return device;
    };
    const char* caching = "ATTR_NAME_CACHING_ASSOCIATION";
    const char* primary = "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN";
    // Volumes 0 and 1 are on the first array, 2 on the second. In the cache array, volume 10 at
    // offset 0 serves volume 2, 11 at offset 100 serves volume 0, and 12 at offset 200 serves
    // volume 1.
    const Core::DevicePtr first = array(0);
    volume(first, 0, {{"", caching, primary}});
    volume(first, 1, {{"", caching, primary}});
    const Core::DevicePtr second = array(1);
    volume(second, 2, {{"", caching, primary}});
    const Core::DevicePtr cache = array(2);
    cache->SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"));
    volume(cache, 10, {{"", "ATTR_NAME_PRIMARY_LUN", "2"}, {"", "ATTR_NAME_DATA_OFFSET", "0"}});
    volume(cache, 11, {{"", "ATTR_NAME_PRIMARY_LUN", "0"}, {"", "ATTR_NAME_DATA_OFFSET", "100"}});
    const Core::DevicePtr last =
        volume(cache, 12,
               {{"", "ATTR_NAME_PRIMARY_LUN", "1"},
                {"", "ATTR_NAME_DATA_OFFSET", "200"},
                {"", "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}});

    DeleteableArrayFilter filter;
    EXPECT_TRUE(filter.Apply(first).IsAvailable()) << "its cache volumes are the last two";
    // Volume 2 is served by cache volume 10, which lies in front of 11 and 12. Taking it out would
    // leave a gap at the start of the cache array, so the second array is refused.
    EXPECT_EQ(filter.Apply(second).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_ALL_LOGICAL_DRIVES_DELETEABLE");
    EXPECT_EQ(filter.Apply(cache).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
    // The write policy stays write-back; the changed cache state alone turns the answer. The
    // volume table above has the same exception for a single cache volume.
    last->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP"));
    EXPECT_TRUE(filter.Apply(cache).IsAvailable()) << "a pair that failed at power-up holds nothing to write";
}

} // namespace
} // namespace Operations::Test
