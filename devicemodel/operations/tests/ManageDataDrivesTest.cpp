// The manage-data-drives operation, its five transformation filters and the
// candidate-drive plans behind them, on simulated controllers.
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/tests/CreationMachine.h"
#include "devicemodel/operations/transform/CandidateDrives.h"
#include "devicemodel/operations/transform/DataDriveFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/operations/transform/WriteManageDataDrives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Operations::Test {
namespace {

constexpr const char* kManageDriveMachine = "data/array_drive_machine.json";
constexpr const char* kManageTransformMachine = "data/transform_machine.json";

class ManageDataDrives : public CreationMachine {
protected:
    void TearDown() override
    {
        EXPECT_EQ(VirtualArrayRegistrySize(), 0u);
        ResetVirtualArrayRegistryForTests();
        CreationMachine::TearDown();
    }

    static Core::DevicePtr ArrayOf(const Core::DevicePtr& controller)
    {
        return Find(controller, "ATTR_VALUE_TYPE_ARRAY");
    }

    static std::string Reason(const Core::FilterReturn& answer)
    {
        return answer.IsAvailable() ? std::string("-") : answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    }

    // Each offered type with its drive counts, "*" marking the default:
    // "TYPE*:min-max/increment".
    static std::vector<std::string> Types(const Common::shared_ptr<Core::Capability>& root)
    {
        std::vector<std::string> types;
        for (auto p = root->SubCapabilitiesBegin(); p != root->SubCapabilitiesEnd(); ++p) {
            for (auto it = (*p)->SubCapabilitiesBegin(); it != (*p)->SubCapabilitiesEnd(); ++it) {
                std::string text = (*it)->GetValueFor("ATTR_NAME_TRANSFORMATION_TYPE");
                text.erase(0, std::string("ATTR_VALUE_TRANSFORMATION_TYPE_").size());
                if ((*it)->HasAttribute("ATTR_NAME_DEFAULT_VALUE"))
                    text += "*";
                Common::shared_ptr<Core::Capability> drives = *it;
                // A replacement's drives sit below its interface.
                while (drives && !drives->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_UNIQUE_ID")) {
                    if (drives->SubCapabilitiesBegin() == drives->SubCapabilitiesEnd())
                        drives = Common::shared_ptr<Core::Capability>();
                    else
                        drives = *drives->SubCapabilitiesBegin();
                }
                if (drives)
                    text += ":" + drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") + "-" +
                            drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM") + "/" +
                            drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT");
                types.push_back(text);
            }
        }
        return types;
    }

