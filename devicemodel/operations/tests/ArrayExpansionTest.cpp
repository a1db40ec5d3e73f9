// Expansion seen from outside the operation: the controller's saved state
// after refusals and after a failure halfway, another process's view of an
// expansion, its progress with the clock, the parity-group choices, and the
// bus rescan for drives the host sees.
#include "devicemodel/core/Capability.h"
#include "devicemodel/operations/tests/ArrayTransformMachine.h"
#include "devicemodel/operations/tests/TreeDumpProcess.h"
#include "devicemodel/operations/transform/WriteManageDataDrives.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "platform/sim/AnswerRewrite.h"
#include "platform/sim/FaultInjector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Operations::Test {
namespace {

constexpr const char* kPlain = "ATTR_VALUE_EXPAND_TYPE_ORIGINAL";
constexpr const char* kAddGroups = "ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS";
constexpr const char* kMixedMachine = "data/transform_mixed_machine.json";

// Every file of the state folder by name with its content, so that any
// write shows.
std::map<std::string, std::string> StateFiles(const std::string& directory)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = SimTest::ReadFile(entry.path().string());
    return files;
}

TEST_F(ArrayTransform, RefusedExpansionsLeaveTheControllerAsItWas)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Discover(kMixedMachine, "1", state);
    ASSERT_TRUE(controller);
    const auto before = StateFiles(state);
    const struct {
        const char* name;
        std::string id;
    } cases[] = {
        {"another array's drive", Drive(controller, 6)->GetValueFor("ATTR_NAME_UNIQUE_ID")},
        {"another controller's drive", Drive(Controller("2"), 2)->GetValueFor("ATTR_NAME_UNIQUE_ID")},
        {"the array's spare", Drive(controller, 5)->GetValueFor("ATTR_NAME_UNIQUE_ID")},
        {"not a drive", controller->GetValueFor("ATTR_NAME_UNIQUE_ID")},
    };
    for (const auto& c : cases) {
        Core::DeviceOperationPtr operation = Expand(kPlain);
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", c.id);
        const Core::OperationReturn result = Run(controller, operation, {});
        EXPECT_EQ(Outcome(result), "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID") << c.name;
        EXPECT_TRUE(ConfigurationCommands("mixed").empty()) << c.name;
    }
    // A locked controller takes no configuration, even on a good drive.
    controller->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"));
    const Core::OperationReturn locked = Run(controller, Expand(kPlain), {3});
    EXPECT_EQ(locked.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(Outcome(locked), "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED");
    EXPECT_TRUE(ConfigurationCommands("mixed").empty());
    EXPECT_EQ(StateFiles(state), before);
}

// A mirror of two drives with a 32-block stripe grown by one becomes RAID 5
// with the controller's default stripe of 512 blocks: the controller must
// hold both full stripes at once (1,024 blocks), more than 120 blocks of
// transformation memory.
TEST_F(ArrayTransform, MirrorToRaid5NeedsTransformationMemoryForTheDefaultStripe)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Discover(kMixedMachine, "2", state);
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"), "120");
    const auto before = StateFiles(state);
    // The planner's refusal is logged; the result says no more than failure.
    const Core::OperationReturn result = Run(controller, Expand(kPlain), {2});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_FALSE(result.HasAttribute("ATTR_NAME_OPERATION_FAILURE_REASON"));
    EXPECT_TRUE(ConfigurationCommands("narrow").empty());
    EXPECT_EQ(StateFiles(state), before);

    // The same mirror on a controller with the memory: RAID 5 on three
    // drives with the default stripe, not the mirror's.
    controller = Discover(kMixedMachine, "3");
    ASSERT_TRUE(controller);
    ASSERT_EQ(Outcome(Run(controller, Expand(kPlain), {2})), "ok");
    Core::DevicePtr volume = Find(Reread("3"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_5");
    EXPECT_EQ(volume->GetValueFor("ATTR_NAME_STRIPE_SIZE"), "512");
}

TEST_F(ArrayTransform, AFailedSecondChangeKeepsTheFirstAndReportsTheControllerStatus)
{
    Core::DevicePtr controller = Discover(MachinePath(), "1");
    ASSERT_TRUE(controller);
    sim_->machine().Faults().Arm(Sim::FaultTarget::Bmic(0x54, "expand"),
                                 Sim::Fault::CheckCondition(5, 0x26, 0).After(1));
    const Core::OperationReturn result = Run(controller, Expand(kPlain), {4, 5});
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_STATUS"), "2");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_ASC"), "38");
    EXPECT_EQ(ConfigurationCommands("expand"), (Commands_{"50:0", "54:0", "50:1", "54:1"}));
    // No undo: the first volume transforms on six drives, the second keeps
    // its four.
    EXPECT_EQ(SimLogicalDrive(0, 0).dataDrives.size(), 6u);
    EXPECT_EQ(SimLogicalDrive(0, 1).dataDrives.size(), 4u);
}

