/*
 * Takes data drives out of an array while its volumes stay on the remaining ones, either as they
 * are or with parity groups removed. ShrinkTypeInstance works out for each of the two ways how
 * many drives may go, and GetCapability joins the results into the offer. The filter runs its
 * checks in order and asks for that offer last. visit accepts only a type and drives from a newly
 * built offer, checks the number of drives and the space again, and then commits the removal
 * through an array model. LimitsOf supplies the drive limits to both the offer and the check.
 */
#include "devicemodel/operations/transform/WriteShrinkArray.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

constexpr const char* kShrinkType = "ATTR_NAME_SHRINK_TYPE";
constexpr const char* kShrinkPlain = "ATTR_VALUE_SHRINK_TYPE_ORIGINAL";
constexpr const char* kShrinkRemoveGroups = "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS";
constexpr const char* kShrinkDrive = "ATTR_NAME_UNIQUE_ID";
// ShrinkTypeInstance sets it on the root when a type is impossible, GetCapability takes it off
// again if another type is possible, and the filter reads what is left.
constexpr const char* kShrinkReason = "ATTR_NAME_UNAVAILABLE_REASON";

std::uint64_t UsableBlocksPerDrive(const Core::Device& array)
{
    const std::uint64_t total = NumericAttribute(array, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    const std::uint64_t reserved = static_cast<std::uint32_t>(NumericAttribute(array, "ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE"));
    // A reserve as large as the drive yields 0 and not a wrapped unsigned number, so such an array
    // fails the space checks.
    return total > reserved ? total - reserved : 0;
}

// How few data drives may stay, and in what multiples drives may come out. The starting value 1 is
// neutral for both the maximum and the least common multiple in LimitsOf.
struct DriveLimits {
    std::uint16_t minimum = 1;
    std::uint16_t step = 1;
};

// One set of limits that suits all volumes at once: the largest minimum and the least common
// multiple of the steps. Volumes with minima 3 and 4 and steps 2 and 3 give a minimum of 4 and a
// step of 6. Without volumes both stay 1.
DriveLimits LimitsOf(const Core::DeviceList& volumes, std::uint16_t n, bool removeGroups)
{
    DriveLimits l;
    for (const Core::DevicePtr& volume : volumes) {
        l.minimum = std::max(l.minimum, MinimumDrivesForVolume(volume, n, removeGroups));
        l.step = static_cast<std::uint16_t>(LeastCommonMultiple(l.step, DriveStepForVolume(volume, n, removeGroups)));
    }
    return l;
}

// The array's data drives: the physical drives of its controller whose
// numbers its data-drive map holds (what its data-drive association links).
Core::DeviceList DataDrivesOf(Core::Device& array)
{
    Core::DeviceList members;
    auto* schemaArray = dynamic_cast<Schema::Array*>(&array);
    Core::DevicePtr controller = Core::FindOwningController(array.GetSharedThis());
    if (schemaArray == nullptr || !controller)
        return members;
    Core::DeviceList drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& drive : drives) {
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        if (physical != nullptr && schemaArray->GetDataDriveMap().IsSet(physical->GetDriveNumber()))
            members.PushBack(drive);
    }
    return members;
}

