/*
 * Turns a controller's unassigned drives into arrays by running the controller's own array
 * creation in a loop. GetCapability sizes up the largest group of like drives and offers the RAID
 * levels it can hold; visit takes the chosen level and spare answer. In a pass, PickDriveGroup
 * reads the drives that array creation offers, SelectArrayDrives splits them into data drives and
 * spares, and CreateArrayFromDrives builds the array and then assigns the spares. Passes share no
 * state but the device tree, so it must be reenumerated before the next one reads it.
 */
#include "devicemodel/operations/create/WriteConfigureUnassignedPhysicalDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/ConfigurationSteps.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DeviceSort.h"
#include "devicemodel/structures/OwningController.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace Operations {

namespace {

constexpr const char* kGroupRaid = "ATTR_NAME_RAID";
constexpr const char* kGroupAssignSpare = "ATTR_NAME_ASSIGN_SPARE";
constexpr const char* kGroupSpareTrue = "ATTR_VALUE_ASSIGN_SPARE_TRUE";
constexpr const char* kGroupSpareFalse = "ATTR_VALUE_ASSIGN_SPARE_FALSE";
constexpr const char* kGroupDriveId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kGroupBlocks = "ATTR_NAME_TOTAL_BLOCKS";
constexpr const char* kGroupCreateArray = "OPERATION_WRITE_CREATE_ARRAY";

struct GroupRaidMinimum {
    const char* raid;
    std::uint8_t drives;
};

// The nested minimums follow from their parts: RAID 50 is two RAID 5 sets of three drives, so 6,
// and RAID 60 two RAID 6 sets of four, so 8. The minimums that GetCapability passes to
// AddRaidChoice repeat values of this table, so a change must be made in both places.
constexpr GroupRaidMinimum kGroupRaidMinimums[] = {
    {"ATTR_VALUE_RAID_0", 1},  {"ATTR_VALUE_RAID_1", 2},  {"ATTR_VALUE_RAID_10", 4}, {"ATTR_VALUE_RAID_1E", 3},
    {"ATTR_VALUE_RAID_5", 3},  {"ATTR_VALUE_RAID_50", 6}, {"ATTR_VALUE_RAID_51", 6}, {"ATTR_VALUE_RAID_6", 4},
    {"ATTR_VALUE_RAID_60", 8}, {"ATTR_VALUE_RAID_61", 8},
};

// A RAID 5 array of more drives would leave too little redundancy per drive.
constexpr std::size_t kMostRaid5GroupDrives = 15;

Common::shared_ptr<Core::Capability> NewGroupChoice(const char* name)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

// The most unassigned drives that share an interface and a size; counts are
// 8-bit, so a larger group counts as 255 rather than wrap to a small one.
std::uint8_t LargestLikeGroup(const Core::DevicePtr& controller)
{
    // The key is the text of both attributes, so three drives of one interface and size plus two
    // of another size give 3, not 5. Without unassigned drives the result is 0, and no level
    // reaches its minimum.
    std::map<std::pair<std::string, std::string>, std::size_t> groups;
    std::size_t largest = 0;
    for (const Core::DevicePtr& drive : FindPhysicalDrivesOfType(controller, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"))
        largest =
            std::max(largest, ++groups[{drive->GetValueFor("ATTR_NAME_INTERFACE"), drive->GetValueFor(kGroupBlocks)}]);
    return static_cast<std::uint8_t>(std::min<std::size_t>(largest, 255));
}

// Adds the level when a group of `groupSize` holds enough drives, with the
// spare choice when `reserve` drives can be spared beyond the minimum.
void AddRaidChoice(Core::Capability& raidClass, std::uint8_t groupSize, std::uint8_t reserve, std::uint8_t minimum,
                   const char* raid, const std::string& defaultRaid)
{
    if (groupSize < minimum)
        return;
    Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(raid, defaultRaid == raid, false));
    // Signed arithmetic keeps a reserve larger than the group from wrapping to a big count. With
    // one drive in reserve, RAID 5 on four drives leaves 3, which meets its minimum of 3, so the
    // spare choice appears; on three drives only 2 are left and the level is offered without it.
    if (static_cast<int>(groupSize) - static_cast<int>(reserve) >= static_cast<int>(minimum)) {
        Common::shared_ptr<Core::Capability> spare = NewGroupChoice(kGroupAssignSpare);
        spare->AddSubCapability(
            Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kGroupSpareTrue, true, false)));
        spare->AddSubCapability(
            Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kGroupSpareFalse, false, false)));
        instance->AddSubCapability(spare);
    }
    raidClass.AddSubCapability(instance);
}