TEST_F(ArrayTransform, AnotherProcessSeesTheExpansion)
{
    const std::string state = SimTest::FreshStateDirectory();
    Core::DevicePtr controller = Discover(MachinePath(), "1", state);
    ASSERT_TRUE(controller);
    const std::string offsetBefore = Find(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "1")
                                         ->GetValueFor("ATTR_NAME_DATA_OFFSET");
    ASSERT_EQ(Outcome(Run(controller, Expand(kPlain), {4, 5})), "ok");
    controller = Reread("1");
    Core::DevicePtr second = Find(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "1");
    ASSERT_TRUE(second);
    const std::string offsetAfter = second->GetValueFor("ATTR_NAME_DATA_OFFSET");
    EXPECT_NE(offsetAfter, offsetBefore);

    const std::string part = ControllerInDump(TreeDumpOf(MachinePath(), state), "1");
    ASSERT_FALSE(part.empty());
    std::size_t dataDrives = 0;
    for (std::size_t at = part.find("\"ATTR_VALUE_DRIVE_TYPE_DATA\""); at != std::string::npos;
         at = part.find("\"ATTR_VALUE_DRIVE_TYPE_DATA\"", at + 1))
        ++dataDrives;
    EXPECT_EQ(dataDrives, 6u);
    EXPECT_NE(part.find("ATTR_NAME_IS_ARRAY_TRANSFORMING=\"ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE\""),
              std::string::npos);
    EXPECT_NE(part.find("ATTR_NAME_DATA_OFFSET=\"" + offsetAfter + "\""), std::string::npos) << offsetAfter;
    EXPECT_EQ(part.find("ATTR_NAME_DATA_OFFSET=\"" + offsetBefore + "\""), std::string::npos) << offsetBefore;
}

