/*
 * Turns an array of RAID 0 volumes into mirrored ones, using as many unassigned drives as the
 * array has data drives. GetCapability works out which drives and which of two methods can be
 * offered; the availability filter and visit both rely on that same tree, so a request is checked
 * against what is possible when it runs. Expanding goes through a virtual array model that is
 * committed in one go. Temporary re-mirroring talks to the controller directly, and for each
 * volume reads its configuration, creates a hidden copy under a borrowed number and joins the two,
 * strictly in that order.
 */
#include "devicemodel/operations/transform/WriteMirrorArray.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/ControllerFreeVolumeNumbers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/SplitMirrorSupport.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/operations/transform/VirtualArray.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <string>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kMirrorType = "ATTR_NAME_MIRROR_TYPE";
constexpr const char* kExpandExisting = "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING";
constexpr const char* kTempRemirror = "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR";
// Serves both as the name of the drive argument and as the drive attribute its value is matched
// against, so the two lookups in visit must keep using the same name.
constexpr const char* kMirrorDrive = "ATTR_NAME_UNIQUE_ID";
// GetCapability sets this on the root of the tree when too few drives qualify, and the filter
// reads it back as its reason for refusing the array.
constexpr const char* kMirrorReason = "ATTR_NAME_UNAVAILABLE_REASON";

// Copies one named field of the record as raw bytes. When the source yields no bytes for the
// field, the target keeps what the controller returned.
void CopyField(const Schema::LogicalDriveConfigBuffer& from, Schema::LogicalDriveConfigBuffer& to, const char* field)
{
    const auto source = Structures::FieldBytes("LOGICAL_DRIVE_CONFIG", field, from.ByteSpan());
    if (source)
        Structures::WriteFieldBytes("LOGICAL_DRIVE_CONFIG", field, to.ByteSpan(), *source);
}

// The hidden RAID 0 copy of `source` on the new drives, in the record the
// controller returned for the free number.
void FillTemporaryVolume(const Core::DevicePtr& controller, Core::Device& array, const Core::DevicePtr& volume,
                         const Schema::LogicalDriveConfigBuffer& source, std::uint16_t temp,
                         const DriveMap& newDrives, Schema::LogicalDriveConfigBuffer& record)
{
    // The signature is built from the temporary number, not copied from the source, so the copy
    // does not carry the source volume's signature.
    SetConfigField(record, "dwSignature", Schema::MakePackedTimeStamp(temp));
    // Fixed values of a volume the controller is to join.
    SetConfigField(record, "wCPCPort", 2);
    SetConfigField(record, "bDataDistributionMode", 2);
    if (controller->HasAttribute("ATTR_NAME_PHYSICAL_DRIVE_COUNT"))
        SetConfigField(record, "wPhysicalDrives", NumericAttribute(*controller, "ATTR_NAME_PHYSICAL_DRIVE_COUNT"));
    // Only the new drives count here, because the copy lives on them alone; the join request later
    // uses the combined set. With 3 data drives and 3 new ones this is 3, not 6.
    SetConfigField(record, "wAssignedDrives", newDrives.CountDrives());
    SetConfigField(record, "wFaultToleranceMode", 0);
    // The field is 16 bits wide, hence the mask: 4096 passes unchanged. An array that does not
    // report a block size gets 512.
    SetConfigField(record, "wBlockSize", array.HasAttribute("ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE")
                                             ? NumericAttribute(array, "ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE") & 0xFFFF
                                             : 512);
    // Size, layout parameters, distribution and the other descriptive fields must equal the
    // source's, since the copy is to become the other half of its mirror.
    for (const char* field : {"qwBigBlocksInLogicalDrive", "logicalDriveParamTable", "wDistribution", "wOS",
                              "bConfigModMajorVer", "bConfigModMinorVer", "bGUIMajorVer", "bGUIMinorVer", "bGUIOptions",
                              "bLogicalDriveProperty", "bLogicalDriveAlignment", "bScratchPad"})
        CopyField(source, record, field);
    // The assignment map needs the command transport of the controller; without it the record
    // keeps the map the controller returned.
    if (auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get()))
        DriveMaps::DriveAssignmentMap(*transport, newDrives).StoreInto(record);
    // The copy takes the data offset of the source volume, so that its data starts at the same
    // place on the new drives as on the old.
    Schema::SetDataOffset(volume, record, NumericAttribute(*volume, "ATTR_NAME_DATA_OFFSET"));
    SetConfigField(record, "bParityDistributionMode", 0);
    SetConfigField(record, "bParityShiftFactor", 4);
    // The hidden bit is added to whatever flags the record already holds; assigning the bit alone
    // would clear the others.
    SetConfigField(record, "bBIOSDisableFlag", ConfigField(record, "bBIOSDisableFlag") | kHiddenFromHostBit);
    SetConfigField(record, "bDriveTypeMixFlag", 0);
}

