#include "devicemodel/operations/transform/WriteJoinArray.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/OfferedArguments.h"
#include "devicemodel/operations/transform/SplitMirrorSupport.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/MirrorTwin.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kJoinId = "ATTR_NAME_UNIQUE_ID";
constexpr const char* kJoinExpose = "ATTR_NAME_EXPOSE_JOIN_VOLUME";
constexpr const char* kJoinExposeTrue = "ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE";
constexpr const char* kJoinExposeFalse = "ATTR_VALUE_EXPOSE_JOIN_VOLUME_FALSE";

// The candidate's volumes when every pair with the array's volumes is a
// healthy split-mirror twin; empty otherwise.
bool MatchesAsPartner(const Core::DevicePtr& array, const Core::DevicePtr& candidate, const Core::DevicePtr& controller,
                      std::vector<Core::DevicePtr>& ours, std::vector<Core::DevicePtr>& theirs)
{
    if (!array->HasAttribute("ATTR_NAME_ARRAY_NUMBER") || !candidate->HasAttribute("ATTR_NAME_ARRAY_NUMBER") ||
        array->GetValueFor("ATTR_NAME_ARRAY_NUMBER") == candidate->GetValueFor("ATTR_NAME_ARRAY_NUMBER"))
        return false;
    ours = (SortedLogicalDrives(array));
    theirs = (SortedLogicalDrives(candidate));
    if (!array->HasAttribute("ATTR_NAME_INTERFACE") || !candidate->HasAttribute("ATTR_NAME_INTERFACE") ||
        array->GetValueFor("ATTR_NAME_INTERFACE") != candidate->GetValueFor("ATTR_NAME_INTERFACE") || ours.empty() ||
        ours.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (!ours[i]->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") ||
            !theirs[i]->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK") ||
            !Schema::IsMirrorTwinLogicalDrive(*ours[i], controller, *theirs[i]))
            return false;
    }
    return true;
}

class WriteJoinArrayFilter : public Core::Filter {
public:
    explicit WriteJoinArrayFilter(const WriteJoinArray* operation) : operation_(operation) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override
    {
        Core::FilterReturn answer = FilterIsDataLogicalDevice(false).Apply(device);
        if (answer.IsAvailable())
            answer = FilterControllerStatus().Apply(device);
        if (answer.IsAvailable())
            answer = FilterSplitMirrorSupported().Apply(device);
        if (answer.IsAvailable() && !Schema::IsOfflineCapabilityMaskEnabled())
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED");
        if (!answer.IsAvailable())
            return answer;
        CheckJoinableArray(device, answer);
        if (answer.IsAvailable()) {
            const Common::shared_ptr<Core::Capability> tree =
                const_cast<WriteJoinArray*>(operation_)->GetCapability(device);
            if (!tree || tree->SubCapabilitiesBegin() == tree->SubCapabilitiesEnd())
                answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_MATCHING_ARRAY_NOT_FOUND");
        }
        return answer;
    }

private:
    const WriteJoinArray* operation_;
};

} // namespace

Common::shared_ptr<Core::Capability> WriteJoinArray::GetCapability(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device || !controller)
        return root;
    Common::shared_ptr<Core::Capability> partners =
        NewParameter(kJoinId, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_SINGLE");
    bool any = false;
    for (const Core::DevicePtr& candidate : FindArrays(controller)) {
        std::vector<Core::DevicePtr> ours;
        std::vector<Core::DevicePtr> theirs;
        if (!MatchesAsPartner(device, candidate, controller, ours, theirs))
            continue;
        Common::shared_ptr<Core::Capability> partner(
            new Core::CapabilityInstance(candidate->GetValueFor(kJoinId), !any, false));
        for (std::size_t i = 0; i < ours.size(); ++i) {
            Common::shared_ptr<Core::Capability> keep =
                NewParameter(kJoinId, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_SINGLE");
            keep->AddSubCapability(Common::shared_ptr<Core::Capability>(
                new Core::CapabilityInstance(ours[i]->GetValueFor(kJoinId), true, false)));
            keep->AddSubCapability(Common::shared_ptr<Core::Capability>(
                new Core::CapabilityInstance(theirs[i]->GetValueFor(kJoinId), false, false)));
            partner->AddSubCapability(keep);
        }
        partners->AddSubCapability(partner);
        any = true;
    }
    if (any) {
        root->AddSubCapability(partners);
        Common::shared_ptr<Core::Capability> expose =
            NewParameter(kJoinExpose, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE");
        expose->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kJoinExposeTrue, true, false)));
        expose->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(kJoinExposeFalse, false, false)));
        root->AddSubCapability(expose);
    }
    return root;
}