TEST_F(ArrayTransform, ExpansionProgressFollowsTheClockAndHoldsOffAnotherExpansion)
{
    Core::DevicePtr controller = Discover(MachinePath(), "3");
    ASSERT_TRUE(controller);
    ASSERT_EQ(Outcome(Run(controller, Expand(kPlain), {4, 5})), "ok");
    auto percent = [this]() {
        Core::DevicePtr volume = Find(Reread("3"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        return volume ? std::stod("0" + volume->GetValueFor("ATTR_NAME_EXPAND_PERCENT_COMPLETE")) : -1.0;
    };
    const double start = percent();
    sim_->clock().Advance(20000);
    const double later = percent();
    sim_->clock().Advance(20000);
    const double latest = percent();
    EXPECT_LT(start, later);
    EXPECT_LT(later, latest);
    EXPECT_LT(latest, 100.0);

    controller = Reread("3");
    const Core::FilterReturn answer = WriteExpandArray().pFilterImpl()->Apply(ArrayOf(controller));
    EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
}

// RAID 50 in two groups of three with three drives free: plain expansion
// widens both groups by one drive each, parity-group expansion adds a third
// group of three. The drive order the controller kept describes the old
// groups, so a change of groups sends none.
TEST_F(ArrayTransform, Raid50ExpandsByGroupWidthOrByWholeGroups)
{
    Core::DevicePtr controller = Discover(MachinePath(), "4");
    ASSERT_TRUE(controller);
    const Common::shared_ptr<Core::Capability> tree = WriteExpandArray().GetCapability(ArrayOf(controller));
    EXPECT_EQ(ChoiceMarks(tree, "ATTR_NAME_EXPAND_TYPE"),
              (std::vector<std::string>{kPlain + std::string(" default"), kAddGroups}));
    EXPECT_EQ(DriveCounts(tree, "ATTR_NAME_EXPAND_TYPE", kPlain), "2 2 2");
    EXPECT_EQ(DriveCounts(tree, "ATTR_NAME_EXPAND_TYPE", kAddGroups), "3 3 3");

    constexpr std::uint64_t kOrderListOffset = 600;
    const struct {
        const char* type;
        std::vector<unsigned> drives;
        const char* groups;
        std::uint64_t orderList;
    } cases[] = {
        {kPlain, {6, 7}, "2", kOrderListOffset},
        {kAddGroups, {6, 7, 8}, "3", 0},
    };
    for (const auto& c : cases) {
        controller = Discover(MachinePath(), "4");
        ASSERT_TRUE(controller);
        sim_->machine().Faults().Arm(
            Sim::FaultTarget::Bmic(0x50, "parity"),
            Sim::Fault::Rewrite(Sim::AnswerRewrite("LOGICAL_DRIVE_CONFIG")
                                    .Field("wOffsetToExtendedPhysicalDriveOrderList", kOrderListOffset)));
        ASSERT_EQ(Outcome(Run(controller, Expand(c.type), c.drives)), "ok") << c.type;
        const std::vector<std::uint8_t> sent = SimLogicalDrive(3, 0).storedConfig;
        EXPECT_EQ(Structures::ReadField("LOGICAL_DRIVE_CONFIG", "wOffsetToExtendedPhysicalDriveOrderList", sent),
                  c.orderList)
            << c.type;
        Core::DevicePtr volume = Find(Reread("4"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"), c.groups) << c.type;
    }
}

// In mixed mode the host sees unassigned drives; a volume that takes one
// must make the host look again, once for the whole change.
TEST_F(ArrayTransform, ExpandingOntoADriveTheHostSeesRescansTheBusOnce)
{
    const struct {
        unsigned drive;
        const char* exposed;
        bool rescanEnabled;
        std::size_t rescans;
    } cases[] = {
        {4, "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE", true, 0},
        {3, "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE", true, 1},
        // The administrator switched bus rescans off.
        {3, "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE", false, 0},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(kMixedMachine, "1");
        ASSERT_TRUE(controller);
        EXPECT_EQ(Drive(controller, c.drive)->GetValueFor("ATTR_NAME_DRIVE_EXPOSED_TO_OS"), c.exposed);
        Schema::SetBusRescanEnabled(c.rescanEnabled);
        const Core::OperationReturn result = Run(controller, Expand(kPlain), {c.drive});
        Schema::SetBusRescanEnabled(true);
        EXPECT_EQ(Outcome(result), "ok") << c.drive;
        EXPECT_EQ(ConfigurationCommands("mixed"), (Commands_{"50:0", "54:0", "50:1", "54:1"})) << c.drive;
        EXPECT_EQ(Rescans("mixed"), c.rescans) << c.drive;
    }
}

// Why expansion is not offered, one change to a discovered machine at a
// time; the first failing test decides.
TEST_F(ArrayTransform, ExpansionIsOfferedOnlyWithDrivesAndRoomForThem)
{
    using Attribute = std::pair<const char*, const char*>;
    const struct {
        const char* name;
        const char* slot;
        std::vector<Attribute> controller;
        std::vector<unsigned> drives; // these get `drive`
        std::vector<Attribute> drive;
        const char* reason; // "-": available
    } cases[] = {
        {"two drives free", "1", {}, {}, {}, "-"},
        {"free drives too small",
         "1",
         {},
         {4, 5},
         {{"ATTR_NAME_TOTAL_BLOCKS", "1000"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE"},
        {"free drives being erased",
         "1",
         {},
         {4, 5},
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE"},
        {"failing drives while spares replace them early",
         "1",
         {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}},
         {4, 5},
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE"},
        {"failing drives otherwise",
         "1",
         {},
         {4, 5},
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"}},
         "-"},
        // One drive left for groups of two (widened) or three (added).
        {"RAID 50 with one drive free",
         "4",
         {},
         {7, 8},
         {{"ATTR_NAME_TOTAL_BLOCKS", "1000"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_NOT_ENOUGH_DRIVES_FOR_PARITY_GROUPS"},
        // Four drives of 512-block strips already fill 2,048 blocks.
        {"a full stripe at the safe limit",
         "1",
         {{"ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", "2048"}},
         {},
         {},
         "ATTR_VALUE_UNAVAILABLE_REASON_MAX_PHYSICAL_DRIVE_AND_STRIPE_SIZE_REACHED"},
        {"as many drives as an array may have",
         "1",
         {{"ATTR_NAME_MAX_DRIVES_PER_ARRAY", "4"}},
         {},
         {},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES"},
        {"a locked controller",
         "1",
         {{"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}},
         {},
         {},
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED"},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(MachinePath(), c.slot);
        ASSERT_TRUE(controller);
        for (const Attribute& a : c.controller)
            controller->SetAttribute(Core::NamedAttribute(a.first, a.second));
        for (unsigned number : c.drives)
            for (const Attribute& a : c.drive)
                Drive(controller, number)->SetAttribute(Core::NamedAttribute(a.first, a.second));
        const Core::FilterReturn answer = WriteExpandArray().pFilterImpl()->Apply(ArrayOf(controller));
        EXPECT_EQ(answer.IsAvailable() ? std::string("-") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
                  c.reason)
            << c.name;
    }
}

// Every volume's step counts on both pages that add drives: beside a triple
// mirror a RAID 1+0 volume needs an even count too, so drives go in sixes
// (three would leave it on nine drives, which the planner refuses). Alone
// it takes any count, an odd one making it parity. Slot 3 of the spares
// machine: array A holds RAID 1+0 on four drives, array B RAID 1+0 and a
// RAID 1+0 triple mirror on six; seven drives are free.
TEST_F(ArrayTransform, EveryVolumesStepCountsMirroredPairsIncluded)
{
    const char* source = std::getenv("VW_SOURCE_DIR");
    const std::string machine =
        std::string(source != nullptr ? source : "../../..") + "/app/cli/tests/data/config_spares_machine.json";
    const char* kManageExpand = "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY";
    auto manage = [](const std::vector<std::string>& drives) {
        Core::DeviceOperationPtr operation(new WriteManageDataDrives);
        operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_TRANSFORMATION_TYPE",
                               "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY");
        for (const std::string& id : drives)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID", id);
        return operation;
    };
    const struct {
        std::size_t array;
        const char* counts; // minimum, maximum, increment on both pages
        std::size_t refused; // a count of free drives the pages do not offer
    } cases[] = {
        {0, "1 7 1", 0},
        {1, "6 6 6", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("array " + std::to_string(c.array));
        Core::DevicePtr controller = Discover(machine, "3");
        ASSERT_TRUE(controller);
        Core::DeviceList found;
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
        finder.Find(found, Core::DeviceFinder::Subtree);
        const std::vector<Core::DevicePtr> arrays(found.begin(), found.end());
        ASSERT_GT(arrays.size(), c.array);
        const Core::DevicePtr array = arrays[c.array];
        EXPECT_EQ(DriveCounts(WriteExpandArray().GetCapability(array), "ATTR_NAME_EXPAND_TYPE", kPlain), c.counts);
        EXPECT_EQ(DriveCounts(WriteManageDataDrives().GetCapability(array), "ATTR_NAME_TRANSFORMATION_TYPE",
                              kManageExpand),
                  c.counts);
        if (c.refused == 0)
            continue;
        // The first drives the page offers.
        const Common::shared_ptr<Core::Capability> tree = WriteManageDataDrives().GetCapability(array);
        const Common::shared_ptr<Core::Capability> offered =
            *(*(*tree->SubCapabilitiesBegin())->SubCapabilitiesBegin())->SubCapabilitiesBegin();
        std::vector<std::string> drives;
        for (auto it = offered->SubCapabilitiesBegin(); it != offered->SubCapabilitiesEnd() && drives.size() < c.refused;
             ++it)
            drives.push_back((*it)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        sim_->machine().Log().Clear();
        EXPECT_EQ(Outcome(array->PerformOperation(manage(drives))),
                  "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS");
        EXPECT_TRUE(ConfigurationCommands("mirrors").empty());
    }
}

// The visit counts drives, not entries, against the controller's limit.
TEST_F(ArrayTransform, ExpansionCountsEachDriveOnceAgainstTheLimit)
{
    Core::DevicePtr controller = Discover(MachinePath(), "1");
    ASSERT_TRUE(controller);
    controller->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAX_DRIVES_PER_ARRAY", "5"));
    EXPECT_EQ(Outcome(Run(controller, Expand(kPlain), {4, 5})),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY");
    EXPECT_TRUE(ConfigurationCommands("expand").empty());
    EXPECT_EQ(Outcome(Run(controller, Expand(kPlain), {4, 4})), "ok");
    EXPECT_EQ(SimLogicalDrive(0, 0).dataDrives.size(), 5u);
}

} // namespace
} // namespace Operations::Test