// Decides whether an array can be mirrored at all. The tests run from the array's state, through
// its volumes, to the methods and drives available, and the first one that fails supplies the
// reason reported.
class WriteMirrorArrayFilter : public Core::Filter {
public:
    explicit WriteMirrorArrayFilter(const WriteMirrorArray* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = ApplyDataArrayOpening(device);
        if (!answer.IsAvailable())
            return answer;
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        // An array without logical drives has nothing to mirror, so it is refused with the same
        // reason as a device that is not an array.
        if (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED");
            return answer;
        }
        const std::string status = device->GetValueFor("ATTR_NAME_STATUS");
        // Initialization gets a reason of its own. A spare that is too small does not stand in the
        // way, so that status is accepted beside OK.
        if (status == "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE")
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
        else if (status != "ATTR_VALUE_STATUS_OK" && status != "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL")
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
        // Leaves the loop as soon as a reason is set, so a refusal from the array's status or from
        // an earlier volume is not overwritten by a later one. One volume that is not OK or not
        // RAID 0 refuses the whole array.
        for (const Core::DevicePtr& volume : FindLogicalDrives(device)) {
            if (!answer.IsAvailable())
                break;
            if (!volume->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
            else if (!IsRaidLevel(*volume, "ATTR_VALUE_RAID_0"))
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_RAID_0");
        }
        if (!answer.IsAvailable())
            return answer;
        // Each method writes to an answer of its own, so a failure of expansion does not spoil the
        // test of re-mirroring. One method is enough; when both fail, the reason reported is the
        // one for expansion.
        Core::FilterReturn expand;
        Core::FilterReturn remirror;
        if (!operation_->CanExpandExisting(device, expand) && !operation_->CanTempRemirror(device, remirror))
            return expand;
        // The tree is built here just to learn whether enough drives qualify. The cast is needed
        // because the operation is held as const while GetCapability is not a const method.
        const Common::shared_ptr<Core::Capability> tree = const_cast<WriteMirrorArray*>(operation_)->GetCapability(device);
        if (tree && tree->HasAttribute(kMirrorReason))
            answer.SetUnavailable(tree->GetValueFor(kMirrorReason).c_str());
        return answer;
    }

private:
    // Not owned: the filter keeps a plain pointer to the operation that made it and must not be
    // used after that operation is gone.
    const WriteMirrorArray* operation_;
};

} // namespace

Core::FilterReturn FilterReMirrorFromOfflineLDSupported::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    // The cast gives null both for an absent controller and for an owner of another type, so
    // either case is refused like a controller without mirror pair support.
    auto* controller = dynamic_cast<Schema::ArrayController*>(Core::FindOwningController(device).get());
    if (controller == nullptr || !controller->IsMirrorPairInfoSupported())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED");
    return answer;
}

// Runs the filters one after another and stops at the first refusal. An answer that is already
// unavailable on entry is kept and makes the result false, so callers pass a fresh one.
bool WriteMirrorArray::CanExpandExisting(Common::shared_ptr<Core::Device> array, Core::FilterReturn& answer) const
{
    if (answer.IsAvailable())
        answer = FilterTransformationCapable().Apply(array);
    if (answer.IsAvailable())
        answer = FilterArrayTransformationCapable().Apply(array);
    if (answer.IsAvailable())
        answer = FilterCacheStatus().Apply(array);
    return answer.IsAvailable();
}

bool WriteMirrorArray::CanTempRemirror(Common::shared_ptr<Core::Device> array, Core::FilterReturn& answer) const
{
    // Unlike CanExpandExisting, this overwrites whatever the caller's answer held before.
    answer = FilterReMirrorFromOfflineLDSupported().Apply(array);
    if (!answer.IsAvailable())
        return false;
    const Core::DevicePtr controller = Core::FindOwningController(array);
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    // The temporary volume needs a free number.
    if (transport == nullptr || FindLogicalDrives(controller).Size() >= transport->GetMaxLogicalDevices())
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED");
    return answer.IsAvailable();
}