// The largest drives of the first interface that array creation offers.
Core::DeviceList PickDriveGroup(const Core::DevicePtr& controller, const Core::DevicePtr& device)
{
    // Stays empty when the creation operation, its interface choice or the drives below it are
    // absent. Array creation then gets no drive and answers with a failure, which ends the loop in
    // visit.
    Core::DeviceList group;
    Core::DeviceOperationPtr create = device->GetOperation(kGroupCreateArray);
    if (!create)
        return group;
    Common::shared_ptr<Core::Capability> interfaces =
        ParameterBelow(create->GetCapability(device), "ATTR_NAME_INTERFACE");
    if (!interfaces || interfaces->SubCapabilitiesBegin() == interfaces->SubCapabilitiesEnd())
        return group;
    Common::shared_ptr<Core::Capability> drives = ParameterBelow(*interfaces->SubCapabilitiesBegin(), kGroupDriveId);
    if (!drives)
        return group;

    // The parameter tree holds drive IDs, so each is looked up below the controller to reach the
    // device and its block count.
    Core::DeviceList work;
    for (auto it = drives->SubCapabilitiesBegin(); it != drives->SubCapabilitiesEnd(); ++it) {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute(kGroupDriveId, (*it)->GetValueFor(kGroupDriveId)));
        Core::DeviceList found;
        finder.Find(found, Core::DeviceFinder::Subtree);
        for (const Core::DevicePtr& drive : found)
            work.PushBack(drive);
    }
    Core::DeviceIterator first = work.Begin();
    Core::DeviceIterator end = work.End();
    Schema::SortDevicesByNumericAttribute(first, end, Schema::MakeAttributeSortKey(kGroupBlocks, 1));
    if (work.IsEmpty())
        return group;
    // After the sort the front drive sets the size. Other sizes are left out because an array can
    // use no more of each drive than its smallest member holds.
    const std::string size = (*work.Begin())->GetValueFor(kGroupBlocks);
    for (const Core::DevicePtr& drive : work) {
        if (drive->GetValueFor(kGroupBlocks) == size)
            group.PushBack(drive);
    }
    return group;
}

// A number is needed for the size comparison of spares: compared as text, "900" would count as
// larger than "1000".
std::uint64_t GroupDriveBlocks(const Core::Device& drive)
{
    long long blocks = 0;
    Common::ParseInt64(drive.GetValueFor(kGroupBlocks), blocks);
    return static_cast<std::uint64_t>(blocks);
}

// The data drives go into array creation, the spares to the new array's spare management
// afterwards. A group drive that becomes a spare leaves the data list, so it is not used twice.
struct GroupArrayDrives {
    std::vector<Core::DevicePtr> data;
    std::vector<Core::DevicePtr> spares;
};