    Core::OperationReturn Manage(const Core::DevicePtr& controller, const char* type,
                                 const std::vector<unsigned>& drives)
    {
        Core::DeviceOperationPtr operation(new WriteManageDataDrives);
        if (type != nullptr)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_TRANSFORMATION_TYPE", type);
        for (unsigned number : drives)
            operation->AddArgument(Core::DeviceOperation::ActionSet, "ATTR_NAME_UNIQUE_ID",
                                   Drive(controller, number)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
        sim_->machine().Log().Clear();
        return ArrayOf(controller)->PerformOperation(operation);
    }

    std::size_t ConfigurationCommandCount()
    {
        std::size_t count = 0;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Entries())
            count += record.kind == Sim::RequestKind::Bmic && (record.opcode == 0x51 || record.opcode == 0x54) ? 1 : 0;
        return count;
    }
};

TEST_F(ManageDataDrives, TreesOfferEachPossibleChangeFirstOneDefault)
{
    const struct {
        const char* machine;
        const char* slot;
        std::vector<std::string> types;
    } cases[] = {
        // RAID 5 volumes on four drives, two like unassigned drives.
        {kManageTransformMachine, "1", {"EXPAND_ARRAY*:1-2/1", "MOVE_ARRAY:4-4/", "SHRINK_ARRAY:1-1/1"}},
        // RAID 50 in two groups of three: more drives per group, or a group.
        {kManageTransformMachine, "4", {"EXPAND_ARRAY_NDPG*:2-2/2", "EXPAND_ARRAY_NPG:3-3/3", "MOVE_ARRAY:6-6/"}},
        // Of another interface only the SAS SSDs are enough.
        {kManageDriveMachine, "2", {"EXPAND_ARRAY*:1-2/1", "MOVE_ARRAY:3-3/", "REPLACE_ARRAY:3-3/"}},
        // RAID 50 in three groups of four: a drive of each group, or a whole
        // group. Shrinks count the drives that go.
        {"data/layout_machine.json", "6", {"SHRINK_ARRAY_NDPG*:3-3/3", "SHRINK_ARRAY_NPG:4-4/4"}},
        {kManageDriveMachine,
         "5",
         {"EXPAND_ARRAY*:1-2/1", "MOVE_ARRAY:2-2/", "SHRINK_ARRAY:1-1/1", "MIRROR_ARRAY:2-2/"}},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(c.machine, c.slot);
        ASSERT_TRUE(controller);
        EXPECT_EQ(Types(WriteManageDataDrives().GetCapability(ArrayOf(controller))), c.types) << c.slot;
        EXPECT_EQ(Reason(WriteManageDataDrives().pFilterImpl()->Apply(ArrayOf(controller))), "-") << c.slot;
    }
}

TEST_F(ManageDataDrives, EachChangeCommitsOrIsRefusedBeforeAnythingIsSent)
{
    const struct {
        const char* machine;
        const char* slot;
        const char* type;
        std::vector<unsigned> drives;
        const char* outcome;
    } cases[] = {
        {kManageTransformMachine, "1", "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", {4, 5}, "ok"},
        {kManageTransformMachine, "4", "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG", {6, 7}, "ok"},
        {kManageTransformMachine, "4", "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", {6, 7, 8}, "ok"},
        {kManageTransformMachine, "1", "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", {0, 1, 4, 5}, "ok"},
        {kManageTransformMachine, "1", "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY", {3}, "ok"},
        {kManageDriveMachine, "2", "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", {5, 6, 7}, "array 1"},
        {kManageDriveMachine, "5", "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", {2, 3}, "ok"},
        // RAID 50 in three groups of four: the last drive of each, or the last group.
        {"data/layout_machine.json",
         "6",
         "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG",
         {3, 7, 11},
         "ok"},
        {"data/layout_machine.json",
         "6",
         "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG",
         {8, 9, 10, 11},
         "ok"},
        // Counts the tree does not allow.
        {kManageTransformMachine,
         "4",
         "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG",
         {6},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
        {kManageTransformMachine,
         "1",
         "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY",
         {0, 1},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
        {kManageDriveMachine,
         "5",
         "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY",
         {2},
         "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"},
        // A type not offered, or none at all; no drive entry.
        {kManageTransformMachine,
         "1",
         "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY",
         {4},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_TRANSFORMATION_TYPE"},
        {kManageTransformMachine,
         "1",
         "ATTR_VALUE_X",
         {4},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_TRANSFORMATION_TYPE"},
        {kManageTransformMachine,
         "1",
         nullptr,
         {4},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_TRANSFORMATION_TYPE"},
        {kManageTransformMachine,
         "1",
         "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY",
         {},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING ATTR_NAME_UNIQUE_ID"},
        // A member of the array is not a drive to add.
        {kManageTransformMachine,
         "1",
         "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY",
         {0},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID ATTR_NAME_UNIQUE_ID"},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(c.machine, c.slot);
        ASSERT_TRUE(controller);
        const std::string name = std::string(c.type ? c.type : "none") + " " + std::to_string(c.drives.size());
        EXPECT_EQ(Outcome(Manage(controller, c.type, c.drives)), c.outcome) << name;
        EXPECT_EQ(ConfigurationCommandCount() != 0,
                  std::string(c.outcome) == "ok" || std::string(c.outcome) == "array 1")
            << name;
    }
}

TEST_F(ManageDataDrives, MirroringTurnsRaid0IntoRaid10)
{
    Core::DevicePtr controller = Discover(kManageDriveMachine, "5");
    ASSERT_TRUE(controller);
    ASSERT_EQ(Outcome(Manage(controller, "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", {2, 3})), "ok");
    Interface::SysMod::ResetCommandCacheForTests();
    BuildTree();
    EXPECT_EQ(LogicalDrive("5", 0)->GetValueFor("ATTR_NAME_RAID"), "ATTR_VALUE_RAID_10");
}

TEST_F(ManageDataDrives, TransformationFiltersGiveTheirReasons)
{
    using Attribute = std::pair<const char*, const char*>;
    const struct {
        const char* slot;
        const char* on; // "array" or "controller"
        std::vector<Attribute> attributes;
        const char* expand;
        const char* move;
        const char* shrink;
        const char* replace;
        const char* mirror;
        const char* manage;
    } cases[] = {
        {"1",
         "array",
         {},
         "-",
         "-",
         "-",
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0",
         "-"},
        {"1",
         "array",
         {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
         "-",
         "-",
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0",
         "-"},
        {"1",
         "controller",
         {{"ATTR_NAME_ACE_SUPPORTED", "ATTR_VALUE_ACE_SUPPORTED_FALSE"}},
         "-",
         "ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED",
         "ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED",
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0",
         "-"},
        {"1",
         "array",
         {{"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"}},
         "-",
         "-",
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0",
         "-"},
        // Two groups of three drives cannot lose a drive or a group.
        {"4",
         "array",
         {},
         "-",
         "-",
         "ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED",
         "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE",
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0",
         "-"},
    };
    for (const auto& c : cases) {
        Core::DevicePtr controller = Discover(kManageTransformMachine, c.slot);
        ASSERT_TRUE(controller);
        Core::DevicePtr array = ArrayOf(controller);
        for (const Attribute& a : c.attributes)
            (std::string(c.on) == "array" ? array : controller)->SetAttribute(Core::NamedAttribute(a.first, a.second));
        const std::string name = std::string(c.slot) + (c.attributes.empty() ? "" : c.attributes.front().second);
        EXPECT_EQ(Reason(AllowExpandArrayFilter().Apply(array)), c.expand) << name;
        EXPECT_EQ(Reason(AllowMoveArrayFilter().Apply(array)), c.move) << name;
        EXPECT_EQ(Reason(AllowShrinkArrayFilter().Apply(array)), c.shrink) << name;
        EXPECT_EQ(Reason(AllowReplaceArrayFilter().Apply(array)), c.replace) << name;
        EXPECT_EQ(Reason(AllowMirrorArrayFilter().Apply(array)), c.mirror) << name;
        EXPECT_EQ(Reason(WriteManageDataDrives().pFilterImpl()->Apply(array)), c.manage) << name;
    }
}

TEST_F(ManageDataDrives, PlansOfExpansionAndShrink)
{
    // RAID 50 of two groups on six drives, three drives unassigned.
    Core::DevicePtr controller = Discover(kManageTransformMachine, "4");
    ASSERT_TRUE(controller);
    Core::DevicePtr array = ArrayOf(controller);
    const ArrayExpansionPlan grow = PlanArrayExpansion(array, controller, 16);
    EXPECT_TRUE(grow.drivesVariantPossible && grow.groupVariantPossible && grow.hasParityGroupVolumes);
    EXPECT_EQ(grow.drivesVariantStep, 2u);
    EXPECT_EQ(grow.drivesVariantMaximum, 2u);
    EXPECT_EQ(grow.groupVariantStep, 3u);
    EXPECT_EQ(grow.groupVariantMaximum, 3u);
    // Room for only one more drive.
    std::string reason;
    EXPECT_EQ(MinimumDrivesToAdd(array, controller, 7, reason), 0u);
    EXPECT_EQ(reason, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_ENOUGH_DRIVES_FOR_PARITY_GROUPS");
    EXPECT_EQ(MinimumDrivesToAdd(array, controller, 6, reason), 0u);
    EXPECT_EQ(reason, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES");
    std::uint16_t n = 0;
    const ArrayShrinkPlan shrink = PlanArrayShrink(array, n);
    EXPECT_EQ(n, 6u);
    EXPECT_FALSE(shrink.drivesVariantPossible || shrink.groupVariantPossible);

    // RAID 1+0 on four drives shrinks by pairs to two.
    controller = Discover(kManageTransformMachine, "3");
    ASSERT_TRUE(controller);
    const ArrayShrinkPlan pairs = PlanArrayShrink(ArrayOf(controller), n);
    EXPECT_TRUE(pairs.drivesVariantPossible);
    EXPECT_EQ(pairs.drivesVariantSmallestCount, 2u);
    EXPECT_EQ(pairs.drivesVariantStep, 2u);

    // No unassigned drive at all.
    controller = Discover(kManageDriveMachine, "4");
    ASSERT_TRUE(controller);
    EXPECT_EQ(MinimumDrivesToAdd(ArrayOf(controller), controller, 16, reason), 0u);
    EXPECT_EQ(reason, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE");
}

TEST_F(ManageDataDrives, CandidatesNeedTheUsedExtentOrTheFullDrive)
{
    // Four data drives of 600 GiB hold 500 GiB of RAID 5 volumes; the
    // 100 GiB drive is no candidate either way.
    Core::DevicePtr controller = Discover(kManageDriveMachine, "1");
    ASSERT_TRUE(controller);
    Core::DevicePtr array = ArrayOf(controller);
    EXPECT_LT(RequiredCandidateBlocks(array, true), RequiredCandidateBlocks(array, false));
    Core::DeviceList all;
    FindCandidatePhysicalDrives(array, all, true, true);
    EXPECT_EQ(all.Size(), 6u);
    Core::DeviceList unassigned;
    EXPECT_EQ(FindUnassignedCandidateDrives(array, unassigned, true, true), 2u);
    // Another interface only: none here.
    EXPECT_EQ(FindUnassignedCandidateDrives(array, unassigned, false, false), 0u);
}

} // namespace
} // namespace Operations::Test
