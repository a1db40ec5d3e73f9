#include "devicemodel/operations/create/WriteSetVolumeVisibility.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/operations/create/ControllerConfigurationFilters.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/create/LogicalDriveConfigEdit.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Operations {

namespace {

constexpr const char* kVisible = "ATTR_NAME_VOLUME_VISIBLE";
constexpr const char* kVisibleTrue = "ATTR_VALUE_VOLUME_VISIBLE_TRUE";
constexpr const char* kVisibleFalse = "ATTR_VALUE_VOLUME_VISIBLE_FALSE";
constexpr std::uint64_t kHiddenBit = 0x02; // of bBIOSDisableFlag

bool IsHidden(const Core::Device& logicalDrive)
{
    return logicalDrive.HasAttributeWithValue("ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE");
}

bool HasStatus(const Core::Device& logicalDrive, const char* status)
{
    return logicalDrive.HasAttributeWithValue("ATTR_NAME_STATUS", status);
}

void CheckArrayVolumes(const Core::DevicePtr& array, Core::FilterReturn& answer)
{
    std::size_t drives = 0;
    std::size_t hidden = 0;
    for (const Core::DevicePtr& logicalDrive : FindLogicalDrives(array)) {
        if (HasStatus(*logicalDrive, "ATTR_VALUE_STATUS_FAILED")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
            return;
        }
        if (HasStatus(*logicalDrive, "ATTR_VALUE_STATUS_RPI_IN_PROGRESS")) {
            answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
            return;
        }
        ++drives;
        if (IsHidden(*logicalDrive))
            ++hidden;
    }
    if (drives == 0)
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_NOT_SAVED");
    else if (hidden != 0 && hidden != drives)
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_VOLUME_VISIBILITY_NOT_CONSISTENT");
    else if (Schema::IsTkvCapabilityMaskEnabled() && !(Schema::IsOfflineCapabilityMaskEnabled() && hidden == drives))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
}

} // namespace

Core::FilterReturn VolumeSwitchAvailability(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterIsDataLogicalDevice(false).Apply(device);
    if (answer.IsAvailable())
        answer = FilterIsNotCaching().Apply(device);
    if (answer.IsAvailable())
        answer = FilterControllerStatus().Apply(device);
    if (!answer.IsAvailable() || !device ||
        !device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        return answer;
    if (HasStatus(*device, "ATTR_VALUE_STATUS_FAILED"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK");
    else if (HasStatus(*device, "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING");
    return answer;
}

Common::shared_ptr<Core::Capability> WriteSetVolumeVisibility::GetCapability(Core::DevicePtr device)
{
    // An array without drives (never offered) shows its volumes as visible.
    bool hidden = false;
    if (device) {
        const Core::DeviceList drives = FindLogicalDrives(device);
        hidden = drives.Size() != 0 && IsHidden(**drives.Begin());
    }
    return ChoiceCapability(kVisible, {{kVisibleTrue, true, !hidden}, {kVisibleFalse, false, hidden}});
}

Core::OperationReturn WriteSetVolumeVisibility::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasChoiceArgument(*this, kVisible, {kVisibleTrue, kVisibleFalse}, result))
        return result;
    const std::string value = GetArgument(kVisible);
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(controller.get());
    EditLogicalDriveConfig(logicalDrive, result, [&](Schema::LogicalDriveConfigBuffer& record) {
        // The data-drive map goes back to the place the controller's limits
        // choose, with its other places cleared.
        if (transport != nullptr)
            DriveMaps::DriveAssignmentMap(*transport, record).StoreInto(record);
        const std::uint64_t flags =
            Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bBIOSDisableFlag", record.ByteSpan()).value_or(0);
        Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bBIOSDisableFlag", record.ByteSpan(),
                               value == kVisibleTrue ? flags & ~kHiddenBit : flags | kHiddenBit);
        if (transport != nullptr)
            Schema::PrepareLogicalDriveConfig(controller, *transport, record);
    });
    if (!skipRescan_)
        Schema::RescanControllerBus(controller);
    return result;
}

Core::OperationReturn WriteSetVolumeVisibility::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kVisible)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kVisible, result);
        return result;
    }
    const Core::DevicePtr self = array.GetSharedThis();
    skipRescan_ = true;
    for (const Core::DevicePtr& device : FindLogicalDrives(self)) {
        auto* logicalDrive = dynamic_cast<Schema::LogicalDrive*>(device.get());
        if (logicalDrive == nullptr)
            continue;
        const Core::OperationReturn own = visit(*logicalDrive);
        if (result.IsSuccess() && !own.IsSuccess())
            result = own;
    }
    skipRescan_ = false;
    Schema::RescanControllerBus(Core::FindOwningController(self));
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetVolumeVisibility::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new VolumeVisibilityFilter);
}

Core::FilterReturn
WriteSetVolumeVisibility::VolumeVisibilityFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = VolumeSwitchAvailability(device);
    if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"))
        CheckArrayVolumes(device, answer);
    return answer;
}

} // namespace Operations