// The group's drives for one array of the level: an existing spare of the
// group's interface and size, else the group's first drive, becomes the
// spare when asked for and the group has more than two drives; then the
// data drives are cut to what the level takes. Dropped drives stay for
// later passes.
GroupArrayDrives SelectArrayDrives(const Core::DevicePtr& controller, const Core::DeviceList& group,
                                   const std::string& raid, const std::string& spare)
{
    GroupArrayDrives chosen;
    for (const Core::DevicePtr& drive : group)
        chosen.data.push_back(drive);
    const std::size_t minimum = MinimumDrivesForRaid(raid);
    // RAID 0 has no redundancy to rebuild a spare from. The size test also keeps the front() calls
    // below off an empty list.
    if (spare == kGroupSpareTrue && chosen.data.size() > 2 && raid != "ATTR_VALUE_RAID_0") {
        const std::string interface = chosen.data.front()->GetValueFor("ATTR_NAME_INTERFACE");
        const std::uint64_t blocks = GroupDriveBlocks(*chosen.data.front());
        // Existing spares come first because they cost the group no drive. A larger one will do as
        // well, since a spare has to hold the full content of the drive it replaces, and all that
        // match are assigned.
        for (const Core::DevicePtr& existing : FindPhysicalDrivesOfType(controller, "ATTR_VALUE_DRIVE_TYPE_SPARE")) {
            if (existing->HasAttributeWithValue("ATTR_NAME_INTERFACE", interface) &&
                GroupDriveBlocks(*existing) >= blocks)
                chosen.spares.push_back(existing);
        }
        // Giving up a drive must leave the level its minimum. Four drives at RAID 5 become one
        // spare and three data drives; three drives all stay data drives, and the array gets no
        // spare.
        if (chosen.spares.empty() && minimum < chosen.data.size()) {
            chosen.spares.push_back(chosen.data.front());
            chosen.data.erase(chosen.data.begin());
        }
    }
    // Five drives at RAID 1 keep two, and at RAID 10, which needs pairs, four; four drives at RAID
    // 1E keep three. Since the group is above the minimum here, taking one drive off cannot go
    // below it. Levels without a branch keep the whole group.
    if (minimum < chosen.data.size()) {
        std::size_t keep = chosen.data.size();
        if (raid == "ATTR_VALUE_RAID_1")
            keep = 2;
        else if (raid == "ATTR_VALUE_RAID_10" && keep % 2 != 0)
            --keep;
        else if (raid == "ATTR_VALUE_RAID_1E" && keep % 2 == 0)
            --keep;
        else if (raid == "ATTR_VALUE_RAID_5")
            keep = std::min(keep, kMostRaid5GroupDrives);
        chosen.data.resize(keep);
    }
    return chosen;
}

// Runs after the array is built, because the spare operation comes from the array itself. A
// failure here becomes the result of the pass, even though the array exists by then.
Core::OperationReturn AssignGroupSpares(const Core::DevicePtr& device, const std::string& arrayNumber,
                                        const std::vector<Core::DevicePtr>& spares)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr array = FindArrayNumbered(device, arrayNumber);
    if (!array)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    ReenumerateAfterStep(array, result);
    if (!result.IsSuccess())
        return result;
    Core::DeviceOperationPtr manage = array->GetOperation("OPERATION_WRITE_MANAGE_SPARE_DRIVE");
    // Asked for a spare, the caller must not read success without one.
    if (!manage)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    for (const Core::DevicePtr& spare : spares)
        manage->AddArgument(Core::DeviceOperation::ActionSet, kGroupDriveId, spare->GetValueFor(kGroupDriveId));
    return array->PerformOperation(manage);
}

// With spares to assign, the result of that step replaces the creation's, so the array number is
// read from the creation result first.
Core::OperationReturn CreateArrayFromDrives(const Core::DevicePtr& device, const GroupArrayDrives& drives)
{
    Core::DeviceOperationPtr create = device->GetOperation(kGroupCreateArray);
    if (!create)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    for (const Core::DevicePtr& drive : drives.data)
        create->AddArgument(Core::DeviceOperation::ActionSet, kGroupDriveId, drive->GetValueFor(kGroupDriveId));
    Core::OperationReturn result = device->PerformOperation(create);
    if (result.IsSuccess() && !drives.spares.empty())
        result = AssignGroupSpares(device, result.GetValueFor("ATTR_NAME_ARRAY_NUMBER"), drives.spares);
    return result;
}

} // namespace

std::uint8_t MinimumDrivesForRaid(const std::string& raid)
{
    for (const GroupRaidMinimum& row : kGroupRaidMinimums) {
        if (raid == row.raid)
            return row.drives;
    }
    return 1;
}