Core::OperationReturn WriteJoinArray::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = array.GetSharedThis();
    const Core::DevicePtr controller = Core::FindOwningController(self);
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(controller.get());
    if (transport == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    const bool nWay = IsNWayMirroringEnabled(controller);
    const bool expose = HasArgumentWithValue(kJoinExpose, kJoinExposeTrue);

    LogicalDriveMap selected(*transport);
    Core::DevicePtr partner;
    for (auto argument = ArgumentsBegin(); argument != ArgumentsEnd(); ++argument) {
        if (argument->first != ActionSet || argument->second.first != kJoinId)
            continue;
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::NamedAttribute(kJoinId, argument->second.second.ToString()));
        const Core::DevicePtr device = finder.FindFirst(Core::DeviceFinder::Subtree);
        if (device && dynamic_cast<Schema::Array*>(device.get()) != nullptr)
            partner = device;
        else if (device && device->HasAttribute("ATTR_NAME_DRIVE_NUMBER"))
            selected.SetDrive(Common::StringToUInt16(device->GetValueFor("ATTR_NAME_DRIVE_NUMBER")));
        else
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kJoinId, result);
    }
    const std::vector<Core::DevicePtr> ours = (SortedLogicalDrives(self));
    const std::vector<Core::DevicePtr> theirs = (SortedLogicalDrives(partner));
    // Pairs are taken by place, so the partner must have a volume for each
    // of ours.
    if (!partner || partner.get() == self.get() || theirs.size() < ours.size())
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kJoinId, result);
    if (!result.IsSuccess())
        return result;

    PhysicalDriveMap joined = array.GetDataDriveMap();
    joined.OrWith(dynamic_cast<Schema::Array&>(*partner).GetDataDriveMap());
    const std::string arrayNumber = array.GetValueFor("ATTR_NAME_ARRAY_NUMBER");
    for (std::size_t i = 0; i < ours.size() && result.IsSuccess(); ++i) {
        const Core::DevicePtr& mine = ours[i];
        const Core::DevicePtr& other = theirs[i];
        if (!SignaturesCrossMatch(*mine, *other)) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILED");
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                     "ATTR_VALUE_OPERATION_FAILURE_REASON_NO_SIGNATURE_MATCH"));
            break;
        }
        if (!nWay && (IsRaidLevel(*mine, "ATTR_VALUE_RAID_1") || IsRaidLevel(*other, "ATTR_VALUE_RAID_1"))) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILED");
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                                     "ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED"));
            break;
        }
        const bool keepMine = selected.IsSet(Schema::GetLogicalDriveNumber(*mine));
        const Core::DevicePtr& target = keepMine ? mine : other;
        const Core::DevicePtr& merged = keepMine ? other : mine;
        const std::uint16_t number = Schema::GetLogicalDriveNumber(*target);
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
        if (!SysMod::ExecuteBmicAndReportFailure(sense, array, result) || !result.IsSuccess())
            break;
        Schema::LogicalDriveConfigBuffer record = sense.Data();
        FillJoinRequest(controller, record, Schema::GetLogicalDriveNumber(*merged),
                        nWay && (IsTwoWayMirrorLevel(*mine) || IsTwoWayMirrorLevel(*other)), joined, kBreakUpJoin);
        SysMod::SetLogicalDriveCommand<SysMod::JoinSplitLogicalDriveTrait> join(*record, number);
        join.Data() = record;
        SysMod::ExecuteBmicAndReportFailure(join, array, result);
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> again(number);
        SysMod::ExecuteBmicAndReportFailure(again, array, result);
        if (!arrayNumber.empty())
            result.SetAttribute(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", arrayNumber));
        if (expose && (ConfigField(record, "bBIOSDisableFlag") & kHiddenFromHostBit) != 0) {
            SetConfigField(record, "bBIOSDisableFlag", ConfigField(record, "bBIOSDisableFlag") & ~kHiddenFromHostBit);
            SysMod::SetLogicalDriveCommand<SysMod::ChangeLogicalDriveConfigurationTrait> change(*record, number);
            change.Data() = record;
            SysMod::ExecuteBmicAndReportFailure(change, array, result);
        }
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteJoinArray::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteJoinArrayFilter(this));
}

} // namespace Operations
