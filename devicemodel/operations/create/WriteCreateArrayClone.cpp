/*
 * Offers and carries out the copying of an array's volume layout onto unassigned drives.
 * FindCloneCandidates holds the rule for which drives can serve: the filter reaches it through
 * HasCloneableArrays, and GetCapability turns its answer into choices, so both judge drives alike.
 * On a run, visit translates the caller's arguments into those of the controller's array creation,
 * performs it, and hands the new array's number to CloneLogicalDrives. The array must be built and
 * the tree read again before any volume is made, because volume creation is asked of the new
 * array's own device.
 */
#include "devicemodel/operations/create/WriteCreateArrayClone.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/ConfigurationSteps.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/DriveSizeUsable.h"
#include "devicemodel/operations/create/DriveStatusUsable.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/OwningController.h"

#include <cstdint>
#include <vector>

namespace Operations {

namespace {

// The value passed as kCloneSourceId is the source array's "ATTR_NAME_UNIQUE_ID", not its array
// number; each kCloneDriveId argument carries the same attribute of one drive.
constexpr const char* kCloneSourceId = "ATTR_NAME_ARRAY_ID";
constexpr const char* kCloneDriveId = "ATTR_NAME_PHYSICAL_DRIVE_ID";
constexpr const char* kCloneUniqueId = "ATTR_NAME_UNIQUE_ID";

// The attributes of a source volume that its copy is created with, in the
// order they are passed.
constexpr const char* kClonedVolumeAttributes[] = {
    "ATTR_NAME_RAID",    "ATTR_NAME_USEABLE_BLOCKS",    "ATTR_NAME_STRIPE_SIZE",
    "ATTR_NAME_SECTORS", "ATTR_NAME_ARRAY_ACCELERATOR",
};

// While this holds, a drive predicted to fail is not accepted as a copy target, though it still
// counts among the drives of its interface.
bool ClonePredictiveSpareRebuild(const Core::Device& controller)
{
    return controller.HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                            "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
}

// The unassigned drives of the array's interface, and those of them that
// could take a member's place.
struct CloneCandidateDrives {
    // GetCapability lists an array as soon as this is not empty, even when too few of the drives
    // are usable.
    Core::DeviceList all;
    Core::DeviceList usable;
    // The number of data drives in the source array; it stays 0 when the device is not a
    // Schema::Array.
    std::uint64_t required = 0;

