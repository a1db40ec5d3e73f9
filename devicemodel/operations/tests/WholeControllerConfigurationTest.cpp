// Configuring many drives in one request on simulated controllers: one RAID 0
// array per drive, a copy of an array's layout, arrays from the unassigned
// drives, volumes in every array's free space, and both at once.
#include "devicemodel/core/UndoRedoHistory.h"
#include "devicemodel/operations/create/ConfigurationSteps.h"
#include "devicemodel/operations/create/CreateOperations.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/discovery/LogicalReenumeratePredicate.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/tests/CreationTestSupport.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/WriteManageSpareDrive.h"
#include "devicemodel/schema/Array.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/MachineModel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {

namespace {

// The controllers in this machine's slots hold different sets of drives and arrays, and a test
// picks the slot that has the situation it needs.
constexpr const char* kWholeMachine = "data/whole_controller_machine.json";

// Gives a null pointer when the controller has no array of that number; ArrayLayout relies on this
// to find the gaps.
Core::DevicePtr ControllerArray(const Core::DevicePtr& controller, unsigned number)
{
    return FindArrayNumbered(controller, std::to_string(number));
}

// "data drives|spares" of an array by device number, e.g. "2 3|4".
std::string ArrayMembers(const Core::DevicePtr& array)
{
    // The cast gives null for a null device as well as for one of another type, so both read as
    // "none".
    auto* typed = dynamic_cast<Schema::Array*>(array.get());
    if (typed == nullptr)
        return "none";
    std::string text;
    // The data drives come first, then the spares. The bar is written when the spare map's turn
    // comes, even if that map is empty, so an array without spares ends in "|", as in "0 1|".
    for (const PhysicalDriveMap* map : {&typed->GetDataDriveMap(), &typed->GetSpareDriveMap()}) {
        if (map == &typed->GetSpareDriveMap())
            text += "|";
        // Drive numbers 0 to 127 are looked at; a higher number would not show in the text.
        for (unsigned number = 0; number < 128; ++number) {
            // No space goes at the start or right after the bar. Data drives 2 and 3 with spare 4
            // grow as "2", "2 3", "2 3|", "2 3|4".
            if (map->IsSet(static_cast<std::uint16_t>(number)))
                text += (text.empty() || text.back() == '|' ? "" : " ") + std::to_string(number);
        }
    }
    return text;
}

// Every array of the controller, in number order, as ArrayMembers gives it.
std::vector<std::string> ArrayLayout(const Core::DevicePtr& controller)
{
    std::vector<std::string> layout;
    // Numbers without an array are skipped, so a position in the result is not an array number:
    // arrays 0 and 2 would give entries 0 and 1.
    for (unsigned number = 0; number < 32; ++number) {
        Core::DevicePtr array = ControllerArray(controller, number);
        if (array)
            layout.push_back(ArrayMembers(array));
    }
    return layout;
}

} // namespace

// Tests open a controller, run an operation it offers, and then check the tree, the simulated
// controller's records, or both. Open must come first, since it registers the operations that Run
// later asks the device for.
class WholeControllerConfiguration : public CreationMachine {
protected:
    void TearDown() override
    {
        // The undo history is reached through a static call and is not part of the fixture, so it
        // is emptied here to keep one test's entries out of the next.
        UndoRedoHistory::ResetForTests();
        CreationMachine::TearDown();
    }

    // The controller in `slot` of `machine`, offering the operations these
    // tests run and the ones they run in turn.
    template <class ArrayCreation = WriteCreateArray>
    Core::DevicePtr Open(const std::string& slot, const std::string& machine = kWholeMachine, bool keepState = false)
    {
        // Lists first: a creator registered before its type's list is not run.
        Core::RegisterOperationRegistry("ATTR_VALUE_TYPE_ARRAY", Schema::Array::GetOperationList());
        // The creation class is a template parameter so that a test can put its own in place. The
        // larger operations then run that one as their array creation step, which is how
        // ForgetfulArrayCreation gets into an unassigned-drives run.
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<ArrayCreation>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCreateArrayAndR0>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteCreateArrayClone>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                       NewCreator<WriteConfigureUnassignedPhysicalDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", NewCreator<WriteAutoConfigureStorage>(),
                                       true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteCreateLogicalDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteManageSpareDrive>(), true);
        Core::RegisterOperationCreator("ATTR_VALUE_TYPE_ARRAY", NewCreator<WriteConfigureUnusedSpace>(), true);
        // Each call that keeps state makes a new directory, so opening twice does not carry
        // anything over. Tests with a table of cases call Open again for each case and start from
        // the machine file's own drives and arrays.
        if (keepState)
            state_ = SimTest::FreshStateDirectory();
        return Discover(machine, slot, keepState ? state_ : std::string());
    }

    // Runs the device's offered operation with the given arguments.
    static Core::OperationReturn Run(const Core::DevicePtr& device, const char* operation,
                                     const std::vector<std::pair<std::string, std::string>>& arguments)
    {
        // The operation is taken from the device rather than constructed, so a test also fails
        // when the operation is not offered in the controller's present state.
        Core::DeviceOperationPtr offered = device->GetOperation(operation);
        if (!offered) {
            // ASSERT macros can't be used in a function that returns a value, so the failure is
            // recorded and a result returned. That result is not a success, so the caller's own
            // checks fail too.
            ADD_FAILURE() << operation << " is not offered";
            return Core::OperationReturn("not offered");
        }
        // The arguments are a list of pairs and not a map because a name may repeat: a run over
        // several drives passes ATTR_NAME_UNIQUE_ID once for each drive.
        for (const auto& [name, value] : arguments)
            offered->AddArgument(Core::DeviceOperation::ActionSet, name, value);
        return device->PerformOperation(offered);
    }

    // The level parameter of a new volume on the array.
    static Common::shared_ptr<Core::Capability> VolumeLevels(const Core::DevicePtr& array)
    {
        // Only asks the volume creation for its choices; nothing is created. The result depends on
        // the array's free space at the time of the call.
        WriteCreateLogicalDrive creation;
        return ParameterBelow(creation.GetCapability(array), "ATTR_NAME_RAID");
    }

    // Operations are told which drives and arrays to use by this id, while the tests think in
    // device numbers; Id(Drive(controller, 2)) goes from one to the other.
    static std::string Id(const Core::DevicePtr& device) { return device->GetValueFor("ATTR_NAME_UNIQUE_ID"); }

    // Set only when Open is asked to keep state, so that a test can load the same machine again
    // from what was saved.
    std::string state_;
};

