#include "devicemodel/operations/maintenance/WriteMoveLogicalDrive.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/create/ArrayDeviceBuilder.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/DriveSizeUsable.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/maintenance/VolumeTransformChecks.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/ArrayOperationChecks.h"
#include "devicemodel/operations/transform/CandidateDrives.h"
#include "devicemodel/operations/transform/ChosenDrives.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <map>
#include <string>

namespace Operations {

namespace {

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

constexpr const char* kMoveType = "ATTR_NAME_MOVE_TYPE";
constexpr const char* kExisting = "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY";
constexpr const char* kNew = "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY";
constexpr const char* kId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kInterface = "ATTR_NAME_INTERFACE";
constexpr const char* kReason = "ATTR_NAME_UNAVAILABLE_REASON";

// In the order new arrays are offered.
constexpr const char* kInterfaces[] = {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SAS",
                                       "ATTR_VALUE_INTERFACE_SATA_SSD", "ATTR_VALUE_INTERFACE_SATA"};

CapabilityPtr NewClass(const char* name, const char* type, const char* cardinality, const char* action)
{
    return CapabilityPtr(
        new Core::CapabilityClass(name, type, cardinality, action, "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
}

// What the tree reads of the volume and its source array.
struct MoveSource {
    Core::DevicePtr array;
    Core::DevicePtr controller;
    std::uint16_t dataDrives = 0; // D
    std::uint64_t totalBlocks = 0; // T
    std::uint64_t blocksPerDrive = 0; // P
    bool raid0 = false;
    bool psr = false;
};

MoveSource ReadSource(const Core::DevicePtr& volume)
{
    MoveSource s;
    s.array = FindArrayOfVolume(volume);
    s.controller = Core::FindOwningController(s.array);
    s.dataDrives = DataDriveCount(s.array);
    s.totalBlocks = NumericAttribute(*volume, "ATTR_NAME_TOTAL_BLOCKS");
    s.blocksPerDrive = NumericAttribute(*volume, "ATTR_NAME_BLOCKS_PER_DRIVE");
    s.raid0 = volume->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0");
    s.psr = s.controller && s.controller->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                                                "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    return s;
}

bool IsQualifyingTarget(const MoveSource& s, const Core::DevicePtr& candidate)
{
    if (candidate.get() == s.array.get() || DataDriveCount(candidate) != s.dataDrives ||
        !candidate->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") ||
        !candidate->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA"))
        return false;
    // Roaming spares would be lost to a RAID 0 volume without predictive rebuild.
    if (s.raid0 && !s.psr &&
        candidate->HasAttributeWithValue("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"))
        return false;
    for (const Core::DevicePtr& volume : FindLogicalDrives(candidate))
        if (volume->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED") ||
            volume->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"))
            return false;
    return NumericAttribute(*candidate, "ATTR_NAME_FREE_BLOCKS") >= s.totalBlocks;
}

void AddNewArrayInterfaces(const MoveSource& s, Core::Capability& interfaces)
{
    Core::DeviceList drives;
    Core::DeviceFinder finder(s.controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    std::map<std::string, CapabilityPtr> classes;
    std::map<std::string, std::uint16_t> counts;
    for (const char* interface : kInterfaces)
        classes[interface] = NewClass(kId, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE",
                                      "ATTR_VALUE_ACTION_ABSOLUTE");
    for (const Core::DevicePtr& drive : drives) {
        auto it = classes.find(drive->GetValueFor(kInterface));
        if (it == classes.end() || IsExcludedForNewArray(*drive, s.psr) || UsableDriveBlocks(*drive) < s.blocksPerDrive)
            continue;
        it->second->AddSubCapability(NewDriveInstance(*drive, false, false));
        ++counts[it->first];
    }
    for (const char* interface : kInterfaces) {
        if (s.dataDrives == 0 || counts[interface] < s.dataDrives)
            continue;
        const std::string d = Common::UInt16ToString(s.dataDrives);
        classes[interface]->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", d));
        classes[interface]->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", d));
        CapabilityPtr instance(new Core::CapabilityInstance(interface, false, false));
        instance->AddSubCapability(classes[interface]);
        interfaces.AddSubCapability(instance);
    }
}

class WriteMoveLogicalDriveFilter : public Core::Filter {
public:
    explicit WriteMoveLogicalDriveFilter(const WriteMoveLogicalDrive* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = FilterIsDataLogicalDevice(false).Apply(device);
        ApplyWhileAvailable(answer, FilterIsNotCaching(), device);
        ApplyWhileAvailable(answer, FilterControllerStatus(), device);
        ApplyWhileAvailable(answer, FilterTransformationCapable(), device);
        Core::DevicePtr array = FindArrayOfVolume(device);
        Core::DevicePtr controller = Core::FindOwningController(array);
        if (answer.IsAvailable() && (!array || !controller))
            answer.SetAvailable(false);
        if (!answer.IsAvailable())
            return answer;
        ApplyWhileAvailable(answer, FilterArrayTransformationCapable(), array);
        ApplyWhileAvailable(answer, FilterCacheStatus(), device);
        CheckArrayStatusForVolumeChange(answer, *array);
        if (answer.IsAvailable() &&
            !controller->HasAttributeWithValue("ATTR_NAME_MOVE_LUN_SUPPORTED", "ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
        ApplyWhileAvailable(answer, FilterArrayLDStatus(), array);
        ApplyWhileAvailable(answer, FilterArrayLDTransformStatus(), array);
        if (answer.IsAvailable()) {
            CapabilityPtr tree = const_cast<WriteMoveLogicalDrive*>(operation_)->GetCapability(device);
            if (tree && tree->HasAttribute(kReason))
                answer.SetUnavailable(tree->GetValueFor(kReason).c_str());
        }
        return answer;
    }

private:
    const WriteMoveLogicalDrive* operation_;
};

} // namespace

Common::shared_ptr<Core::Capability> WriteMoveLogicalDrive::GetCapability(Common::shared_ptr<Core::Device> device)
{
    CapabilityPtr root(new Core::Capability);
    const MoveSource s = ReadSource(device);
    if (!s.array || !s.controller)
        return root;
    CapabilityPtr types = NewClass(kMoveType, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                   "ATTR_VALUE_ACTION_ABSOLUTE");
    CapabilityPtr targets =
        NewClass(kId, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE");
    CapabilityPtr interfaces = NewClass(kInterface, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                        "ATTR_VALUE_ACTION_NONE");
    const Core::DeviceList arrays = FindArrays(s.controller);
    for (const Core::DevicePtr& candidate : arrays)
        if (IsQualifyingTarget(s, candidate))
            targets->AddSubCapability(NewDriveInstance(*candidate, !HasSubCapabilities(*targets), false));
    if (MayBuildNewArray(s.controller, arrays))
        AddNewArrayInterfaces(s, *interfaces);
    const bool anyExisting = HasSubCapabilities(*targets);
    if (anyExisting) {
        CapabilityPtr choice(new Core::CapabilityInstance(kExisting, true, false));
        choice->AddSubCapability(targets);
        types->AddSubCapability(choice);
    }
    if (HasSubCapabilities(*interfaces)) {
        (*interfaces->SubCapabilitiesBegin())
            ->SetAttribute(Core::NamedAttribute("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"));
        CapabilityPtr choice(new Core::CapabilityInstance(kNew, !anyExisting, false));
        choice->AddSubCapability(interfaces);
        types->AddSubCapability(choice);
    }
    if (HasSubCapabilities(*types))
        root->AddSubCapability(types);
    else
        root->SetAttribute(
            Core::NamedAttribute(kReason, "ATTR_VALUE_UNAVAILABLE_REASON_VALID_TARGET_ARRAY_NOT_AVAILABLE"));
    return root;
}

Core::OperationReturn WriteMoveLogicalDrive::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kId))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kId, result);
    if (!HasArgument(kMoveType))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kMoveType, result);
    if (!result.IsSuccess())
        return result;
    Core::DevicePtr self = logicalDrive.GetSharedThis();
    const MoveSource s = ReadSource(self);
    auto* source = dynamic_cast<Schema::Array*>(s.array.get());
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(s.controller.get());
    const std::string type = GetArgument(kMoveType);
    OfferedChoice offer(GetCapability(self), kMoveType, type);
    if (source == nullptr || transport == nullptr || !offer.IsOffered()) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kMoveType, result);
        return result;
    }

    Core::DevicePtr target;
    Common::shared_ptr<Schema::Array> built;
    Core::DeviceList chosen;
    std::string arrayNumber;
    if (type == kExisting) {
        if (!offer.OffersDevice(kId, GetArgument(kId))) {
            RefuseChosenDrive(result);
            return result;
        }
        Core::DeviceFinder finder(s.controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
        finder.AddCriterion(Core::NamedAttribute(kId, GetArgument(kId)));
        target = finder.FindFirst(Core::DeviceFinder::Subtree);
    } else {
        // Only drives the tree offers, all of one interface, as many as the
        // source has data drives; their types change once the array is built.
        PhysicalDriveMap map(*transport);
        std::string interface;
        for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
            if (argument->first != ActionSet || argument->second.first != kId)
                continue;
            const std::string id = argument->second.second.ToString();
            Schema::PhysicalDrive* drive = FindChosenDrive(s.controller, id);
            if (drive == nullptr) {
                RefuseChosenDrive(result);
                return result;
            }
            const std::string driveInterface = drive->GetValueFor(kInterface);
            if (interface.empty())
                interface = driveInterface;
            if (driveInterface != interface)
                return FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DRIVE_TYPE");
            CapabilityPtr group = OfferedValue(offer.Instance(), kInterface, interface);
            if (!group || !OffersValue(group, kId, id) || map.IsSet(drive->GetDriveNumber())) {
                RefuseChosenDrive(result);
                return result;
            }
            map.SetDrive(drive->GetDriveNumber());
            chosen.PushBack(drive->GetSharedThis());
        }
        if (map.CountDrives() != s.dataDrives) {
            RefuseChosenDrive(result);
            return result;
        }
        BuildArrayDevice(result, false, map, interface, s.controller, *transport, built);
        if (!result.IsSuccess())
            return result;
        if (!built)
            return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        arrayNumber = result.GetValueFor("ATTR_NAME_ARRAY_NUMBER");
        AddChildToParent(*this, *s.controller, built);
        for (const Core::DevicePtr& drive : chosen)
            drive->SetAttribute(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"));
        Core::DeviceFinder finder(s.controller);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", arrayNumber));
        target = finder.FindFirst(Core::DeviceFinder::Subtree);
        if (target) {
            Core::Device::ReenumeratePredicate everything;
            target->Reenumerate(everything);
        }
    }
    if (!target || !target->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK")) {
        AbandonNewArray(built.get(), chosen);
        return FailureWithReason("ATTR_VALUE_OPERATION_FAILURE_REASON_ARRAY_STATUS_NOT_OK");
    }

    const std::uint64_t volumesBefore = source->GetLogicalDriveMap().CountDrives();
    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    {
        VirtualLogicalDrive moved(self);
        moved.AddDrives(source->GetDataDriveMap(),
                        Common::StringToUInt16(s.controller->GetValueFor("ATTR_NAME_PHYSICAL_DRIVE_COUNT")));
        ScopedVirtualArray to(target);
        to->AddLogicalDrive(moved, true);
        result = to->Commit(false);
    }
    if (!result.IsSuccess()) {
        AbandonNewArray(built.get(), chosen);
        return result;
    }
    if (built)
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", arrayNumber));

    // The source closes the gap the volume left, unless it was the last one.
    source->RemoveLogicalDrive(number);
    if (logicalDrive.GetValueFor("ATTR_NAME_DRIVE_NUMBER") !=
        s.array->GetValueFor("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE")) {
        ScopedVirtualArray from(s.array);
        from->RemoveLogicalDrive(number);
        result = from->Commit(false);
    }
    if (volumesBefore == 1)
        source->SetPendingDelete(true);
    return result;
}

Common::shared_ptr<Core::Filter> WriteMoveLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteMoveLogicalDriveFilter(this));
}

} // namespace Operations