// Builds the choice for one type with its drives and the allowed counts. If not even one step of
// drives can go, it returns null and leaves the reason on `root`, which the caller has to clear if
// another type works.
Common::shared_ptr<Core::Capability> ShrinkTypeInstance(Core::Device& array, bool removeGroups, bool isDefault, Core::Capability& root)
{
    auto* schemaArray = dynamic_cast<Schema::Array*>(&array);
    const auto n = static_cast<std::uint16_t>(schemaArray ? schemaArray->GetDataDriveMap().CountDrives() : 0);
    Core::DeviceList volumes = FindLogicalDrives(array.GetSharedThis());
    std::uint64_t blockSize = NumericAttribute(array, "ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE");
    if (blockSize == 0)
        blockSize = 512;
    // An alignment below a block costs no blocks.
    const std::uint64_t alignmentBlocks = NumericAttribute(array, "ATTR_NAME_ALIGNMENT_SIZE") / blockSize;
    // Room for alignment gaps, per drive: each volume after the first may lose up to one block
    // less than the alignment. With 4096 bytes, 512-byte blocks and three volumes this is 7 * 2 =
    // 14 blocks. One volume alone needs no gap.
    const std::uint64_t pad = volumes.Size() < 2 || alignmentBlocks == 0 ? 0 : (alignmentBlocks - 1) * (volumes.Size() - 1);
    const DriveLimits l = LimitsOf(volumes, n, removeGroups);
    // Guards the divisions below against a step of 0.
    const std::uint16_t step = l.step == 0 ? 1 : l.step;
    // Largest multiple of the step within the present count: 7 drives with a step of 2 give 6.
    const std::uint16_t top = static_cast<std::uint16_t>(step * (n / step));
    std::uint16_t keep = l.minimum;
    const std::uint64_t perDrive = UsableBlocksPerDrive(array);
    // Searches upwards for the smallest count that still holds the volumes. The need is asked for
    // again each time because it is a function of the count. With 1000 blocks per drive, a minimum
    // of 3 and a steady need of 3500, 3 drives fail and 4 are kept.
    while (keep < top) {
        if (perDrive * keep >= RequiredBlocksForDriveCount(array.GetSharedThis(), n, keep, removeGroups) + pad * keep)
            break;
        keep = static_cast<std::uint16_t>(keep + step);
    }
    // Nothing can go if the search ran up to the top, or if taking out a single step would leave
    // fewer drives than must be kept.
    if (keep >= top || n < step || n - step < keep) {
        root.SetAttribute(Core::NamedAttribute(kShrinkReason, "ATTR_VALUE_UNAVAILABLE_REASON_MINIMUM_PHYSICAL_DRIVES_REACHED"));
        return Common::shared_ptr<Core::Capability>();
    }
    // Rounded down to whole steps: with 8 drives, 5 to keep and a step of 2, three could be spared
    // but only 2 may go.
    const std::uint16_t removable = static_cast<std::uint16_t>(step * ((n - keep) / step));
    Common::shared_ptr<Core::Capability> drives = NewParameter(kShrinkDrive, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
    // Every data drive is offered and none is preselected; which ones go is up to the caller, and
    // only their number is limited by the attributes below.
    for (const Core::DevicePtr& drive : DataDrivesOf(array))
        drives->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(drive->GetValueFor(kShrinkDrive), false, false)));
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", Common::UInt16ToString(step)));
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", Common::UInt16ToString(removable)));
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT", Common::UInt16ToString(step)));
    Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(removeGroups ? kShrinkRemoveGroups : kShrinkPlain, isDefault, false));
    instance->AddSubCapability(drives);
    return instance;
}

// Decides whether shrinking is available. The checks run from device attributes to the full
// capability tree, and the first one that fails supplies the reason.
class WriteShrinkArrayFilter : public Core::Filter {
public:
    explicit WriteShrinkArrayFilter(const WriteShrinkArray* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = ApplyArrayResizePreconditions(device);
        // Runs a further filter only while the answer is still positive, so a later filter cannot
        // replace an earlier reason.
        auto next = [&answer, &device](Core::Filter&& filter) {
            if (answer.IsAvailable())
                answer = filter.Apply(device);
        };
        Core::DevicePtr controller = Core::FindOwningController(device);
        // An array without a controller is reported like one whose controller lacks the support.
        if (answer.IsAvailable() &&
            (!controller || !controller->HasAttributeWithValue("ATTR_NAME_ACE_SUPPORTED", "ATTR_VALUE_ACE_SUPPORTED_TRUE")))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED");
        if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES",
                                                                  "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES");
        next(FilterArrayLDStatus());
        next(FilterArrayLDTransformStatus());
        if (answer.IsAvailable()) {
            // Comes last because it needs the whole offer. The const_cast is there since
            // GetCapability is not const.
            Common::shared_ptr<Core::Capability> tree = const_cast<WriteShrinkArray*>(operation_)->GetCapability(device);
            if (tree && tree->HasAttribute(kShrinkReason))
                answer.SetUnavailable(tree->GetValueFor(kShrinkReason).c_str());
        }
        return answer;
    }

private:
    // Not owned: the operation has to live longer than the filter.
    const WriteShrinkArray* operation_;
};

} // namespace