// ---- Unassigned drives and automatic configuration ------------------------

TEST_F(WholeControllerConfiguration, AutomaticRaid6OnEightDrivesMakesOneArrayAndOneFullVolume)
{
    // State is kept because the end of the test reads the machine back from it.
    Core::DevicePtr controller = Open("1", kWholeMachine, true);
    ASSERT_TRUE(controller);

    const Core::OperationReturn result =
        Run(controller, "OPERATION_WRITE_AUTO_CONFIGURE_STORAGE", {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_6"}});

    EXPECT_TRUE(result.IsSuccess()) << Outcome(result);
    EXPECT_EQ(ArrayLayout(controller), (std::vector<std::string>{"0 1 2 3 4 5 6 7|"}));
    Core::DevicePtr array = ControllerArray(controller, 0);
    ASSERT_TRUE(array);
    EXPECT_EQ(FindLogicalDrives(array).Size(), 1u);
    // Volume creation is no longer offered on the array, which shows that the one volume left no
    // usable space.
    EXPECT_FALSE(array->HasOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE")) << "the volume takes all space";
    // From here the checks use the simulated controller's record, so a tree that merely claims
    // RAID 6 would not pass.
    const Sim::LogicalDrive written = SimLogicalDrive(0, 0);
    EXPECT_EQ(Sim::DecodeRaidLevel(written), "6");
    EXPECT_TRUE(written.cacheEnabled);

    // Loads the machine again from the saved state: the level and the enabled cache must come back
    // from what was written to the controller, not from the tree used above.
    const std::string dump = TreeDumpOf(kWholeMachine, state_);
    EXPECT_NE(dump.find("ATTR_NAME_RAID=\"ATTR_VALUE_RAID_6\""), std::string::npos);
    EXPECT_NE(dump.find("ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"), std::string::npos);
}

TEST_F(WholeControllerConfiguration, UnassignedDrivesBecomeArraysSizedForTheLevel)
{
    // The expected arrays can be traced by hand. Slot 3 has drives 0 to 4, taken from the top: for
    // RAID 1 with a spare, 4 becomes the spare, 3 and 2 the mirror, and 1 and 0 a second mirror
    // with no drive left to spare. RAID 10 needs an even count, so 4 to 1 go together and 0 ends
    // up alone. RAID 0 has no use for a spare and takes all five. In slot 2, RAID 5 takes fifteen
    // of seventeen drives and leaves two for an array of their own.
    const struct {
        const char* slot;
        const char* raid;
        const char* spare;
        std::vector<std::string> arrays; // "data | spares", in number order
    } cases[] = {
        // The group's order is reversed by the size sort, so its last drive
        // is offered first; the spare is taken before the mirror is cut.
        {"3", "ATTR_VALUE_RAID_1", "ATTR_VALUE_ASSIGN_SPARE_TRUE", {"2 3|4", "0 1|"}},
        {"3", "ATTR_VALUE_RAID_10", "ATTR_VALUE_ASSIGN_SPARE_FALSE", {"1 2 3 4|", "0|"}},
        {"3", "ATTR_VALUE_RAID_0", "ATTR_VALUE_ASSIGN_SPARE_TRUE", {"0 1 2 3 4|"}},
        {"2", "ATTR_VALUE_RAID_5", "ATTR_VALUE_ASSIGN_SPARE_FALSE", {"2 3 4 5 6 7 8 9 10 11 12 13 14 15 16|", "0 1|"}},
        // An existing spare of the interface and size is shared: no data
        // drive is given up for it.
        {"4", "ATTR_VALUE_RAID_1", "ATTR_VALUE_ASSIGN_SPARE_TRUE", {"0 1|2", "6 7|2", "4 5|2", "3|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " " + c.raid);
        Core::DevicePtr controller = Open(c.slot);
        ASSERT_TRUE(controller);

        const Core::OperationReturn result = Run(controller, "OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE",
                                                 {{"ATTR_NAME_RAID", c.raid}, {"ATTR_NAME_ASSIGN_SPARE", c.spare}});

        EXPECT_TRUE(result.IsSuccess()) << Outcome(result);
        // The whole layout is compared, including arrays that were there before the run, such as
        // "0 1|2" in slot 4.
        EXPECT_EQ(ArrayLayout(controller), c.arrays);
        EXPECT_FALSE(controller->HasOperation("OPERATION_WRITE_CREATE_ARRAY")) << "no drive is left";
    }
}

// Answers success but builds no array, as when a rediscovery loses the new
// array: the drives stay unassigned and array creation stays offered.
class ForgetfulArrayCreation : public WriteCreateArray {
public:
    // Replaces just the step that does the work; the rest of the class is inherited, so the
    // operation is offered and given its arguments as usual.
    Core::OperationReturn visit(Schema::ArrayController&) override
    {
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        // The result names array 0 although none was built, so a caller that goes by the status
        // alone would look for an array that isn't there.
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", "0"));
        return result;
    }
};

TEST_F(WholeControllerConfiguration, UnassignedDrivesStopWhenAPassLeavesThemAllUnassigned)
{
    // Slot 3 starts with five unassigned drives and no array. As the replacement never uses a
    // drive up, a run that went on until no drive was left would not end; it has to notice that a
    // pass changed nothing.
    Core::DevicePtr controller = Open<ForgetfulArrayCreation>("3");
    ASSERT_TRUE(controller);

    const Core::OperationReturn result = Run(controller, "OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE",
                                             {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}});

    // The failure comes from the run itself, since each creation step it ran answered success.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_TRUE(ArrayLayout(controller).empty());
}

TEST_F(WholeControllerConfiguration, UnassignedDriveTreeOffersLevelsForTheLargestGroup)
{
    // The expected lines follow the tree's order, so a level that moves to another place fails the
    // test as well as one that is missing. RAID 0 is listed without a spare choice in every case.
    const struct {
        const char* slot;
        std::vector<std::string> levels; // "level [default] [spare]"
    } cases[] = {
        {"3",
         {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1 spare", "ATTR_VALUE_RAID_10 spare", "ATTR_VALUE_RAID_5 spare",
          "ATTR_VALUE_RAID_6 default spare"}},
        // Without RAID 6 support the default falls back to RAID 5.
        {"2",
         {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1 spare", "ATTR_VALUE_RAID_10 spare",
          "ATTR_VALUE_RAID_5 default spare"}},
        // Two like drives at most: no spare can be spared.
        {"5", {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1 default"}},
        // No unassigned drive: the level parameter alone.
        {"7", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        Core::DevicePtr controller = Open(c.slot);
        ASSERT_TRUE(controller);
        WriteConfigureUnassignedPhysicalDrive operation;
        const Common::shared_ptr<Core::Capability> tree = operation.GetCapability(controller);
        // The level parameter must be there even in slot 7, where it has no values; the next line
        // takes the first child without looking.
        ASSERT_EQ(tree->SubCapabilitiesBegin() == tree->SubCapabilitiesEnd(), false);
        const Common::shared_ptr<Core::Capability> raid = *tree->SubCapabilitiesBegin();
        std::vector<std::string> levels;
        for (auto it = raid->SubCapabilitiesBegin(); it != raid->SubCapabilitiesEnd(); ++it) {
            std::string line = (*it)->GetValueFor("ATTR_NAME_RAID");
            if ((*it)->HasAttribute("ATTR_NAME_DEFAULT_VALUE"))
                line += " default";
            // A level with anything below it must hold the spare choice, with assigning a spare as
            // the default. A level without children, such as RAID 0, has no spare question to ask.
            if ((*it)->SubCapabilitiesBegin() != (*it)->SubCapabilitiesEnd()) {
                EXPECT_EQ(ChoiceMarks(*it, "ATTR_NAME_ASSIGN_SPARE"),
                          (std::vector<std::string>{"ATTR_VALUE_ASSIGN_SPARE_TRUE default",
                                                    "ATTR_VALUE_ASSIGN_SPARE_FALSE"}));
                line += " spare";
            }
            levels.push_back(line);
        }
        EXPECT_EQ(levels, c.levels);
    }
}

TEST(UnassignedDriveRules, MinimumDrivesAndDefaultLevels)
{
    // RAID 61 mirrors two RAID 6 sets of at least four drives, hence 8. "Any" and an empty level
    // name no layout and give 1, so that a single drive is enough for them.
    EXPECT_EQ(MinimumDrivesForRaid("ATTR_VALUE_RAID_1E"), 3);
    EXPECT_EQ(MinimumDrivesForRaid("ATTR_VALUE_RAID_61"), 8);
    EXPECT_EQ(MinimumDrivesForRaid("Any"), 1);
    EXPECT_EQ(MinimumDrivesForRaid(""), 1);

    // One drive gives RAID 0, two give RAID 1, three RAID 5 and four RAID 6, as far as the
    // controller supports them. Three without RAID 5 fall back to RAID 1. Four without RAID 5 fall
    // back to RAID 10 even when RAID 6 is supported, so RAID 6 is chosen only with both flags set.
    // A group of 0 gives RAID 5, not RAID 0.
    const struct {
        std::uint8_t group;
        bool raid5;
        bool raid6;
        const char* level;
    } cases[] = {
        {0, true, true, "ATTR_VALUE_RAID_5"},   {1, true, true, "ATTR_VALUE_RAID_0"},
        {2, true, true, "ATTR_VALUE_RAID_1"},   {3, true, true, "ATTR_VALUE_RAID_5"},
        {4, true, true, "ATTR_VALUE_RAID_6"},   {4, true, false, "ATTR_VALUE_RAID_5"},
        {4, false, true, "ATTR_VALUE_RAID_10"}, {3, false, true, "ATTR_VALUE_RAID_1"},
        {1, false, true, "ATTR_VALUE_RAID_0"},
    };
    // The group is cast to int for the message because a uint8_t would be printed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(DefaultRaidForGroup(c.group, c.raid5, c.raid6), c.level)
            << int(c.group) << " " << c.raid5 << " " << c.raid6;
}

// ---- Single-drive RAID 0 arrays --------------------------------------------

TEST_F(WholeControllerConfiguration, EachDriveBecomesAnArrayWithOneRaid0Volume)
{
    Core::DevicePtr controller = Open("6");
    ASSERT_TRUE(controller);

    // The unknown id in the middle is passed over and the drives after it are still used. Compare
    // the next test, where the run is refused when unknown ids are all it gets.
    const Core::OperationReturn result = Run(controller, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0",
                                             {{"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 2))},
                                              {"ATTR_NAME_UNIQUE_ID", "no such drive"},
                                              {"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 3))},
                                              {"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 4))}});

    EXPECT_TRUE(result.IsSuccess()) << Outcome(result);
    // Counts the arrays of this run; the array on drives 0 and 1 was there before and is left out.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARRAYS_CREATED_COUNT"), "3");
    EXPECT_EQ(ArrayLayout(controller), (std::vector<std::string>{"0 1|", "2|", "3|", "4|"}));
    // The last volume reaches the tree with the caller's reenumeration.
    LogicalReenumeratePredicate logical;
    controller->Reenumerate(logical);
    // One number serves for both lookups: the new arrays are 1 to 3 and each holds the volume of
    // the same number.
    for (std::uint16_t volume : {1, 2, 3}) {
        EXPECT_EQ(Sim::DecodeRaidLevel(SimLogicalDrive(5, volume)), "0") << volume;
        Core::DevicePtr array = ControllerArray(controller, volume);
        ASSERT_TRUE(array);
        EXPECT_EQ(FindLogicalDrives(array).Size(), 1u);
    }
}

TEST_F(WholeControllerConfiguration, EachDriveRunThatCanMakeNothingIsRefusedBeforeAnythingIsSent)
{
    Core::DevicePtr controller = Open("6");
    ASSERT_TRUE(controller);
    // A second controller of the same machine, needed for a drive whose id is real but belongs
    // elsewhere.
    Core::DevicePtr other = Controller("1");
    ASSERT_TRUE(other);
    const std::string ownDrive = Id(Drive(controller, 2));
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> arguments;
        const char* outcome;
    } cases[] = {
        {"no drive", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_UNIQUE_ID"},
        {"only unknown ids",
         {{"ATTR_NAME_UNIQUE_ID", "no such drive"}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        {"the controller itself",
         {{"ATTR_NAME_UNIQUE_ID", Id(controller)}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
        // Refused, not dropped: the caller's own drive is not made alone.
        {"another controller's drive",
         {{"ATTR_NAME_UNIQUE_ID", ownDrive}, {"ATTR_NAME_UNIQUE_ID", Id(Drive(other, 0))}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that the check below sees the commands of this run alone, not
        // those of discovery.
        sim_->machine().Log().Clear();
        const Core::OperationReturn result = Run(controller, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", c.arguments);
        EXPECT_EQ(Outcome(result), c.outcome) << c.name;
        EXPECT_TRUE(Commands("single").empty()) << c.name;
        // The array from the machine file is still the only one. This also lets all the cases
        // share one controller without opening it again.
        EXPECT_EQ(ArrayLayout(controller), (std::vector<std::string>{"0 1|"})) << c.name;
    }
}

TEST_F(WholeControllerConfiguration, SingleDriveTreeOffersFailedDrivesUpToTheRoomForVolumes)
{
    const struct {
        std::string machine;
        const char* slot;
        std::vector<unsigned> drives;
        const char* maximum;
    } cases[] = {
        // A failed drive is offered here, though not by array creation.
        {kWholeMachine, "6", {2, 3, 4, 5}, "4"},
        // Two logical drives of two: room for none.
        {TestMachinePath(), "5", {2}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        Core::DevicePtr controller = Open(c.slot, c.machine);
        ASSERT_TRUE(controller);
        WriteCreateArrayAndR0 operation;
        const Common::shared_ptr<Core::Capability> tree = operation.GetCapability(controller);
        // The drives are listed under their interface, so the SAS value is found first and the
        // drive parameter is taken from below it.
        Common::shared_ptr<Core::Capability> sas = ParameterBelow(
            OfferedValue(tree, "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"), "ATTR_NAME_UNIQUE_ID");
        ASSERT_TRUE(sas);
        // The maximum is held down by the room for volumes as well as by the drives. Slot 6 offers
        // four drives and allows 4; slot 5 of the other machine still lists drive 2 but allows 0.
        EXPECT_EQ(sas->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"), c.maximum);
        std::vector<std::string> offered;
        for (auto it = sas->SubCapabilitiesBegin(); it != sas->SubCapabilitiesEnd(); ++it)
            offered.push_back((*it)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        std::vector<std::string> expected;
        for (unsigned number : c.drives)
            expected.push_back(Id(Drive(controller, number)));
        EXPECT_EQ(offered, expected);
    }
    // The counterpart of the first case: drive 5, offered above for a RAID 0 array of its own,
    // must be absent from the ordinary array creation on the same controller.
    WriteCreateArray creation;
    Core::DevicePtr controller = Open("6");
    EXPECT_FALSE(
        OffersValue(OfferedValue(creation.GetCapability(controller), "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"),
                    "ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 5))));
}

// A failed run takes back the arrays it made that hold no volume: they would
// stay in the tree, listed as arrays nobody made.
TEST_F(WholeControllerConfiguration, RefusedDriveEndsTheRunWithItsFailureAndTakesBackItsArrays)
{
    // SATA drives 1 and 2; SAS drive 0 on a controller refusing SAS drives.
    Core::DevicePtr controller = Open("2", TestMachinePath());
    ASSERT_TRUE(controller);
    sim_->machine().Log().Clear();

    // The refused SAS drive stands second on purpose: an array for drive 1 has already been made
    // by then and has to be undone, and drive 2 comes after the failure.
    const Core::OperationReturn result = Run(controller, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0",
                                             {{"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 1))},
                                              {"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 0))},
                                              {"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 2))}});

    // The caller gets the refusal's own reason, not a general failure and not the success of the
    // first array.
    EXPECT_EQ(Outcome(result), "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARRAYS_CREATED_COUNT"), "0");
    EXPECT_EQ(ArrayLayout(controller), std::vector<std::string>{});
    // Taking the array back must also free its drive, or drive 1 could not be used for another
    // array.
    EXPECT_TRUE(
        Drive(controller, 1)->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    EXPECT_TRUE(FindLogicalDrives(controller).IsEmpty());
    // Drive 1's array was made before the refusal, yet no volume was written for it. The run
    // therefore makes all its arrays first and starts on the volumes once every array is there.
    for (const std::string& command : Commands("sasless"))
        EXPECT_NE(command.substr(0, 3), "51w") << "no volume is written";
}

TEST_F(WholeControllerConfiguration, FailedVolumeIsReportedAndTheRestGetNone)
{
    Core::DevicePtr controller = Open("6");
    ASSERT_TRUE(controller);
    // The fault is tied to volume 2 on this controller. The new volumes are 1, 2 and 3 for drives
    // 2, 3 and 4, so the first is written, the second fails and the third is not reached.
    Sim::FaultTarget target = Sim::FaultTarget::Bmic(0x51, "single");
    target.unit = 2;
    sim_->machine().Faults().Arm(target, Sim::Fault::CommandStatus(4));

    const Core::OperationReturn result = Run(controller, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0",
                                             {{"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 2))},
                                              {"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 3))},
                                              {"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 4))}});

    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    // Only arrays that kept a volume count: three were made, and the two left empty were taken
    // back.
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_ARRAYS_CREATED_COUNT"), "1");
    // The volume written before the failure stays, together with its array; a failed run is not
    // undone as a whole.
    EXPECT_EQ(Sim::DecodeRaidLevel(SimLogicalDrive(5, 1)), "0");
    EXPECT_FALSE(LogicalDrive("6", 2));
    EXPECT_FALSE(LogicalDrive("6", 3)) << "no volume after the failed one";
    // The arrays of the failed volume and of the one after it are taken back.
    EXPECT_EQ(ArrayLayout(controller), (std::vector<std::string>{"0 1|", "2|"}));
    for (unsigned number : {3u, 4u})
        EXPECT_TRUE(Drive(controller, number)
                        ->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"))
            << number;
}

// A logical drive that discovery leaves out (parity initialisation queued on
// a controller without it) still holds its number on the controller: a new
// volume, or several, and each drive's RAID 0 volume pass over it. A RAID 0
// run whose volume still fails takes its array back.
TEST_F(WholeControllerConfiguration, NewVolumesPassOverANumberHeldOutsideTheTree)
{
    const std::string machine = SourcePath("app/cli/tests/data/dropped_array_machine.json");
    // The numbers are those the new volumes should get. Number 1 is held by the volume missing
    // from the tree, so one new volume gets 2 and two get 2 and 3. When 3 is held as well, the
    // second one moves on to 4.
    const struct {
        std::string machine;
        const char* volumes;
        std::vector<std::uint16_t> numbers;
    } cases[] = {
        {machine, "1", {2}},
        {machine, "2", {2, 3}},
        // Volumes 1 and 3 left out: the second new volume passes over 3.
        {"data/held_numbers_machine.json", "2", {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine + " " + c.volumes);
        Core::DevicePtr controller = Open("3", c.machine);
        ASSERT_TRUE(controller);
        // The first argument is the controller's index in the simulated machine and not its slot:
        // slot 3 is index 0 here, while slot 6 of the whole-controller machine is index 5.
        const Sim::LogicalDrive waiting = SimLogicalDrive(0, 1);
        // Makes sure that number 1 really is the volume left out of the tree; otherwise the checks
        // below would prove nothing.
        ASSERT_EQ(waiting.label, "Waiting");
        Core::DevicePtr array = ControllerArray(controller, 0);
        ASSERT_TRUE(array);
        Core::DeviceOperationPtr creation = array->GetOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        ASSERT_TRUE(creation);
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"ATTR_NAME_USEABLE_BLOCKS", "2097152"},
                 {"ATTR_NAME_USEABLE_BLOCKS_MODIFIER", "ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME"},
                 {"ATTR_NAME_VOLUMES_TO_CREATE", c.volumes}})
            creation->AddArgument(Core::DeviceOperation::ActionSet, name, value);
        // Run does not make this call, so the operation is prepared and performed by hand here.
        creation->ValidateArguments(array);

        const Core::OperationReturn result = array->PerformOperation(creation);

        EXPECT_EQ(Outcome(result), "ok");
        // The new volumes must be equal in size, each compared with the first of the list. That
        // first number is 2 in every case, so the non-zero size checked next rules out a match
        // between empty records.
        for (std::uint16_t number : c.numbers)
            EXPECT_EQ(SimLogicalDrive(0, number).blocks, SimLogicalDrive(0, c.numbers.front()).blocks) << number;
        EXPECT_NE(SimLogicalDrive(0, 2).blocks, 0u);
        // Using number 1 again would overwrite the waiting volume, so its label and size must be
        // as they were before.
        EXPECT_EQ(SimLogicalDrive(0, 1).label, waiting.label);
        EXPECT_EQ(SimLogicalDrive(0, 1).blocks, waiting.blocks);
    }

    // The machine is opened afresh, so number 2 is free again and the RAID 0 volume has to find it
    // by the same rule.
    Core::DevicePtr controller = Open("3", machine);
    ASSERT_TRUE(controller);
    const Core::OperationReturn raid0 =
        Run(controller, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", {{"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 5))}});
    EXPECT_EQ(Outcome(raid0), "ok");
    EXPECT_EQ(Sim::DecodeRaidLevel(SimLogicalDrive(0, 2)), "0");
    EXPECT_EQ(SimLogicalDrive(0, 1).label, "Waiting");

    controller = Open("3", machine);
    ASSERT_TRUE(controller);
    // The layout before the run is kept because this controller already has an array; taking back
    // must remove the new one and leave that one alone.
    const std::vector<std::string> before = ArrayLayout(controller);
    // No volume number is given, so the fault meets whichever volume write comes first. It is
    // armed after discovery, and the run is the next thing to write a volume.
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x51, "dropped"), Sim::Fault::CommandStatus(4));
    const Core::OperationReturn refused =
        Run(controller, "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", {{"ATTR_NAME_UNIQUE_ID", Id(Drive(controller, 5))}});
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(refused.GetValueFor("ATTR_NAME_ARRAYS_CREATED_COUNT"), "0");
    EXPECT_EQ(ArrayLayout(controller), before);
    EXPECT_TRUE(
        Drive(controller, 5)->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
}

// ---- Array clone ------------------------------------------------------------

TEST_F(WholeControllerConfiguration, CloneCopiesEveryVolumeInOrder)
{
    Core::DevicePtr controller = Open("5");
    ASSERT_TRUE(controller);
    Core::DevicePtr source = ControllerArray(controller, 0);
    ASSERT_TRUE(source);
    EXPECT_TRUE(controller->HasOperation("OPERATION_WRITE_CLONE_ARRAY"));

    // Drive 4 is too small for the source's volumes, the SATA drives of
    // another interface.
    WriteCreateArrayClone clone;
    const Common::shared_ptr<Core::Capability> tree = clone.GetCapability(controller);
    EXPECT_EQ(ChoiceMarks(tree, "ATTR_NAME_ARRAY_ID"), (std::vector<std::string>{Id(source) + " default"}));
    // Goes down by first children: the array parameter, the one array on offer, and that array's
    // drive parameter. This holds because the check above found a single array.
    const Common::shared_ptr<Core::Capability> drives =
        *(*(*tree->SubCapabilitiesBegin())->SubCapabilitiesBegin())->SubCapabilitiesBegin();
    // Minimum and maximum are both 2: a clone needs exactly as many drives as its source, which
    // has drives 0 and 1.
    EXPECT_EQ(drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM"), "2");
    EXPECT_EQ(drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"), "2");
    std::vector<std::string> offered;
    for (auto it = drives->SubCapabilitiesBegin(); it != drives->SubCapabilitiesEnd(); ++it)
        offered.push_back((*it)->GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_ID"));
    EXPECT_EQ(offered, (std::vector<std::string>{Id(Drive(controller, 2)), Id(Drive(controller, 3))}));

    const Core::OperationReturn result = Run(controller, "OPERATION_WRITE_CLONE_ARRAY",
                                             {{"ATTR_NAME_ARRAY_ID", Id(source)},
                                              {"ATTR_NAME_PHYSICAL_DRIVE_ID", Id(Drive(controller, 2))},
                                              {"ATTR_NAME_PHYSICAL_DRIVE_ID", Id(Drive(controller, 3))}});

    ASSERT_TRUE(result.IsSuccess()) << Outcome(result);
    EXPECT_EQ(ArrayLayout(controller), (std::vector<std::string>{"0 1|", "2 3|"}));
    // The source holds volumes 0 and 1, so their copies are 2 and 3 and a copy's number is the
    // original's plus 2. A copy made in another order would be compared with the wrong original
    // and fail.
    for (int volume : {0, 1}) {
        SCOPED_TRACE(volume);
        Core::DevicePtr original = LogicalDrive("5", volume);
        Core::DevicePtr copy = LogicalDrive("5", volume + 2);
        ASSERT_TRUE(original && copy);
        EXPECT_EQ(copy->GetParent()->GetValueFor("ATTR_NAME_ARRAY_NUMBER"), "1");
        for (const char* name : {"ATTR_NAME_RAID", "ATTR_NAME_USEABLE_BLOCKS", "ATTR_NAME_STRIPE_SIZE",
                                 "ATTR_NAME_SECTORS", "ATTR_NAME_ARRAY_ACCELERATOR"}) {
            // An attribute that neither volume has must not pass as a match, so its presence is
            // checked before the values are compared.
            EXPECT_TRUE(original->HasAttribute(name)) << name;
            EXPECT_EQ(copy->GetValueFor(name), original->GetValueFor(name)) << name;
        }
    }

    // Only the small drive is left of the interface: nothing to clone.
    Core::FilterReturn answer = clone.pFilterImpl()->Apply(controller);
    EXPECT_FALSE(answer.IsAvailable());
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NO_CLONEABLE_ARRAYS");
}

TEST_F(WholeControllerConfiguration, CloneNamesTheMissingArgument)
{
    Core::DevicePtr controller = Open("5");
    ASSERT_TRUE(controller);
    const std::string source = Id(ControllerArray(controller, 0));
    const std::string drive = Id(Drive(controller, 2));
    // With both arguments missing it is the drive that gets named, so the drives are looked at
    // before the source array. The array is named once a drive is given.
    const struct {
        std::vector<std::pair<std::string, std::string>> arguments;
        const char* outcome;
    } cases[] = {
        {{}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_PHYSICAL_DRIVE_ID"},
        {{{"ATTR_NAME_PHYSICAL_DRIVE_ID", drive}}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_ARRAY_ID"},
        {{{"ATTR_NAME_ARRAY_ID", source}}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_PHYSICAL_DRIVE_ID"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Outcome(Run(controller, "OPERATION_WRITE_CLONE_ARRAY", c.arguments)), c.outcome);
    EXPECT_EQ(ArrayLayout(controller), (std::vector<std::string>{"0 1|"})) << "nothing is created";
}

// ---- Unused space -----------------------------------------------------------

TEST_F(WholeControllerConfiguration, UnusedSpaceTakesTheLargestVolumeOfTheLevelsDefaults)
{
    // The level asked for is used where the array can hold it. In the other cases the operation
    // takes the array's default level and still succeeds, rather than refusing the request.
    const struct {
        unsigned array;
        const char* raid;
        const char* expected; // "" for the array's default level
    } cases[] = {
        {0, "ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_5"},
        {1, "Any", ""},
        {1, "", ""},
        {1, "ATTR_VALUE_RAID_5", ""}, // two drives take no RAID 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.raid) + " on array " + std::to_string(c.array));
        // Opened again for each case because a run fills the array's free space and would leave
        // none for the next.
        Core::DevicePtr controller = Open("7");
        ASSERT_TRUE(controller);
        Core::DevicePtr array = ControllerArray(controller, c.array);
        ASSERT_TRUE(array);
        // What the volume creation's own tree offers for the level.
        Core::CapabilityFinder level(VolumeLevels(array));
        // The expected volume has to be worked out before the operation runs, as the new volume
        // uses up the space these choices describe. An empty expectation picks the level marked as
        // default in place of a named one.
        level.AddCriterion(*c.expected != '\0'
                               ? Core::NamedAttribute("ATTR_NAME_RAID", c.expected)
                               : Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
        const Common::shared_ptr<Core::Capability> chosen = level.FindFirst();
        ASSERT_TRUE(chosen);
        // Finds the value marked as default below a parameter; used for the stripe size and then
        // for the sectors.
        auto defaultOf = [](const Common::shared_ptr<Core::Capability>& parameter) {
            Core::CapabilityFinder finder(parameter);
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
            return finder.FindFirst();
        };
        // The choices are nested: the level holds the stripe sizes, a stripe size holds the
        // sectors, and those hold the size range. The largest size therefore belongs to this one
        // path and must be read by following the defaults down.
        const auto stripe = defaultOf(*chosen->SubCapabilitiesBegin());
        const auto sectors = defaultOf(*stripe->SubCapabilitiesBegin());
        const auto size = *sectors->SubCapabilitiesBegin();

        const Core::OperationReturn result =
            Run(array, "OPERATION_WRITE_CONFIGURE_UNUSED_SPACE", {{"ATTR_NAME_RAID", c.raid}});

        ASSERT_TRUE(result.IsSuccess()) << Outcome(result);
        // Volumes 0 to 2 are in the machine file, so the new one is number 3, and a number 4 would
        // mean that the space had been split.
        Core::DevicePtr volume = LogicalDrive("7", 3);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_RAID"), chosen->GetValueFor("ATTR_NAME_RAID"));
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_STRIPE_SIZE"), stripe->GetValueFor("ATTR_NAME_STRIPE_SIZE"));
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_SECTORS"), sectors->GetValueFor("ATTR_NAME_SECTORS"));
        // The volume must take the top of the offered range, not merely some size within it.
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_USEABLE_BLOCKS"), size->GetValueFor("ATTR_NAME_MAXIMUM_VALUE"));
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_ARRAY_ACCELERATOR"), "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED");
        EXPECT_FALSE(LogicalDrive("7", 4)) << "one volume fills the array";
    }
}

TEST_F(WholeControllerConfiguration, UnusedSpaceTreeListsTheVolumeLevels)
{
    Core::DevicePtr controller = Open("7");
    ASSERT_TRUE(controller);
    Core::DevicePtr array = ControllerArray(controller, 1);
    ASSERT_TRUE(array);
    // ChoiceMarks looks for a parameter below the capability it is given, so the level parameter
    // is hung under an empty root to match the shape of the operation's own tree.
    Common::shared_ptr<Core::Capability> expected(new Core::Capability);
    expected->AddSubCapability(VolumeLevels(array));

    WriteConfigureUnusedSpace unused;
    EXPECT_EQ(ChoiceMarks(unused.GetCapability(array), "ATTR_NAME_RAID"), ChoiceMarks(expected, "ATTR_NAME_RAID"));
}

TEST_F(WholeControllerConfiguration, UnusedSpaceIsNotOfferedOnACacheArray)
{
    Core::DevicePtr controller = Open("1", DefaultMachinePath());
    ASSERT_TRUE(controller);
    // Looked up by array type because the controller has other arrays too, and the refusal
    // concerns the cache array.
    Core::DevicePtr cache =
        Find(controller, "ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
    ASSERT_TRUE(cache);
    WriteConfigureUnusedSpace unused;
    const Core::FilterReturn answer = unused.pFilterImpl()->Apply(cache);
    EXPECT_FALSE(answer.IsAvailable());
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE");
}

TEST_F(WholeControllerConfiguration, AutomaticConfigurationStopsAtTheFirstFailedArray)
{
    Core::DevicePtr controller = Open("7");
    ASSERT_TRUE(controller);
    // Volumes 0 to 2 exist: the second array's new volume is number 4.
    Sim::FaultTarget target = Sim::FaultTarget::Bmic(0x51, "unused");
    // The arrays are filled in number order: array 0 gets volume 3, array 1 would get volume 4 and
    // fails, and array 2 is never reached. Slot 7 has no unassigned drives, so the run has nothing
    // but free space to work on.
    target.unit = 4;
    sim_->machine().Faults().Arm(target, Sim::Fault::CommandStatus(4));

    const Core::OperationReturn result =
        Run(controller, "OPERATION_WRITE_AUTO_CONFIGURE_STORAGE", {{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"}});

    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    // The volume finished before the failure is kept, and this must hold before the next lines
    // read its parent and level.
    ASSERT_TRUE(LogicalDrive("7", 3));
    EXPECT_EQ(LogicalDrive("7", 3)->GetParent()->GetValueFor("ATTR_NAME_ARRAY_NUMBER"), "0");
    EXPECT_EQ(LogicalDrive("7", 3)->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_5");
    EXPECT_FALSE(LogicalDrive("7", 4));
    EXPECT_FALSE(LogicalDrive("7", 5)) << "the third array is not touched";
    // The third array still has just the volume it came with, which confirms that the run stopped
    // and did not skip over the failed array.
    EXPECT_EQ(FindLogicalDrives(ControllerArray(controller, 2)).Size(), 1u);
}

} // namespace Operations::Test
