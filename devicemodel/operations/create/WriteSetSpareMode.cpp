#include "devicemodel/operations/create/WriteSetSpareMode.h"

#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

constexpr const char* kSpareMode = "ATTR_NAME_SPARE_MODE";
constexpr const char* kLegacy = "ATTR_VALUE_SPARE_MODE_LEGACY";
constexpr const char* kPredictive = "ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD";
constexpr const char* kModeAttribute = "ATTR_NAME_PREDICTIVE_SPARE_REBUILD";
constexpr const char* kModeEnabled = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED";
constexpr const char* kModeDisabled = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED";
constexpr std::uint64_t kPredictiveBit = 0x80; // of bDriveConfigurationFlags

bool IsPredictiveEnabled(const Core::Device& controller)
{
    return controller.HasAttributeWithValue(kModeAttribute, kModeEnabled);
}

bool HasRaid0Volume(const Core::DevicePtr& device)
{
    for (const Core::DevicePtr& logicalDrive : FindLogicalDrives(device))
        if (logicalDrive->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"))
            return true;
    return false;
}

// A RAID 0 volume of the controller on an array whose spares roam.
bool HasRaid0OnRoamingArray(const Core::DevicePtr& controller)
{
    for (const Core::DevicePtr& logicalDrive : FindLogicalDrives(controller)) {
        const Core::DevicePtr array = logicalDrive->GetParent();
        if (logicalDrive->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0") && array &&
            array->HasAttributeWithValue("ATTR_NAME_SPARE_REBUILD_MODE", "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING"))
            return true;
    }
    return false;
}

void CheckArrays(const Core::DevicePtr& controller, Core::FilterReturn& answer)
{
    const bool predictive = IsPredictiveEnabled(*controller);
    const bool roaming = controller->HasAttributeWithValue("ATTR_NAME_ROAMING_SPARES_SUPPORTED",
                                                           "ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE");
    for (const Core::DevicePtr& device : FindArrays(controller)) {
        if (!answer.IsAvailable())
            return;
        auto* array = dynamic_cast<Schema::Array*>(device.get());
        if (array != nullptr && predictive && array->GetActiveSpareMap().CountDrives() != 0 && HasRaid0Volume(device))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ACTIVE_SPARE");
        if (roaming && predictive && HasRaid0OnRoamingArray(controller))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ROAMING_SPARE_ARRAY_HAS_RAID_0_DRIVE");
        if (answer.IsAvailable() &&
            device->HasAttributeWithValue("ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"))
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
    }
}

} // namespace

Common::shared_ptr<Core::Capability> WriteSetSpareMode::GetCapability(Core::DevicePtr device)
{
    const bool predictive = device && IsPredictiveEnabled(*device);
    return ChoiceCapability(kSpareMode, {{kLegacy, true, !predictive}, {kPredictive, false, predictive}});
}

Core::OperationReturn WriteSetSpareMode::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasChoiceArgument(*this, kSpareMode, {kLegacy, kPredictive}, result))
        return result;
    const bool predictive = GetArgument(kSpareMode) == kPredictive;
    if (predictive != IsPredictiveEnabled(controller))
        TogglePredictiveSpareRebuild(controller, result, predictive);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetSpareMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SpareModeFilter);
}

Core::FilterReturn WriteSetSpareMode::SpareModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer;
    if (!device || !device->HasAttributeWithValue("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED",
                                                  "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
        return answer;
    }
    answer = FilterControllerStatus().Apply(device);
    if (answer.IsAvailable() && !Schema::IsScriptingCapabilityMaskEnabled())
        answer = FilterConfiguredController().Apply(device);
    if (answer.IsAvailable())
        CheckArrays(device, answer);
    return answer;
}

void TogglePredictiveSpareRebuild(Schema::ArrayController& controller, Core::OperationReturn& result, bool predictive)
{
    using namespace Interface::SysMod;
    SenseControllerCommand<SenseControllerParametersTrait> sense(0);
    if (!result.IsSuccess() || !ExecuteBmicAndReportFailure(sense, controller, result))
        return;
    auto parameters = sense.Data();
    const std::uint64_t flags =
        Structures::ReadField("CONTROLLER_PARAMETERS", "bDriveConfigurationFlags", parameters.ByteSpan()).value_or(0);
    // The bit decides, not the attribute, which another process may have
    // made stale: a second request for one mode must not switch back.
    if (((flags & kPredictiveBit) != 0) != predictive) {
        const std::uint64_t changed = predictive ? flags | kPredictiveBit : flags & ~kPredictiveBit;
        Structures::WriteField("CONTROLLER_PARAMETERS", "bDriveConfigurationFlags", parameters.ByteSpan(), changed);
        SetControllerCommand<SetControllerParametersTrait> set(*parameters, 0);
        set.Data() = parameters;
        if (!ExecuteBmicAndReportFailure(set, controller, result))
            return;
        controller.UpdateRaid0SpareMaps(result, !predictive);
    }
    // The controller is in the requested mode now, even when a spare map
    // could not be written.
    controller.SetAttribute(Core::NamedAttribute(kModeAttribute, predictive ? kModeEnabled : kModeDisabled));
}

} // namespace Operations
