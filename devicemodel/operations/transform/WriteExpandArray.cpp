#include "devicemodel/operations/transform/WriteExpandArray.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ConfigurationFilters.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/settings/ExpandFullStripeCheck.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace Operations {

namespace {

constexpr const char* kExpandType = "ATTR_NAME_EXPAND_TYPE";
constexpr const char* kExpandPlain = "ATTR_VALUE_EXPAND_TYPE_ORIGINAL";
constexpr const char* kExpandAddGroups = "ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS";
constexpr const char* kExpandDrive = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kShingled = "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT";
constexpr const char* kExpandReason = "ATTR_NAME_UNAVAILABLE_REASON";

Core::DeviceList Candidates(Core::Device& array, const Core::DevicePtr& controller)
{
    Core::DeviceList drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_INTERFACE", array.GetValueFor("ATTR_NAME_INTERFACE")));
    finder.AddCriterion(Core::NamedAttribute(kShingled, array.GetValueFor(kShingled)));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    return drives;
}

struct StepSizes {
    std::uint16_t groupLcm = 1;
    std::uint16_t sizeLcm = 1;
    std::uint16_t step = 1;
    std::uint64_t bestStripe = 0;
    std::uint64_t bestDivisor = 1;
};

StepSizes ComputeSteps(const Core::DeviceList& volumes, std::uint16_t n, bool addGroups)
{
    StepSizes s;
    bool mirroredPairs = false;
    for (const Core::DevicePtr& volume : volumes) {
        const std::uint64_t stripe = Common::StringToUInt16(volume->GetValueFor("ATTR_NAME_STRIPE_SIZE"));
        const std::string raid = volume->GetValueFor("ATTR_NAME_RAID");
        std::uint64_t divisor = 1;
        if (volume->HasAttribute("ATTR_NAME_PARITY_GROUP_COUNT")) {
            const std::uint16_t g = Common::StringToUInt16(volume->GetValueFor("ATTR_NAME_PARITY_GROUP_COUNT"));
            const std::uint16_t perGroup = g == 0 ? 0 : static_cast<std::uint16_t>(n / g);
            s.groupLcm = static_cast<std::uint16_t>(LeastCommonMultiple(s.groupLcm, g));
            s.sizeLcm = static_cast<std::uint16_t>(LeastCommonMultiple(s.sizeLcm, perGroup));
            s.step = static_cast<std::uint16_t>(LeastCommonMultiple(s.step, addGroups ? perGroup : g));
            divisor = g == 0 ? 1 : g;
        } else if (raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW") {
            s.groupLcm = static_cast<std::uint16_t>(LeastCommonMultiple(s.groupLcm, 3));
            s.sizeLcm = static_cast<std::uint16_t>(LeastCommonMultiple(s.sizeLcm, 3));
            s.step = static_cast<std::uint16_t>(LeastCommonMultiple(s.step, 3));
            divisor = 3;
        } else if (IsMirroredPairLevel(raid)) {
            mirroredPairs = true;
        }
        if (s.bestStripe / s.bestDivisor < stripe / divisor) {
            s.bestStripe = stripe;
            s.bestDivisor = divisor;
        }
    }
    s.groupLcm = static_cast<std::uint16_t>(GrowthStepWithMirroredPairs(s.groupLcm, mirroredPairs));
    s.sizeLcm = static_cast<std::uint16_t>(GrowthStepWithMirroredPairs(s.sizeLcm, mirroredPairs));
    s.step = static_cast<std::uint16_t>(GrowthStepWithMirroredPairs(s.step, mirroredPairs));
    return s;
}

// The most drives the controller's full-stripe limit lets the array grow by.
std::uint16_t MaxAddForStripeLimit(const Core::Device& controller, std::uint16_t n, std::uint16_t count,
                                   const StepSizes& s)
{
    if (!controller.HasAttribute("ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE") ||
        !controller.HasAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE"))
        return count;
    const std::uint64_t limit = std::min(NumericAttribute(controller, "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE"),
                                         NumericAttribute(controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE"));
    auto width = [&](std::uint16_t k) {
        return std::uint64_t(static_cast<std::uint16_t>(n + k)) * s.bestStripe / s.bestDivisor;
    };
    if (width(count) <= limit)
        return count;
    for (std::uint16_t k = count; k > 0; --k)
        if (width(static_cast<std::uint16_t>(k - 1)) <= limit)
            return static_cast<std::uint16_t>(k - 1);
    return 0;
}

// One expand type's instance with its drives, or null with the reason set
// on the root when the type cannot be offered.
Common::shared_ptr<Core::Capability> ExpandTypeInstance(Core::Device& array, const Core::DevicePtr& controller, bool addGroups,
                                 bool isDefault, Core::Capability& root)
{
    const bool psr = controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                       "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    const std::uint64_t required = NumericAttribute(array, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    Common::shared_ptr<Core::Capability> drives = NewParameter(kExpandDrive, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
    std::uint16_t count = 0;
    for (const Core::DevicePtr& drive : Candidates(array, controller)) {
        if (IsExcludedFromArrayGrowth(drive->GetValueFor("ATTR_NAME_STATUS"), psr) ||
            NumericAttribute(*drive, "ATTR_NAME_TOTAL_BLOCKS") < required)
            continue;
        drives->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(drive->GetValueFor(kExpandDrive), false, false)));
        ++count;
    }
    if (count == 0) {
        root.SetAttribute(Core::NamedAttribute(kExpandReason, "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE"));
        return Common::shared_ptr<Core::Capability>();
    }
    auto* schemaArray = dynamic_cast<Schema::Array*>(&array);
    const auto n = static_cast<std::uint16_t>(schemaArray ? schemaArray->GetDataDriveMap().CountDrives() : 0);
    const StepSizes s = ComputeSteps(FindLogicalDrives(array.GetSharedThis()), n, addGroups);
    const std::uint16_t maxAdd = MaxAddForStripeLimit(*controller, n, count, s);
    const std::uint16_t step = s.step == 0 ? 1 : s.step;
    const std::uint16_t usable = static_cast<std::uint16_t>(count / step * step);
    const std::uint16_t allowed = static_cast<std::uint16_t>(maxAdd / step * step);
    if (usable < step) {
        root.SetAttribute(Core::NamedAttribute(kExpandReason, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_ENOUGH_DRIVES_FOR_PARITY_GROUPS"));
        return Common::shared_ptr<Core::Capability>();
    }
    if (allowed < step) {
        root.SetAttribute(
            Core::NamedAttribute(kExpandReason, "ATTR_VALUE_UNAVAILABLE_REASON_MAX_PHYSICAL_DRIVE_AND_STRIPE_SIZE_REACHED"));
        return Common::shared_ptr<Core::Capability>();
    }
    const auto room = static_cast<std::uint16_t>(NumericAttribute(*controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY") - n);
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", Common::UInt16ToString(step)));
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM",
                                              Common::UInt16ToString(std::min(allowed, room))));
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT",
                                              Common::UInt16ToString(addGroups ? s.sizeLcm : s.groupLcm)));
    Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(addGroups ? kExpandAddGroups : kExpandPlain, isDefault, false));
    instance->AddSubCapability(drives);
    return instance;
}

class WriteExpandArrayFilter : public Core::Filter {
public:
    explicit WriteExpandArrayFilter(const WriteExpandArray* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = ApplyArrayResizePreconditions(device);
        auto next = [&answer, &device](Core::Filter&& filter) {
            if (answer.IsAvailable())
                answer = filter.Apply(device);
        };
        next(FilterArrayLDStatus());
        next(FilterArrayLDTransformStatus());
        if (answer.IsAvailable()) {
            Common::shared_ptr<Core::Capability> tree = const_cast<WriteExpandArray*>(operation_)->GetCapability(device);
            if (tree && tree->HasAttribute(kExpandReason))
                answer.SetUnavailable(tree->GetValueFor(kExpandReason).c_str());
        }
        Core::DevicePtr controller = Core::FindOwningController(device);
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        if (answer.IsAvailable() && controller && array != nullptr &&
            NumericAttribute(*controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY") == array->GetDataDriveMap().CountDrives())
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_REACHED_MAXIMUM_PHYSICAL_DRIVES");
        if (answer.IsAvailable() && controller)
            answer = FilterEncryptionCheckControllerLockout().Apply(controller);
        return answer;
    }

private:
    const WriteExpandArray* operation_;
};

} // namespace

Common::shared_ptr<Core::Capability> WriteExpandArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device || !controller)
        return root;
    const bool mpg = controller->HasAttributeWithValue("ATTR_NAME_MPG_SUPPORTED", "ATTR_VALUE_MPG_SUPPORTED_TRUE");
    Common::shared_ptr<Core::Capability> types = NewParameter(kExpandType, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE");
    bool offered = false;
    if (Common::shared_ptr<Core::Capability> plain = ExpandTypeInstance(*device, controller, false, true, *root)) {
        types->AddSubCapability(plain);
        offered = true;
    }
    if (mpg && HasParityGroupVolume(device)) {
        if (Common::shared_ptr<Core::Capability> groups = ExpandTypeInstance(*device, controller, true, !offered, *root)) {
            types->AddSubCapability(groups);
            offered = true;
        }
    }
    if (offered) {
        Core::RemoveAttributeByName(*root, kExpandReason);
        root->AddSubCapability(types);
    }
    return root;
}

Core::OperationReturn WriteExpandArray::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Core::DevicePtr self = array.GetSharedThis();
    Core::DevicePtr controller = Core::FindOwningController(self);
    if (!HasArgument(kExpandType)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kExpandType, result);
        return result;
    }
    // A locked controller takes no configuration at all.
    if (controller) {
        Core::FilterReturn lockout = FilterEncryptionCheckControllerLockout().Apply(controller);
        if (!lockout.IsAvailable()) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                     lockout.GetValueFor(kExpandReason)));
            return result;
        }
    }
    const std::string type = GetArgument(kExpandType);
    OfferedChoice offer(GetCapability(self), kExpandType, type);
    if (!offer.IsOffered()) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kExpandType, result);
        return result;
    }

    PhysicalDriveMap newDrives(array);
    auto alignment = static_cast<std::uint32_t>(NumericAttribute(array, "ATTR_NAME_ALIGNMENT_SIZE"));
    const std::string smr = array.GetValueFor(kShingled);
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kExpandDrive)
            continue;
        const std::string id = argument->second.second.ToString();
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute(kExpandDrive, id));
        Core::DevicePtr drive = controller ? finder.FindFirst(Core::DeviceFinder::Subtree) : Core::DevicePtr();
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        if (physical == nullptr || !offer.OffersDevice(kExpandDrive, id)) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kExpandDrive, result);
            continue;
        }
        if (drive->GetValueFor(kShingled) != smr) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kExpandDrive, result);
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                     "ATTR_VALUE_OPERATION_FAILURE_REASON_SMR_DISK_TYPE_MISMATCH"));
            continue;
        }
        alignment = LeastCommonMultiple(static_cast<std::uint32_t>(NumericAttribute(*drive, "ATTR_NAME_NATIVE_BLOCK_SIZE")),
                                        alignment);
        newDrives.SetDrive(physical->GetDriveNumber());
    }
    // Chosen drives the tree does not offer are refused before anything else.
    if (!result.IsSuccess())
        return result;
    if (controller &&
        array.GetDataDriveMap().CountDrives() + newDrives.CountDrives() > NumericAttribute(*controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY")) {
        result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                 "ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY"));
    }
    CheckExpandFullStripeSize(array, controller, static_cast<std::uint32_t>(newDrives.CountDrives()), result);
    if (!result.IsSuccess())
        return result;
    ScopedVirtualArray model(self);
    model->AddDataDrives(newDrives, type == kExpandAddGroups, alignment);
    return model->Commit(false);
}

Common::shared_ptr<Core::Filter> WriteExpandArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteExpandArrayFilter(this));
}

} // namespace Operations
