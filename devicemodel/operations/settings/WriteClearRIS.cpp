#include "devicemodel/operations/settings/WriteClearRIS.h"

#include "common/TextConversion.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <cstdint>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kClear = "CLEAR_CONTROLLER_CONFIG";
constexpr std::uint64_t kClearControllerConfiguration = 1;
constexpr std::uint64_t kClearDriveRis = 2;

void SendClear(Core::Device& target, std::uint64_t kind, std::uint16_t drive, Core::OperationReturn& result)
{
    SysMod::SetControllerCommand<SysMod::ClearControllerConfigTrait> clear(
        SysMod::ClearControllerConfigTrait::Structure{}, 0);
    const auto bytes = clear.Data().ByteSpan();
    Structures::WriteField(kClear, "dwActionBits", bytes, kind);
    Structures::WriteField(kClear, "dwDriveSpecifier", bytes, drive);
    SysMod::ExecuteBmicAndReportFailure(clear, target, result);
}

// The controller (a drive's owning one) is OK and supports the clear
// command; `unsupportedComment` says what it lacks otherwise.
Core::FilterReturn FilterClearCommandController(const Core::DevicePtr& device, const char* unsupportedComment)
{
    const bool drive = device && device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    const Core::DevicePtr controller = drive ? Core::FindOwningController(device) : device;
    FilterControllerStatus status;
    Core::FilterReturn answer = status.Apply(controller);
    if (answer.IsAvailable() &&
        !(controller && controller->HasAttributeWithValue("ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED",
                                                          "ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE"))) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
        answer.SetUnavailableComment(unsupportedComment);
        answer.SetFixAdvice("Upgrade the controller or its FW");
    }
    return answer;
}

bool HasRis(const Core::Device& drive)
{
    return drive.HasAttributeWithValue("ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE");
}

Core::OperationReturn ClearDriveRis(Schema::PhysicalDrive& drive, Core::Filter& filter)
{
    const Core::FilterReturn answer = filter.Apply(drive.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SendClear(drive, kClearDriveRis, drive.GetDriveNumber(), result);
    return result;
}

} // namespace

Core::OperationReturn WriteClearRIS::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DeviceList drives = FindDevicesBelow(
        controller.GetSharedThis(), Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    for (const Core::DevicePtr& drive : drives) {
        if (!result.IsSuccess())
            break;
        if (HasRis(*drive))
            SendClear(controller, kClearDriveRis,
                      Common::StringToUInt16(drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER")), result);
    }
    return result;
}

Core::OperationReturn WriteClearRIS::visit(Schema::PhysicalDrive& drive)
{
    return ClearDriveRis(drive, *pFilterImpl());
}

Common::shared_ptr<Core::Filter> WriteClearRIS::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteClearRISFilter);
}

Core::OperationReturn WriteClearControllerConfigBMIC::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SendClear(controller, kClearControllerConfiguration, 0, result);
    return result;
}

// The drive's RIS only, as the RIS clear sends it.
Core::OperationReturn WriteClearControllerConfigBMIC::visit(Schema::PhysicalDrive& drive)
{
    return ClearDriveRis(drive, *pFilterImpl());
}

Common::shared_ptr<Core::Filter> WriteClearControllerConfigBMIC::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteClearControllerConfigBMICFilter);
}

Core::FilterReturn WriteClearRISFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterClearCommandController(
        device, "The controller reports it does not support clearing RIS - "
                "pIDControllerBuffer->dwExtraControllerFlags & BIT3)");
    if (!answer.IsAvailable() || !device)
        return answer;
    if (device->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")) {
        if (!HasRis(*device))
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS",
                                      "The physical drive does not have a RIS masked from the HBA - "
                                      "pPhysicalDriveStatus->bMiscDriveFlags & BIT7 ");
        return answer;
    }
    const Core::DeviceList drives =
        FindDevicesBelow(device, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    for (const Core::DevicePtr& drive : drives)
        if (HasRis(*drive))
            return answer;
    return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_NO_RIS",
                              "The array does not have any physical drives with RIS masked from the HBA - "
                              "pPhysicalDriveStatus->bMiscDriveFlags & BIT7 ");
}

Core::FilterReturn WriteClearControllerConfigBMICFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return FilterClearCommandController(device, "The controller reports it does not support clearing the config - "
                                                "pIDControllerBuffer->dwExtraControllerFlags & BIT3)");
}

} // namespace Operations
