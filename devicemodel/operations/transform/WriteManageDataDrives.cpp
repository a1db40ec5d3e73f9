#include "devicemodel/operations/transform/WriteManageDataDrives.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/DriveSizeUsable.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/ArrayOperationChecks.h"
#include "devicemodel/operations/transform/CandidateDrives.h"
#include "devicemodel/operations/transform/ChosenDrives.h"
#include "devicemodel/operations/transform/DataDriveFilters.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/operations/transform/WriteReplaceArray.h"
#include "devicemodel/schema/Array.h"

#include <map>

namespace Operations {

namespace {

constexpr const char* kManageType = "ATTR_NAME_TRANSFORMATION_TYPE";
constexpr const char* kManageId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kManageInterface = "ATTR_NAME_INTERFACE";
constexpr const char* kExpand = "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY";
constexpr const char* kExpandNdpg = "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG";
constexpr const char* kExpandNpg = "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG";
constexpr const char* kShrink = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY";
constexpr const char* kShrinkNdpg = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG";
constexpr const char* kShrinkNpg = "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG";
constexpr const char* kMove = "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY";
constexpr const char* kReplace = "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY";
constexpr const char* kMirror = "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY";

constexpr const char* kReplaceInterfaces[] = {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SAS",
                                              "ATTR_VALUE_INTERFACE_SATA_SSD", "ATTR_VALUE_INTERFACE_SATA"};

using ManageCapabilityPtr = Common::shared_ptr<Core::Capability>;

ManageCapabilityPtr ManagedDriveClass(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t increment)
{
    ManageCapabilityPtr drives =
        NewParameter(kManageId, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
    drives->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", Common::UInt64ToString(minimum)));
    drives->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", Common::UInt64ToString(maximum)));
    if (increment != 0)
        drives->SetAttribute(
            Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT", Common::UInt64ToString(increment)));
    return drives;
}

ManageCapabilityPtr ManagedTypeInstance(const char* type, bool isDefault, const ManageCapabilityPtr& child)
{
    ManageCapabilityPtr instance(new Core::CapabilityInstance(type, isDefault, false));
    if (child)
        instance->AddSubCapability(child);
    return instance;
}

void AddDriveInstances(Core::Capability& drives, const Core::DeviceList& devices, bool preselected)
{
    for (const Core::DevicePtr& drive : devices)
        drives.AddSubCapability(NewDriveInstance(*drive, preselected, preselected));
}

bool IsArrayDataDrive(Schema::Array& array, const Core::Device& device)
{
    auto* drive = dynamic_cast<const Schema::PhysicalDrive*>(&device);
    return drive != nullptr &&
           array.GetDataDriveMap().IsSet(const_cast<Schema::PhysicalDrive*>(drive)->GetDriveNumber());
}

// Whether `count` drives fit the drive class: within its minimum and
// maximum and on a step of its increment.
bool CountFits(const Core::Capability& drives, std::uint64_t count)
{
    auto number = [&drives](const char* name) { return Common::StringToUInt64(drives.GetValueFor(name)); };
    const std::uint64_t minimum = number("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM");
    const std::uint64_t maximum = number("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM");
    const std::uint64_t increment = number("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT");
    return count >= minimum && count <= maximum && (increment == 0 || (count - minimum) % increment == 0);
}

ManageCapabilityPtr ParameterBelow(const ManageCapabilityPtr& node, const char* name)
{
    if (!node)
        return ManageCapabilityPtr();
    for (auto it = node->SubCapabilitiesBegin(); it != node->SubCapabilitiesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", name))
            return *it;
    return ManageCapabilityPtr();
}

class WriteManageDataDrivesFilter : public Core::Filter {
public:
    explicit WriteManageDataDrivesFilter(const WriteManageDataDrives* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = FilterIsDataLogicalDevice().Apply(device);
        if (answer.IsAvailable())
            answer = FilterIsNotCaching().Apply(device);
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        if (answer.IsAvailable() && (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED");
        if (answer.IsAvailable())
            answer = ApplyArrayResizePreconditions(device, true);
        auto next = [&answer, &device](Core::Filter&& filter) {
            if (answer.IsAvailable())
                answer = filter.Apply(device);
        };
        next(FilterArrayLDStatus());
        next(FilterArrayLDTransformStatus());
        if (!answer.IsAvailable())
            return answer;
        answer = AllowExpandArrayFilter().Apply(device);
        if (!answer.IsAvailable())
            answer = AllowMoveArrayFilter().Apply(device);
        if (!answer.IsAvailable())
            answer = AllowShrinkArrayFilter().Apply(device);
        if (!answer.IsAvailable())
            answer = AllowReplaceArrayFilter().Apply(device);
        if (!answer.IsAvailable())
            answer = AllowMirrorArrayFilter().Apply(device);
        Core::DevicePtr controller = Core::FindOwningController(device);
        if (answer.IsAvailable() && controller)
            answer = FilterEncryptionCheckControllerLockout().Apply(controller);
        return answer;
    }

private:
    [[maybe_unused]] const WriteManageDataDrives* operation_;
};

} // namespace

Common::shared_ptr<Core::Capability> WriteManageDataDrives::GetCapability(Common::shared_ptr<Core::Device> device)
{
    ManageCapabilityPtr root(new Core::Capability);
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (array == nullptr || !controller)
        return root;
    ManageCapabilityPtr types =
        NewParameter(kManageType, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE");
    const std::uint16_t n = DataDriveCount(device);

    const bool expandOk = AllowExpandArrayFilter().Apply(device).IsAvailable();
    if (expandOk) {
        const ArrayExpansionPlan plan = PlanArrayExpansion(
            device, controller,
            static_cast<std::uint16_t>(NumericAttribute(*controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY")));
        Core::DeviceList drives;
        FindUnassignedCandidateDrives(device, drives, false, true);
        if (plan.drivesVariantPossible) {
            ManageCapabilityPtr cls =
                ManagedDriveClass(plan.drivesVariantStep, plan.drivesVariantMaximum, plan.drivesVariantStep);
            AddDriveInstances(*cls, drives, false);
            types->AddSubCapability(ManagedTypeInstance(plan.hasParityGroupVolumes ? kExpandNdpg : kExpand, true, cls));
        }
        if (plan.groupVariantPossible) {
            ManageCapabilityPtr cls =
                ManagedDriveClass(plan.groupVariantStep, plan.groupVariantMaximum, plan.groupVariantStep);
            AddDriveInstances(*cls, drives, false);
            types->AddSubCapability(ManagedTypeInstance(kExpandNpg, !plan.drivesVariantPossible, cls));
        }
    }
    const bool moveOk = AllowMoveArrayFilter().Apply(device).IsAvailable();
    if (moveOk) {
        ManageCapabilityPtr cls = ManagedDriveClass(n, n, 0);
        Core::DeviceList drives;
        FindCandidatePhysicalDrives(device, drives, true, true);
        for (const Core::DevicePtr& drive : drives) {
            if (IsArrayDataDrive(*array, *drive))
                cls->AddSubCapability(NewDriveInstance(*drive, true, true));
            else if (drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"))
                cls->AddSubCapability(NewDriveInstance(*drive, false, false));
        }
        types->AddSubCapability(ManagedTypeInstance(kMove, !expandOk, cls));
    }
    const bool shrinkOk = AllowShrinkArrayFilter().Apply(device).IsAvailable();
    if (shrinkOk) {
        std::uint16_t count = 0;
        const ArrayShrinkPlan plan = PlanArrayShrink(device, count);
        Core::DeviceList candidates;
        FindCandidatePhysicalDrives(device, candidates, true, true);
        Core::DeviceList members;
        for (const Core::DevicePtr& drive : candidates)
            if (IsArrayDataDrive(*array, *drive))
                members.PushBack(drive);
        // The drives chosen are those that go, as on the shrink page and at
        // the console: none is checked before the user checks it.
        if (plan.drivesVariantPossible) {
            ManageCapabilityPtr cls =
                ManagedDriveClass(plan.drivesVariantStep, n - plan.drivesVariantSmallestCount, plan.drivesVariantStep);
            AddDriveInstances(*cls, members, false);
            types->AddSubCapability(
                ManagedTypeInstance(plan.hasParityGroupVolumes ? kShrinkNdpg : kShrink, !expandOk && !moveOk, cls));
        }
        if (plan.groupVariantPossible) {
            ManageCapabilityPtr cls =
                ManagedDriveClass(plan.groupVariantStep, n - plan.groupVariantSmallestCount, plan.groupVariantStep);
            AddDriveInstances(*cls, members, false);
            types->AddSubCapability(
                ManagedTypeInstance(kShrinkNpg, !expandOk && !moveOk && !plan.drivesVariantPossible, cls));
        }
    }
    const bool replaceOk = AllowReplaceArrayFilter().Apply(device).IsAvailable();
    if (replaceOk) {
        std::map<std::string, ManageCapabilityPtr> classes;
        std::map<std::string, std::uint32_t> counts;
        for (const char* interface : kReplaceInterfaces)
            classes[interface] = ManagedDriveClass(n, n, 0);
        Core::DeviceList drives;
        FindUnassignedCandidateDrives(device, drives, true, false);
        for (const Core::DevicePtr& drive : drives) {
            auto cls = classes.find(drive->GetValueFor(kManageInterface));
            if (cls == classes.end())
                continue;
            cls->second->AddSubCapability(NewDriveInstance(*drive, false, false));
            ++counts[cls->first];
        }
        ManageCapabilityPtr interfaces(new Core::CapabilityClass(
            kManageInterface, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
            "ATTR_VALUE_ACTION_NONE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
        bool first = true;
        for (const char* interface : kReplaceInterfaces) {
            if (counts[interface] < n)
                continue;
            interfaces->AddSubCapability(ManagedTypeInstance(interface, first, classes[interface]));
            first = false;
        }
        types->AddSubCapability(ManagedTypeInstance(kReplace, !expandOk && !moveOk && !shrinkOk, interfaces));
    }
    if (AllowMirrorArrayFilter().Apply(device).IsAvailable()) {
        ManageCapabilityPtr cls = ManagedDriveClass(n, n, 0);
        Core::DeviceList drives;
        FindUnassignedCandidateDrives(device, drives, false, true);
        AddDriveInstances(*cls, drives, false);
        types->AddSubCapability(ManagedTypeInstance(kMirror, !expandOk && !moveOk && !shrinkOk && !replaceOk, cls));
    }
    if (types->SubCapabilitiesBegin() != types->SubCapabilitiesEnd())
        root->AddSubCapability(types);
    return root;
}

Core::OperationReturn WriteManageDataDrives::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    bool anyDrive = false;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument)
        anyDrive = anyDrive || (argument->first == ActionSet && argument->second.first == kManageId);
    if (!HasArgument(kManageType))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kManageType, result);
    if (!anyDrive)
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kManageId, result);
    if (!result.IsSuccess())
        return result;
    Core::DevicePtr self = array.GetSharedThis();
    Core::DevicePtr controller = Core::FindOwningController(self);
    result = CheckControllerLockout(controller);
    if (!result.IsSuccess())
        return result;
    const std::string type = GetArgument(kManageType);
    OfferedChoice offer(GetCapability(self), kManageType, type);
    if (!offer.IsOffered()) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kManageType, result);
        return result;
    }

    const bool usedExtentOnly = type == kMove || type == kReplace;
    const std::uint64_t required = RequiredCandidateBlocks(self, usedExtentOnly);
    PhysicalDriveMap chosen(array);
    auto alignment = static_cast<std::uint32_t>(NumericAttribute(array, "ATTR_NAME_ALIGNMENT_SIZE"));
    std::string interface;
    // The node whose drive parameter the chosen drives must come from.
    ManageCapabilityPtr owner = offer.Instance();
    Core::DeviceList chosenDevices;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd() && result.IsSuccess(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kManageId)
            continue;
        const std::string id = argument->second.second.ToString();
        Schema::PhysicalDrive* drive = FindChosenDrive(controller, id);
        if (drive == nullptr) {
            RefuseChosenDrive(result);
            break;
        }
        const std::uint64_t size =
            drive->HasAttribute("ATTR_NAME_TOTAL_BLOCKS") && drive->HasAttribute("ATTR_NAME_RIS_BLOCKS")
                ? UsableDriveBlocks(*drive)
                : 0;
        if (!array.GetDataDriveMap().IsSet(drive->GetDriveNumber()) && size != 0 && size < required) {
            result = FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_SIZE_TOO_SMALL");
            break;
        }
        // A replacement's drives sit below the interface the first one names.
        if (type == kReplace && interface.empty())
            owner = OfferedValue(offer.Instance(), kManageInterface, drive->GetValueFor(kManageInterface));
        if (!OffersValue(owner, kManageId, id) ||
            (type == kReplace && !interface.empty() && drive->GetValueFor(kManageInterface) != interface)) {
            RefuseChosenDrive(result);
            break;
        }
        alignment = LeastCommonMultiple(
            static_cast<std::uint32_t>(NumericAttribute(*drive, "ATTR_NAME_NATIVE_BLOCK_SIZE")), alignment);
        chosen.SetDrive(drive->GetDriveNumber());
        chosenDevices.PushBack(drive->GetSharedThis());
        interface = drive->GetValueFor(kManageInterface);
    }
    if (!result.IsSuccess())
        return result;
    ManageCapabilityPtr drives = ParameterBelow(owner, kManageId);
    if (!drives || !CountFits(*drives, chosen.CountDrives()))
        return FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_NUMBER_OF_DISKS");

    if (type == kExpand || type == kExpandNdpg || type == kExpandNpg) {
        if (array.GetDataDriveMap().CountDrives() + chosen.CountDrives() >
            NumericAttribute(*controller, "ATTR_NAME_MAX_DRIVES_PER_ARRAY"))
            return FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY");
        ScopedVirtualArray model(self);
        model->AddDataDrives(chosen, type == kExpandNpg, alignment);
        return model->Commit(false);
    }
    if (type == kMove) {
        ScopedVirtualArray model(self);
        model->SetDriveMaps(chosen, PhysicalDriveMap(array));
        return model->Commit(false);
    }
    if (type == kShrink || type == kShrinkNdpg || type == kShrinkNpg) {
        // Spares smaller than the drives that stay could not replace them.
        if (array.GetSpareDriveMap().CountDrives() != 0 &&
            !AreSparesLargeEnoughAfterRemoval(array, controller, chosen))
            array.SetSpareDriveMap(PhysicalDriveMap(array));
        ScopedVirtualArray model(self);
        model->RemoveDataDrives(chosen, type == kShrinkNpg, alignment);
        return model->Commit(false);
    }
    if (type == kReplace)
        return ReplaceOntoNewArray(*this, array, chosen, interface, chosenDevices);
    // Mirroring: every volume becomes a mirror of itself on the new drives.
    ScopedVirtualArray model(self);
    model->AddDataDrives(chosen, false, alignment);
    const char* raid = chosen.CountDrives() == 1 ? "ATTR_VALUE_RAID_1" : "ATTR_VALUE_RAID_10";
    for (const Core::DevicePtr& volume : FindLogicalDrives(self))
        model->MigrateLogicalDrive(
            static_cast<std::uint16_t>(NumericAttribute(*volume, "ATTR_NAME_DRIVE_NUMBER")), raid, 0,
            static_cast<std::uint16_t>(NumericAttribute(*volume, "ATTR_NAME_STRIPE_SIZE")), "", "");
    return model->Commit(false);
}

Common::shared_ptr<Core::Filter> WriteManageDataDrives::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteManageDataDrivesFilter(this));
}

} // namespace Operations