    // With 4 data drives, 3 usable candidates give false and 5 give true. Testing all as well
    // keeps a required count of 0 from passing when there is no drive.
    bool Suffice() const { return !all.IsEmpty() && usable.Size() >= required; }
};

// Searches everything below the controller by type, assignment and interface, then narrows the
// matches by state and size. Nothing is reserved: the same drive can be a candidate for several
// arrays.
CloneCandidateDrives FindCloneCandidates(const Core::DevicePtr& controller, const Core::DevicePtr& array, bool psr)
{
    CloneCandidateDrives found;
    if (auto* typed = dynamic_cast<Schema::Array*>(array.get()))
        found.required = typed->GetDataDriveMap().CountDrives();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_INTERFACE", array->GetValueFor("ATTR_NAME_INTERFACE")));
    finder.Find(found.all, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& drive : found.all) {
        const std::string status = drive->GetValueFor("ATTR_NAME_STATUS");
        // IsDriveStatusUsable is given only the status, so the case that depends on the
        // controller's setting is tested beside it. Size is judged against this array, so a drive
        // may do for one source and not for another.
        if (IsDriveStatusUsable(status) && !(psr && status == "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE") &&
            IsDriveSizeUsableForArray(drive, array))
            found.usable.PushBack(drive);
    }
    return found;
}

// Source and drives are both choices of devices that differ only in name and in how many may be
// chosen, so the remaining properties are fixed here.
Common::shared_ptr<Core::Capability> NewCloneParameter(const char* name, const char* cardinality)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(name, "ATTR_VALUE_INSTANCE_TYPE_DEVICE",
                                                                          cardinality, "ATTR_VALUE_ACTION_ABSOLUTE",
                                                                          "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

// Array creation may be offered, the controller must be OK and unlocked,
// and some array must have drives to be copied onto.
class WriteSetEncryptionRecoverPasswordFilter : public Core::Filter {
public:
    // Each check runs only while the answer is still available, so the first refusal keeps its
    // reason. The search for cloneable arrays comes last, as it walks the device tree again for
    // each array it tries.
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = FilterCreateArray().Apply(device);
        if (answer.IsAvailable())
            answer = FilterControllerStatus().Apply(device);
        if (answer.IsAvailable() && !HasCloneableArrays(device))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NO_CLONEABLE_ARRAYS");
        return answer;
    }
};

} // namespace

// The first array with enough drives settles the answer. A null device and one without arrays both
// give false. The drive search also starts at this device, so drives outside its subtree do not
// count.
bool HasCloneableArrays(Core::DevicePtr device)
{
    if (!device)
        return false;
    const bool psr = ClonePredictiveSpareRebuild(*device);
    for (const Core::DevicePtr& array : FindArrays(device)) {
        if (FindCloneCandidates(device, array, psr).Suffice())
            return true;
    }
    return false;
}

// The drive choice hangs below each array instead of beside the list, because interface, size and
// count all depend on the source chosen.
Common::shared_ptr<Core::Capability> WriteCreateArrayClone::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DevicePtr controller = GetOwningControllerOrHba(device);
    if (!controller)
        return root;
    const bool psr = ClonePredictiveSpareRebuild(*controller);
    Common::shared_ptr<Core::Capability> arrays = NewCloneParameter(kCloneSourceId, "ATTR_VALUE_CARDINALITY_SINGLE");
    Common::shared_ptr<Core::Capability> firstInstance;
    bool offered = false;
    for (const Core::DevicePtr& array : FindArrays(device)) {
        const CloneCandidateDrives candidates = FindCloneCandidates(controller, array, psr);
        // An array is left out, listed alone, or listed with drives. With 4 data drives and 5
        // unassigned drives of its interface, of which 3 are usable, it passes this test but fails
        // Suffice, and so is listed with nothing below it.
        if (candidates.all.IsEmpty())
            continue;
        Common::shared_ptr<Core::Capability> instance(
            new Core::CapabilityInstance(array->GetValueFor(kCloneUniqueId), false, false));
        arrays->AddSubCapability(instance);
        if (!firstInstance)
            firstInstance = instance;
        if (!candidates.Suffice())
            continue;
        Common::shared_ptr<Core::Capability> drives =
            NewCloneParameter(kCloneDriveId, "ATTR_VALUE_CARDINALITY_MULTIPLE");
        for (const Core::DevicePtr& drive : candidates.usable)
            drives->AddSubCapability(Common::shared_ptr<Core::Capability>(
                new Core::CapabilityInstance(drive->GetValueFor(kCloneUniqueId), false, false)));
        // Equal minimum and maximum demand an exact count: a source with 4 data drives asks for 4,
        // even when 6 are usable.
        const std::string required = Common::UInt64ToString(candidates.required);
        drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", required));
        drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", required));
        instance->AddSubCapability(drives);
        // The default is the first array listed, even one that cannot be cloned.
        firstInstance->SetAttribute(Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
        offered = true;
    }
    // Listed arrays are not enough on their own: unless at least one can be cloned, the root is
    // returned empty.
    if (offered)
        root->AddSubCapability(arrays);
    return root;
}

Core::OperationReturn WriteCreateArrayClone::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr self = controller.GetSharedThis();
    Core::DeviceOperationPtr create = self->GetOperation("OPERATION_WRITE_CREATE_ARRAY");
    if (!HasArgument(kCloneSourceId))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kCloneSourceId, result);
    if (!HasArgument(kCloneDriveId))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kCloneDriveId, result);
    if (!result.IsSuccess())
        return result;
    // Tested after the arguments, so a missing argument is reported in preference to a missing
    // creation operation.
    if (!create)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");

    std::string sourceId;
    // Drive identifiers are handed on in the caller's order, under the argument name that array
    // creation reads. If the source is given more than once, the last one counts.
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        if (argument->first != ActionSet)
            continue;
        if (argument->second.first == kCloneSourceId)
            sourceId = argument->second.second.ToString();
        else if (argument->second.first == kCloneDriveId)
            create->AddArgument(ActionSet, kCloneUniqueId, argument->second.second.ToString());
    }
    result = self->PerformOperation(create);
    // The array number is taken from the creation's result before that same object is reused for
    // the outcome of the volumes.
    if (result.IsSuccess())
        CloneLogicalDrives(self, result.GetValueFor("ATTR_NAME_ARRAY_NUMBER"), sourceId, result);
    return result;
}

void WriteCreateArrayClone::CloneLogicalDrives(Core::DevicePtr controller, const std::string& newArrayNumber,
                                               const std::string& sourceArrayId, Core::OperationReturn& result)
{
    Core::Device::ReenumeratePredicate everything;
    // Both arrays are looked up after this reading, so that target and source belong to the tree
    // as it stands with the new array.
    controller->Reenumerate(everything);
    Core::DevicePtr target = FindArrayNumbered(controller, newArrayNumber);
    Core::DeviceFinder sourceFinder(controller);
    sourceFinder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    sourceFinder.AddCriterion(Core::NamedAttribute(kCloneUniqueId, sourceArrayId));
    Core::DevicePtr source = sourceFinder.FindFirst(Core::DeviceFinder::Subtree);
    Core::DeviceOperationPtr create =
        target ? target->GetOperation("OPERATION_WRITE_CREATE_LOGICAL_DRIVE") : Core::DeviceOperationPtr();
    if (!source || !create) {
        // Only the status is set, on the array creation's own result, so its other attributes,
        // such as the array number, still reach the caller.
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
        return;
    }
    // The source's volumes are listed once, before the first copy. A refused volume ends the loop
    // and its result becomes the answer; volumes already made are not undone here.
    for (const Core::DevicePtr& volume : FindLogicalDrives(source)) {
        if (!result.IsSuccess())
            break;
        for (const char* name : kClonedVolumeAttributes)
            create->AddArgument(ActionSet, name, volume->GetValueFor(name));
        result = target->PerformOperation(create);
        // The tree is read again after each success so that the next creation works from a tree
        // that includes the volume just made.
        if (result.IsSuccess())
            controller->Reenumerate(everything);
    }
}

Common::shared_ptr<Core::Filter> WriteCreateArrayClone::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRecoverPasswordFilter);
}

} // namespace Operations