// Size and RAID 6 support pick a level, then a missing RAID 5 permission, which rules out RAID 6
// as well, corrects it: five drives move from RAID 6 to RAID 10, three from RAID 5 to RAID 1. For
// one drive or more the result is among the levels GetCapability offers, so one of them is marked
// as the default.
std::string DefaultRaidForGroup(std::uint8_t groupSize, bool raid5Allowed, bool raid6Supported)
{
    std::string raid = "ATTR_VALUE_RAID_5";
    if (groupSize == 1)
        raid = "ATTR_VALUE_RAID_0";
    else if (groupSize == 2)
        raid = "ATTR_VALUE_RAID_1";
    else if (groupSize >= 4 && raid6Supported)
        raid = "ATTR_VALUE_RAID_6";
    if (!raid5Allowed && (raid == "ATTR_VALUE_RAID_5" || raid == "ATTR_VALUE_RAID_6"))
        raid = groupSize >= 4 ? "ATTR_VALUE_RAID_10" : "ATTR_VALUE_RAID_1";
    return raid;
}

Common::shared_ptr<Core::Capability>
WriteConfigureUnassignedPhysicalDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> raidClass = NewGroupChoice(kGroupRaid);
    // Attached before it is filled, so the RAID parameter is present even when no level can be
    // offered.
    root->AddSubCapability(raidClass);
    Core::DevicePtr controller = GetOwningControllerOrHba(device);
    // The cast gives null both for a missing controller and for an owner that is no array
    // controller, so one test covers both.
    auto* typed = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (typed == nullptr)
        return root;

    const std::uint8_t group = LargestLikeGroup(controller);
    const bool raid5 = typed->IsRaid5Allowed();
    const bool raid6 =
        controller->HasAttributeWithValue("ATTR_NAME_IS_VPX_SUPPORTED", "ATTR_VALUE_IS_VPX_SUPPORTED_TRUE");
    const std::string defaultRaid = DefaultRaidForGroup(group, raid5, raid6);
    // RAID 0 reserves the whole group, so it never offers a spare.
    AddRaidChoice(*raidClass, group, group, 1, "ATTR_VALUE_RAID_0", defaultRaid);
    AddRaidChoice(*raidClass, group, 1, 2, "ATTR_VALUE_RAID_1", defaultRaid);
    AddRaidChoice(*raidClass, group, 1, 4, "ATTR_VALUE_RAID_10", defaultRaid);
    if (raid5)
        AddRaidChoice(*raidClass, group, 1, 3, "ATTR_VALUE_RAID_5", defaultRaid);
    if (raid5 && raid6)
        AddRaidChoice(*raidClass, group, 1, 4, "ATTR_VALUE_RAID_6", defaultRaid);
    return root;
}

Core::OperationReturn WriteConfigureUnassignedPhysicalDrive::visit(Core::Device& device)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::string raid = GetArgument(kGroupRaid);
    const std::string spare =
        HasArgument(kGroupAssignSpare) ? GetArgument(kGroupAssignSpare) : std::string(kGroupSpareFalse);
    Core::DevicePtr self = device.GetSharedThis();
    Core::DevicePtr controller = GetOwningControllerOrHba(self);
    if (!controller)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");

    // Each pass must lower the number of unassigned drives, which guarantees an end: from 8 to 6
    // the loop goes on, from 6 to 6 it stops. If creation is not offered at the start, the loop is
    // skipped and the result is success with no array made.
    while (result.IsSuccess() && self->HasOperation(kGroupCreateArray)) {
        const std::size_t unassignedBefore =
            FindPhysicalDrivesOfType(controller, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED").Size();
        const GroupArrayDrives drives = SelectArrayDrives(controller, PickDriveGroup(controller, self), raid, spare);
        result = CreateArrayFromDrives(self, drives);
        if (!result.IsSuccess())
            break;
        // The counts are compared only after a successful reenumeration; a failed one is already
        // the result and is kept as it is.
        ReenumerateAfterStep(controller, result);
        if (result.IsSuccess() &&
            FindPhysicalDrivesOfType(controller, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED").Size() >= unassignedBefore)
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    }
    return result;
}

Core::OperationReturn WriteConfigureUnassignedPhysicalDrive::visit(Schema::ArrayController& controller)
{
    // The cast selects the Core::Device overload; without it this method would call itself without
    // end.
    return visit(static_cast<Core::Device&>(controller));
}

Common::shared_ptr<Core::Filter> WriteConfigureUnassignedPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new FilterConfigureUnassignedPhysicalDrive);
}

} // namespace Operations