// Builds the tree afresh from the current state of the devices. A device that is no array, or has
// no controller, gets an empty root without a reason; too few drives give a root with a reason and
// no parameters; otherwise both parameters are attached.
Common::shared_ptr<Core::Capability> WriteMirrorArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (array == nullptr || !controller)
        return root;
    Core::DeviceFinder arrayControllers(controller);
    arrayControllers.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    const Core::DevicePtr arrayController = arrayControllers.FindFirst(Core::DeviceFinder::Subtree);
    // The setting is read from the array controller found beneath the owning controller and
    // decides, together with a drive's status, whether the drive is passed over. If none is found
    // it counts as disabled.
    const bool psr = arrayController && arrayController->HasAttributeWithValue(
                                            "ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    // A new drive must have at least as many blocks as the array uses on each of its present
    // drives, or it could not hold their mirror.
    const std::uint64_t required = NumericAttribute(*device, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    const std::uint64_t dataCount = array->GetDataDriveMap().CountDrives();

    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_INTERFACE", device->GetValueFor("ATTR_NAME_INTERFACE")));
    Core::DeviceList candidates;
    finder.Find(candidates, Core::DeviceFinder::Subtree);
    Common::shared_ptr<Core::Capability> drives =
        NewParameter(kMirrorDrive, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
    std::uint64_t count = 0;
    for (const Core::DevicePtr& drive : candidates) {
        // Drives are passed over silently; they only lower the count that is compared with the
        // number of data drives below.
        if (IsExcludedFromArrayGrowth(drive->GetValueFor("ATTR_NAME_STATUS"), psr) ||
            NumericAttribute(*drive, "ATTR_NAME_TOTAL_BLOCKS") < required)
            continue;
        drives->AddSubCapability(Common::shared_ptr<Core::Capability>(
            new Core::CapabilityInstance(drive->GetValueFor(kMirrorDrive), false, false)));
        ++count;
    }
    // Every data drive needs a partner. An array of 4 data drives with 3 suitable candidates is
    // refused here, while 4 or more candidates go on to the choice of method.
    if (count < dataCount) {
        root->SetAttribute(Core::NamedAttribute(kMirrorReason,
                                                "ATTR_VALUE_UNAVAILABLE_REASON_DRIVES_FOR_TRANSFORMATION_NOT_AVAILABLE"));
        return root;
    }
    Core::FilterReturn expandAnswer;
    Core::FilterReturn remirrorAnswer;
    const bool expand = CanExpandExisting(device, expandAnswer);
    const bool remirror = CanTempRemirror(device, remirrorAnswer);
    Common::shared_ptr<Core::Capability> types =
        NewParameter(kMirrorType, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE");
    if (expand)
        types->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kExpandExisting, true, false)));
    // The first flag is true for re-mirroring only when expansion is not offered, so when both
    // types are listed just the expansion entry carries it.
    if (remirror)
        types->AddSubCapability(
            Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kTempRemirror, !expand, false)));
    // Equal maximum and minimum demand an exact number: for 3 data drives both are "3", however
    // many candidates are listed.
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", std::to_string(dataCount)));
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", std::to_string(dataCount)));
    root->AddSubCapability(types);
    root->AddSubCapability(drives);
    return root;
}

