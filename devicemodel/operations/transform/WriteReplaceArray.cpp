/*
 * Offers, checks and carries out the move of an array's volumes onto a replacement array.
 * GetCapability builds a tree of what the controller can offer at that moment: empty arrays
 * through AddExistingArrays and groups of unassigned drives through AddNewArrayGroups. The filter
 * builds that tree to learn whether there is a reason to be unavailable, and visit builds it again
 * to check the arguments against it. From visit the path leads either straight to ReplaceOntoArray
 * or through ReplaceOntoNewArray, which creates the array first and then ends in the same
 * function. The source is marked for deletion only after the commit of the target has succeeded.
 */
#include "devicemodel/operations/transform/WriteReplaceArray.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/create/ArrayDeviceBuilder.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/DriveSizeUsable.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/ArrayOperationChecks.h"
#include "devicemodel/operations/transform/CandidateDrives.h"
#include "devicemodel/operations/transform/ChosenDrives.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <iterator>
#include <map>

namespace Operations {

namespace {

constexpr const char* kReplaceType = "ATTR_NAME_REPLACE_TYPE";
constexpr const char* kReplaceExisting = "ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY";
constexpr const char* kReplaceNew = "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY";
// Names the replacement array in the existing-array branch, but the single drives in the new-array
// branch, so its meaning depends on the chosen type.
constexpr const char* kReplaceId = "ATTR_NAME_UNIQUE_ID";
// Used twice: as the attribute read from a drive and as the name of the class in the tree. The
// values offered in that class are group names, which also tell the recording kind, so they can
// differ from a drive's own interface value.
constexpr const char* kReplaceInterface = "ATTR_NAME_INTERFACE";
constexpr const char* kReplaceReason = "ATTR_NAME_UNAVAILABLE_REASON";
constexpr const char* kReplaceShingled = "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT";

// One row maps what a drive reports to the name it is offered under: `group` goes into the tree,
// `interface` and `shingled` are compared with the drive.
struct DriveGroup {
    const char* group;
    const char* interface;
    const char* shingled; // null: any
};

// In the order the groups are offered.
// clang-format off
constexpr DriveGroup kDriveGroups[] = {
    {"ATTR_VALUE_INTERFACE_SAS_SSD",     "ATTR_VALUE_INTERFACE_SAS_SSD",  nullptr},
    {"ATTR_VALUE_INTERFACE_SAS",         "ATTR_VALUE_INTERFACE_SAS",      "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE"},
    {"ATTR_VALUE_INTERFACE_SAS_SMR_DM",  "ATTR_VALUE_INTERFACE_SAS",      "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM"},
    {"ATTR_VALUE_INTERFACE_SATA_SSD",    "ATTR_VALUE_INTERFACE_SATA_SSD", nullptr},
    {"ATTR_VALUE_INTERFACE_SATA",        "ATTR_VALUE_INTERFACE_SATA",     "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE"},
    {"ATTR_VALUE_INTERFACE_SATA_SMR_DM", "ATTR_VALUE_INTERFACE_SATA",     "ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM"},
};
// clang-format on

// The group a drive's interface and recording kind put it in; null: none.
const char* GroupOf(const Core::Device& drive)
{
    const std::string interface = drive.GetValueFor(kReplaceInterface);
    const std::string shingled = drive.GetValueFor(kReplaceShingled);
    // The first matching row wins. A SATA drive with the DM recording value fails the plain SATA
    // row and lands in the SATA_SMR_DM group; a SAS or SATA drive with a recording value other
    // than NONE or DM matches no row and cannot be offered.
    for (const DriveGroup& g : kDriveGroups)
        if (interface == g.interface && (g.shingled == nullptr || shingled == g.shingled))
            return g.group;
    return nullptr;
}

// Blocks of one drive of the array that volumes can use. With a total of 1000 and 200 reserved it
// gives 800; if the reserve reaches the total it gives 0, because the unsigned subtraction would
// otherwise wrap to a huge capacity.
std::uint64_t UsableBlocksOfArrayDrive(const Core::Device& array)
{
    const std::uint64_t total = NumericAttribute(array, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    const std::uint64_t reserved =
        static_cast<std::uint32_t>(NumericAttribute(array, "ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE"));
    return total > reserved ? total - reserved : 0;
}

Common::shared_ptr<Core::Capability> NewReplaceClass(const char* name, const char* type, const char* cardinality,
                                                     const char* action)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(name, type, cardinality, action, "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

// Callers use this mainly as a test for zero: to preselect the first instance added, and to leave
// out a class that has nothing to offer.
std::size_t InstanceCount(const Core::Capability& node)
{
    return static_cast<std::size_t>(std::distance(node.SubCapabilitiesBegin(), node.SubCapabilitiesEnd()));
}

// The empty arrays that can take the source's volumes.
void AddExistingArrays(const Core::DevicePtr& source, const Core::DeviceList& arrays, const Core::DevicePtr& controller,
                       Core::Capability& existing)
{
    // The replacement must have exactly this many data drives, so the same number also scales the
    // capacity and the need below.
    const std::uint16_t n = DataDriveCount(source);
    bool hasRaid0 = false;
    std::uint64_t totalBlocks = 0;
    for (const Core::DevicePtr& volume : FindLogicalDrives(source)) {
        hasRaid0 = hasRaid0 || volume->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0");
        totalBlocks += NumericAttribute(*volume, "ATTR_NAME_TOTAL_BLOCKS");
    }
    // Without a controller this stays false, which applies the stricter rule for roaming spares.
    const bool psr = controller && controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                                     "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    for (const Core::DevicePtr& candidate : arrays) {
        auto* a = dynamic_cast<Schema::Array*>(candidate.get());
        // The null test has to come first, since the later conditions use the cast pointer. The
        // source itself is skipped explicitly, and the drive counts must be equal: a larger array
        // is not accepted either.
        if (a == nullptr || candidate.get() == source.get() || a->GetLogicalDriveMap().CountDrives() != 0 ||
            DataDriveCount(candidate) != n ||
            !candidate->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
            continue;
        // Roaming spares do not serve a RAID 0 volume without predictive rebuild.
        if (hasRaid0 && !psr &&
            candidate->HasAttributeWithValue("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"))
            continue;
        // Capacity and need are both counted in blocks over all n data drives, so they can be
        // compared directly.
        const std::uint64_t capacity = UsableBlocksOfArrayDrive(*candidate) * n;
        const std::uint64_t alignment = NumericAttribute(*candidate, "ATTR_NAME_ALIGNMENT_SIZE");
        std::uint64_t blockSize = 512;
        if (candidate->HasAttribute("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE"))
            blockSize = NumericAttribute(*candidate, "ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE");
        if (blockSize == 0)
            blockSize = 512; // the planner reads a size of 0 so
        std::uint64_t need = totalBlocks;
        // Alignment costs space only if it spans more than one block. At 4096 bytes and 512-byte
        // blocks the ratio is 8, so the need is worked out from the aligned layout of the source;
        // at 4096-byte blocks the ratio is 1 and the plain sum of the volumes' blocks is enough.
        if (alignment / blockSize > 1) {
            ScopedVirtualArray model(source);
            need = model->UsedBlocksPerDrive(alignment) * n;
        }
        if (capacity < need)
            continue;
        // The count is taken before the instance is added, so the first array that passes every
        // test is the preselected one.
        existing.AddSubCapability(NewDriveInstance(*candidate, InstanceCount(existing) == 0, false));
    }
}

void AddNewArrayGroups(const Core::DevicePtr& source, const Core::DevicePtr& owner, Core::Capability& interfaces)
{
    const std::uint16_t n = DataDriveCount(source);
    // The new array spreads the volumes over as many drives as the source, so each drive must
    // offer at least the blocks the source needs per drive.
    const std::uint64_t end = RequiredBlocksPerDrive(source);
    const bool psr = owner->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                  "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    Core::DeviceList drives;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    std::map<std::string, Common::shared_ptr<Core::Capability>> classes;
    std::map<std::string, std::uint16_t> counts;
    // Every group gets its class up front. GroupOf returns only names from this table, so the
    // lookup in the drive loop below always finds a class that can be dereferenced.
    for (const DriveGroup& g : kDriveGroups)
        classes[g.group] = NewDriveParameter(n);
    for (const Core::DevicePtr& drive : drives) {
        const char* group = GroupOf(*drive);
        if (group == nullptr || IsExcludedForNewArray(*drive, psr) || UsableDriveBlocks(*drive) < end)
            continue;
        classes[group]->AddSubCapability(NewDriveInstance(*drive, false, false));
        ++counts[group];
    }
    // Walks the table and not the map, whose keys are sorted by name, to keep the order of the
    // offer.
    for (const DriveGroup& g : kDriveGroups) {
        // A group needs enough drives for a whole array: with n = 4, a group of five is offered in
        // full and a group of three is dropped. The test for n == 0 is needed because a count of 0
        // is not below 0, and empty groups would pass.
        if (counts[g.group] < n || n == 0)
            continue;
        Common::shared_ptr<Core::Capability> instance(
            new Core::CapabilityInstance(g.group, InstanceCount(interfaces) == 0, false));
        instance->AddSubCapability(classes[g.group]);
        interfaces.AddSubCapability(instance);
    }
}

// Makes the operation unavailable when the preconditions fail or when the tree holds no
// replacement, and passes on the reason stored in the tree.
class WriteReplaceArrayFilter : public Core::Filter {
public:
    explicit WriteReplaceArrayFilter(const WriteReplaceArray* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = ApplyArrayRelocationPreconditions(device);
        // The tree is costly to build, as it searches drives and arrays, so it is built only once
        // the preconditions hold. The cast is needed because GetCapability is not const while the
        // filter holds a const pointer.
        if (answer.IsAvailable()) {
            Common::shared_ptr<Core::Capability> tree =
                const_cast<WriteReplaceArray*>(operation_)->GetCapability(device);
            if (tree && tree->HasAttribute(kReplaceReason))
                answer.SetUnavailable(tree->GetValueFor(kReplaceReason).c_str());
        }
        return answer;
    }

private:
    // Not owned: the operation must outlive every filter it hands out.
    const WriteReplaceArray* operation_;
};

} // namespace

// Lays the source's volumes out with the target's alignment and compares the result per drive. An
// exact fit counts: 1000 blocks on 1000 usable ones are placed aligned, 1001 are not.
bool PlaceCopiesAligned(const VirtualArray& source, std::uint64_t alignmentBytes, std::uint64_t usableBlocksPerDrive)
{
    return source.UsedBlocksPerDrive(alignmentBytes) <= usableBlocksPerDrive;
}

// Common last step of both branches. `built` is null and `newDrives` is empty when the target
// existed before; otherwise they are what has to be undone or marked, depending on the outcome.
Core::OperationReturn ReplaceOntoArray(Schema::Array& source, const Core::DevicePtr& target,
                                       const Common::shared_ptr<Schema::Array>& built,
                                       const Core::DeviceList& newDrives)
{
    // A target that was not found is refused in the same way as one with a bad status, so callers
    // can pass on a search result without testing it.
    if (!target || !target->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
        if (built)
            built->SetPendingDelete(true);
        return FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK");
    }
    const auto alignment = static_cast<std::uint32_t>(NumericAttribute(*target, "ATTR_NAME_ALIGNMENT_SIZE"));
    const std::uint64_t capacity = UsableBlocksOfArrayDrive(*target);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    {
        // Both models live only in this block, so they are gone before the flags of the real
        // arrays and drives change below.
        ScopedVirtualArray from(source.GetSharedThis());
        ScopedVirtualArray to(target);
        const bool aligned = PlaceCopiesAligned(*from, alignment, capacity);
        // The volumes are collected in the model of the target first and committed together, with
        // one placement rule for all of them.
        for (auto volume = from->LogicalDrivesBegin(); volume != from->LogicalDrivesEnd(); ++volume)
            to->AddLogicalDrive(*volume, aligned);
        result = to->Commit(false);
    }
    if (!result.IsSuccess()) {
        // The source keeps its volumes; an array built for them goes again.
        if (built)
            built->SetPendingDelete(true);
        return result;
    }
    // Runs only after a successful commit: until then the drives must keep their unassigned type,
    // since the array built on them may still be dropped.
    for (const Core::DevicePtr& drive : newDrives)
        drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"));
    source.SetPendingDelete(true);
    return result;
}

Core::OperationReturn ReplaceOntoNewArray(Core::DevicePublisher& publisher, Schema::Array& source,
                                          const PhysicalDriveMap& chosen, const std::string& interface,
                                          const Core::DeviceList& newDrives)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr controller = Core::FindOwningController(source.GetSharedThis());
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(controller.get());
    // Checked before anything is created: a controller without this command interface ends the
    // operation with nothing to undo.
    if (transport == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    Common::shared_ptr<Schema::Array> built;
    BuildArrayDevice(result, false, chosen, interface, controller, *transport, built);
    if (!result.IsSuccess())
        return result;
    if (!built)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    // Saved now because `result` is overwritten by the outcome of the move, while the caller still
    // expects the number on success.
    const std::string arrayNumber = result.GetValueFor("ATTR_NAME_ARRAY_NUMBER");
    // The new array has to be in the device tree before the search below, which looks for it under
    // the controller by its number.
    AddChildToParent(publisher, *controller, built);
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", arrayNumber));
    Core::DevicePtr target = finder.FindFirst(Core::DeviceFinder::Subtree);
    // Read now, so that it carries its status and sizes.
    if (target) {
        Core::Device::ReenumeratePredicate everything;
        target->Reenumerate(everything);
    }
    // A null target is handled there: the call then fails and marks `built` for deletion.
    result = ReplaceOntoArray(source, target, built, newDrives);
    if (result.IsSuccess())
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", arrayNumber));
    return result;
}

Common::shared_ptr<Core::Capability> WriteReplaceArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DevicePtr owner = Core::FindOwningController(device);
    // The root stays empty and carries no reason here, so the filter does not change its answer on
    // account of it.
    if (!device || !owner)
        return root;
    Core::DeviceList arrays = FindArrays(owner);
    Common::shared_ptr<Core::Capability> types = NewReplaceClass(
        kReplaceType, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE");
    Common::shared_ptr<Core::Capability> existing = NewReplaceClass(
        kReplaceId, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE");
    // The action is none because the interface is not an argument that visit reads: it follows
    // from the drives that are chosen.
    Common::shared_ptr<Core::Capability> interfaces =
        NewReplaceClass(kReplaceInterface, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                        "ATTR_VALUE_ACTION_NONE");
    AddExistingArrays(device, arrays, owner, *existing);
    if (MayBuildNewArray(owner, arrays))
        AddNewArrayGroups(device, owner, *interfaces);
    // An existing array is preferred: its branch is the default whenever it has an instance, and
    // the new-array branch is the default only when it stands alone.
    const bool anyExisting = InstanceCount(*existing) != 0;
    if (anyExisting) {
        Common::shared_ptr<Core::Capability> choice(new Core::CapabilityInstance(kReplaceExisting, true, false));
        choice->AddSubCapability(existing);
        types->AddSubCapability(choice);
    }
    if (InstanceCount(*interfaces) != 0) {
        Common::shared_ptr<Core::Capability> choice(new Core::CapabilityInstance(kReplaceNew, !anyExisting, false));
        choice->AddSubCapability(interfaces);
        types->AddSubCapability(choice);
    }
    // The reason is set only if neither branch has anything to offer. Its presence on the root is
    // the signal the filter looks for.
    if (InstanceCount(*types) != 0)
        root->AddSubCapability(types);
    else
        root->SetAttribute(Core::NamedAttribute(kReplaceReason,
                                                "ATTR_VALUE_UNAVAILABLE_REASON_VALID_REPLACEMENT_ARRAY_NOT_AVAILABLE"));
    return root;
}

Core::OperationReturn WriteReplaceArray::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Both arguments are tested before returning, so a caller who left out both gets both statuses
    // in one answer.
    if (!HasArgument(kReplaceId))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kReplaceId, result);
    if (!HasArgument(kReplaceType))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kReplaceType, result);
    if (!result.IsSuccess())
        return result;
    Core::DevicePtr self = array.GetSharedThis();
    Core::DevicePtr controller = Core::FindOwningController(self);
    const bool isNew = GetArgument(kReplaceType) == kReplaceNew;
    // The tree is built afresh, so arguments chosen from an earlier tree are checked against the
    // present state of the controller.
    OfferedChoice offer(GetCapability(self), kReplaceType, isNew ? kReplaceNew : kReplaceExisting);
    if (!offer.IsOffered()) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kReplaceType, result);
        return result;
    }

    if (!isNew) {
        // Only an offered array: another one of the controller, empty, OK
        // and of the source's drive count.
        const std::string id = GetArgument(kReplaceId);
        if (!offer.OffersDevice(kReplaceId, id)) {
            RefuseChosenDrive(result);
            return result;
        }
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute(kReplaceId, id));
        return ReplaceOntoArray(array, finder.FindFirst(Core::DeviceFinder::Subtree),
                                Common::shared_ptr<Schema::Array>(), Core::DeviceList());
    }
    PhysicalDriveMap chosen(array);
    Core::DeviceList newDrives;
    std::string interface;
    std::string group;
    Common::shared_ptr<Core::Capability> groupInstance;
    // Each drive comes as its own argument under the same name, so the whole list is walked and
    // other arguments are skipped. The first bad drive ends the loop.
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd() && result.IsSuccess(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kReplaceId)
            continue;
        const std::string id = argument->second.second.ToString();
        Schema::PhysicalDrive* drive = FindChosenDrive(controller, id);
        if (drive == nullptr) {
            RefuseChosenDrive(result);
            break;
        }
        const std::string driveInterface = drive->GetValueFor(kReplaceInterface);
        const char* driveGroup = GroupOf(*drive);
        // The first drive fixes interface and group for the rest. A SAS drive without shingled
        // recording followed by a SAS drive with DM recording has the same interface but another
        // group, and is refused for its type.
        if (!interface.empty() && (driveInterface != interface || driveGroup == nullptr || group != driveGroup)) {
            result = FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE");
            break;
        }
        if (interface.empty()) {
            interface = driveInterface;
            group = driveGroup != nullptr ? driveGroup : "";
            groupInstance = OfferedValue(offer.Instance(), kReplaceInterface, group);
        }
        // The drive must be offered within the group of the first drive. A group that is not
        // offered at all, for instance for having too few drives, leaves no instance and refuses
        // the drive as well.
        if (!groupInstance || !OffersValue(groupInstance, kReplaceId, id)) {
            RefuseChosenDrive(result);
            break;
        }
        chosen.SetDrive(drive->GetDriveNumber());
        newDrives.PushBack(drive->GetSharedThis());
    }
    // Compares distinct drives, not arguments: a drive named twice sets the same bit, so four
    // arguments with one repeat count as 3 and do not replace a source of 4 drives.
    if (result.IsSuccess() && chosen.CountDrives() != array.GetDataDriveMap().CountDrives())
        RefuseChosenDrive(result);
    if (!result.IsSuccess())
        return result;
    return ReplaceOntoNewArray(*this, array, chosen, interface, newDrives);
}

Common::shared_ptr<Core::Filter> WriteReplaceArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteReplaceArrayFilter(this));
}

} // namespace Operations
