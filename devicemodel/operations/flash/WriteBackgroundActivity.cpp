#include "devicemodel/operations/flash/WriteBackgroundActivity.h"

#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/flash/FlashParameters.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/NonOrrinArrayPhysicalDrive.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/sysmod/CSMICommand.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kState = "ATTR_NAME_BACKGROUND_ACTIVITY_STATE";
constexpr const char* kEnable = "ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE";
constexpr const char* kDisable = "ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE";
constexpr const char* kHotplug = "ATTR_NAME_DISABLE_HOTPLUG_EVENTS";
constexpr const char* kHotplugTrue = "ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE";

// True when the state argument is one of the two values; else the result
// says why and nothing may be sent.
bool HasStateArgument(const Core::DeviceOperation& operation, Core::OperationReturn& result)
{
    if (!operation.HasArgument(kState)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kState, result);
        return false;
    }
    if (!operation.HasArgumentWithValue(kState, kEnable) && !operation.HasArgumentWithValue(kState, kDisable)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kState, result);
        return false;
    }
    return true;
}

} // namespace

Common::shared_ptr<Core::Capability> WriteBackgroundActivity::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    const auto state = StringParameter(kState, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    AddValue(state, kEnable);
    AddValue(state, kDisable);
    root->AddSubCapability(state);
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        const auto hotplug = StringParameter(kHotplug, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        AddValue(hotplug, kHotplugTrue, true, false);
        AddValue(hotplug, "ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE");
        root->AddSubCapability(hotplug);
    }
    return root;
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasStateArgument(*this, result))
        return result;
    const std::uint32_t hotplugOff = !HasArgument(kHotplug) || HasArgumentWithValue(kHotplug, kHotplugTrue) ? 1 : 0;
    if (HasArgumentWithValue(kState, kDisable)) {
        SysMod::NoTransferControllerCommand<SysMod::PauseBackgroundActivityTrait> pause(hotplugOff);
        SysMod::ExecuteBmicAndReportFailure(pause, controller, result);
    } else {
        SysMod::NoTransferControllerCommand<SysMod::ResumeBackgroundActivityTrait> resume(hotplugOff);
        SysMod::ExecuteBmicAndReportFailure(resume, controller, result);
    }
    return result;
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::SEP& sep)
{
    return SetCsmiActivity(sep);
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::NonOrrinArrayPhysicalDrive& drive)
{
    return SetCsmiActivity(drive);
}

Core::OperationReturn WriteBackgroundActivity::SetCsmiActivity(SysMod::CSMIDevice& transport)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasStateArgument(*this, result))
        return result;
    SysMod::CSMIPauseResumeActivity command(HasArgumentWithValue(kState, kEnable) ? 0 : 1);
    if (!command.Send(&transport))
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILURE"));
    return result;
}

Common::shared_ptr<Core::Filter> WriteBackgroundActivity::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteBackgroundActivityFilter);
}

Core::FilterReturn WriteBackgroundActivityFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        return FilterControllerStatus().Apply(device);
    Core::FilterReturn answer;
    const Core::DevicePtr owner = device ? GetOwningControllerOrHba(device) : Core::DevicePtr();
    const bool behindCsmiHba = owner && owner->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA") &&
                               owner->HasAttributeWithValue("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA");
    const bool servedType =
        device && (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP") ||
                   device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE"));
    if (!behindCsmiHba || !servedType)
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    return answer;
}

} // namespace Operations