Core::OperationReturn WriteMirrorArray::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Both arguments are tested before returning, so a caller who left out both learns of both at
    // once.
    if (!HasArgument(kMirrorDrive))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kMirrorDrive, result);
    if (!HasArgument(kMirrorType))
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kMirrorType, result);
    if (!result.IsSuccess())
        return result;
    const Core::DevicePtr self = array.GetSharedThis();
    const Core::DevicePtr controller = Core::FindOwningController(self);
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    if (transport == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const std::string type = GetArgument(kMirrorType);
    const bool expandExisting = type == kExpandExisting;

    // Only a type and drives that the tree offers now: nothing is sent
    // otherwise.
    const Common::shared_ptr<Core::Capability> offered = GetCapability(self);
    if (!OfferedChoice(offered, kMirrorType, type).IsOffered()) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kMirrorType, result);
        return result;
    }
    PhysicalDriveMap newDrives(*transport);
    // Starts from the array's own alignment and grows with each chosen drive to a common multiple
    // of the native block sizes. From 512, a drive with 4096-byte blocks raises it to 4096, and
    // another with 512 leaves it there. Only the expansion path uses it.
    auto alignment = static_cast<std::uint32_t>(NumericAttribute(array, "ATTR_NAME_ALIGNMENT_SIZE"));
    // The drive argument occurs once for each chosen drive, so the whole list is walked instead of
    // fetching a single value.
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kMirrorDrive)
            continue;
        const std::string id = argument->second.second.ToString();
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute(kMirrorDrive, id));
        const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
        auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
        // The drive must exist below this controller and also be in the tree built above. A
        // refused drive does not end the loop; the result, once failed, stops the operation after
        // it.
        if (physical == nullptr || !OffersValue(offered, kMirrorDrive, id)) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kMirrorDrive, result);
            continue;
        }
        alignment = LeastCommonMultiple(static_cast<std::uint32_t>(NumericAttribute(*drive, "ATTR_NAME_NATIVE_BLOCK_SIZE")),
                                        alignment);
        newDrives.SetDrive(physical->GetDriveNumber());
    }
    // Counts distinct drives, not arguments: naming the same drive twice for an array of 2 data
    // drives sets one entry in the map, and 1 against 2 is refused.
    if (result.IsSuccess() && newDrives.CountDrives() != array.GetDataDriveMap().CountDrives())
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kMirrorDrive, result);
    if (!result.IsSuccess())
        return result;

    const std::vector<Core::DevicePtr> volumes = SortedLogicalDrives(self);
    if (expandExisting) {
        // Changes are first collected in a model of the array. The drives are added before the
        // volumes are migrated, because the mirrored levels need them, and Commit then carries out
        // the whole plan.
        ScopedVirtualArray model(self);
        model->AddDataDrives(newDrives, false, alignment);
        // One new drive means one data drive, so the pair is RAID 1. With 3 new drives the array
        // has 6 and its volumes become RAID 1+0.
        const std::string raid = newDrives.CountDrives() == 1 ? "ATTR_VALUE_RAID_1" : "ATTR_VALUE_RAID_10";
        // Every volume moves to the same mirrored level but keeps its own stripe size.
        for (const Core::DevicePtr& volume : volumes)
            model->MigrateLogicalDrive(static_cast<std::uint16_t>(NumericAttribute(*volume, "ATTR_NAME_DRIVE_NUMBER")),
                                       raid, 0,
                                       static_cast<std::uint16_t>(NumericAttribute(*volume, "ATTR_NAME_STRIPE_SIZE")),
                                       "", "");
        return model->Commit(false);
    }

    // Each volume's copy is joined into it before the next: one number serves.
    std::uint16_t temp = 0;
    // Take puts the free number in temp. If it fails, the reason is already in result and no
    // volume has been touched.
    if (!ControllerFreeVolumeNumbers(controller, *transport).Take(array, temp, result))
        return result;
    // The join describes the finished mirror, so it needs old and new drives together: 2 data
    // drives and 2 new ones give a map of 4.
    PhysicalDriveMap joined = array.GetDataDriveMap();
    joined.OrWith(newDrives);
    // Stops at the first failure. Volumes joined in earlier rounds stay mirrored; nothing here
    // takes them back.
    for (const Core::DevicePtr& volume : volumes) {
        if (!result.IsSuccess())
            break;
        const std::uint16_t number = Schema::GetLogicalDriveNumber(*volume);
        // The source configuration is read anew for each volume. It first supplies the fields of
        // the copy and is then reworked into the join request, so these two uses must stay in this
        // order.
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sourceSense(number);
        if (!SysMod::ExecuteBmicAndReportFailure(sourceSense, array, result) || !result.IsSuccess())
            break;
        Schema::LogicalDriveConfigBuffer sourceConfig = sourceSense.Data();
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> tempSense(temp);
        if (!SysMod::ExecuteBmicAndReportFailure(tempSense, array, result) || !result.IsSuccess())
            break;
        Schema::LogicalDriveConfigBuffer tempConfig = tempSense.Data();
        // A record with drives assigned means the number belongs to an existing volume. Writing
        // the new configuration would overwrite that volume, so the operation fails instead. The
        // test also confirms in each later round that the number is free again.
        if (ConfigField(tempConfig, "wAssignedDrives") != 0) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
            break;
        }
        FillTemporaryVolume(controller, array, volume, sourceConfig, temp, newDrives, tempConfig);
        SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> create(*tempConfig, temp);
        create.Data() = tempConfig;
        if (!SysMod::ExecuteBmicAndReportFailure(create, array, result) || !result.IsSuccess())
            break;
        FillJoinRequest(controller, sourceConfig, temp, false, joined, kBreakUpJoin);
        // The join is addressed to the original volume, whose number stays in use; the temporary
        // number travels inside the request.
        SysMod::SetLogicalDriveCommand<SysMod::JoinSplitLogicalDriveTrait> join(*sourceConfig, number);
        join.Data() = sourceConfig;
        if (!SysMod::ExecuteBmicAndReportFailure(join, array, result)) {
            // The temporary volume would hold the new drives: remove it, on a
            // result of its own so that the join's failure stays reported.
            Core::OperationReturn removal("ATTR_VALUE_STATUS_SUCCESS");
            SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> again(temp);
            if (SysMod::ExecuteBmicAndReportFailure(again, array, removal) && removal.IsSuccess()) {
                Schema::LogicalDriveConfigBuffer empty = again.Data();
                // Sending the volume's record back with no assigned drives is what deletes it and
                // frees the new drives.
                SetConfigField(empty, "wAssignedDrives", 0);
                SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> remove(*empty, temp);
                remove.Data() = empty;
                SysMod::ExecuteBmicAndReportFailure(remove, array, removal);
            }
        }
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteMirrorArray::pFilterImpl() const
{
    // The filter calls back into this operation for its capability tree and method checks, so the
    // operation has to outlive it.
    return Common::shared_ptr<Core::Filter>(new WriteMirrorArrayFilter(this));
}

} // namespace Operations