Common::shared_ptr<Core::Capability> WriteShrinkArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device || !controller)
        return root;
    const bool mpg = controller->HasAttributeWithValue("ATTR_NAME_MPG_SUPPORTED", "ATTR_VALUE_MPG_SUPPORTED_TRUE");
    Common::shared_ptr<Core::Capability> types = NewParameter(kShrinkType, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE");
    bool offered = false;
    // Tried first and marked as default, so the plain type is preselected whenever it is possible.
    if (Common::shared_ptr<Core::Capability> plain = ShrinkTypeInstance(*device, false, true, *root)) {
        types->AddSubCapability(plain);
        offered = true;
    }
    // Offered only if the controller supports such groups and the array has a volume with them. It
    // becomes the default only when the plain type was not possible.
    if (mpg && HasParityGroupVolume(device)) {
        if (Common::shared_ptr<Core::Capability> groups = ShrinkTypeInstance(*device, true, !offered, *root)) {
            types->AddSubCapability(groups);
            offered = true;
        }
    }
    if (offered) {
        // One type may have failed and left its reason although the other is offered. Without this
        // the filter would report the operation as unavailable.
        Core::RemoveAttributeByName(*root, kShrinkReason);
        root->AddSubCapability(types);
    }
    return root;
}

Core::OperationReturn WriteShrinkArray::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr self = array.GetSharedThis();
    Core::DevicePtr controller = Core::FindOwningController(self);
    if (!HasArgument(kShrinkType)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kShrinkType, result);
        return result;
    }
    const std::string type = GetArgument(kShrinkType);
    // Checked against a tree built now, so a type that has become impossible since the caller
    // looked is refused.
    OfferedChoice offer(GetCapability(self), kShrinkType, type);
    if (!offer.IsOffered()) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kShrinkType, result);
        return result;
    }
    PhysicalDriveMap toRemove(array);
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kShrinkDrive)
            continue;
        const std::string id = argument->second.second.ToString();
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute(kShrinkDrive, id));
        Core::DevicePtr drive = controller ? finder.FindFirst(Core::DeviceFinder::Subtree) : Core::DevicePtr();
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        // Only the array's own data drives can go: another drive's bit would
        // be counted without anything to take out.
        if (physical == nullptr || !offer.OffersDevice(kShrinkDrive, id)) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kShrinkDrive, result);
            // Goes on with the next argument; the failure stays in `result` and ends the operation
            // after the loop, before the array is touched.
            continue;
        }
        toRemove.SetDrive(physical->GetDriveNumber());
    }
    if (!result.IsSuccess())
        return result;

    // Common multiple of 512 and the native block sizes of the drives that stay; those leaving
    // have no say. With 512-byte and 4096-byte drives staying it becomes 4096.
    std::uint32_t alignment = 512;
    for (const Core::DevicePtr& drive : DataDrivesOf(array)) {
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        if (physical != nullptr && !toRemove.IsSet(physical->GetDriveNumber()))
            alignment = LeastCommonMultiple(static_cast<std::uint32_t>(NumericAttribute(*drive, "ATTR_NAME_NATIVE_BLOCK_SIZE")),
                                            alignment);
    }
    const bool removeGroups = type == kShrinkRemoveGroups;
    const auto n = static_cast<std::uint16_t>(array.GetDataDriveMap().CountDrives());
    const auto r = static_cast<std::uint16_t>(toRemove.CountDrives());
    Core::DeviceList volumes = FindLogicalDrives(self);
    const DriveLimits l = LimitsOf(volumes, n, removeGroups);
    std::uint64_t needed = 0;
    for (const Core::DevicePtr& volume : volumes)
        needed += NumericAttribute(*volume, "ATTR_NAME_TOTAL_BLOCKS");
    const std::uint16_t step = l.step == 0 ? 1 : l.step;
    // Repeats the limits for the drives actually chosen, since the offer states counts but the
    // arguments are single drives. With 8 drives, a minimum of 3 and a step of 2, up to 2 * (5 /
    // 2) = 4 may go: 3 fails on the remainder and 6 on the minimum.
    if (n < l.minimum || n - r < l.minimum || r > step * ((n - l.minimum) / step) || r % step != 0) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS"));
    } else if (UsableBlocksPerDrive(array) * (n - r) < needed) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_ENOUGH_SPACE_ON_PHYSICAL_DRIVE"));
    }
    // Spares smaller than the drives that stay could not replace them.
    if (array.GetSpareDriveMap().CountDrives() != 0 && !AreSparesLargeEnoughAfterRemoval(array, controller, toRemove))
        array.SetSpareDriveMap(PhysicalDriveMap(array));
    if (!result.IsSuccess())
        return result;
    // The removal is planned on a model of the array and handed over with one commit, whose
    // outcome is the result of the operation.
    ScopedVirtualArray model(self);
    model->RemoveDataDrives(toRemove, removeGroups, alignment);
    return model->Commit(false);
}

Common::shared_ptr<Core::Filter> WriteShrinkArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteShrinkArrayFilter(this));
}

} // namespace Operations
