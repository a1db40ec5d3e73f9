#include "devicemodel/operations/maintenance/WriteReenableLogicalDrive.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/maintenance/FilterDeleteableLogicalDrive.h"
#include "devicemodel/operations/settings/FilterIsNotBackupLogicalDevice.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

bool IsWaitingForKey(const Core::Device& logicalDrive, const Core::DevicePtr& controller)
{
    return logicalDrive.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON") &&
           controller && controller->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENABLED") &&
           logicalDrive.IsAttributeTrue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT") &&
           logicalDrive.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
}

} // namespace

Core::FilterReturn WriteReenableLogicalDriveFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterIsNotBackupLogicalDevice().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    const Core::DevicePtr array = ArrayOfVolume(device);
    const std::string arrayStatus =
        array && array->HasAttribute("ATTR_NAME_STATUS") ? array->GetValueFor("ATTR_NAME_STATUS") : std::string();
    if (arrayStatus == "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE");
    if (arrayStatus != "ATTR_VALUE_STATUS_OK" && arrayStatus != "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK");
    if (!device->IsAttributeTrue("ATTR_NAME_EXPAND_FAILURE") && !device->IsAttributeTrue("ATTR_NAME_MEDIA_EXCHANGE_READY"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_DISABLED");
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (IsWaitingForKey(*device, controller)) {
        answer = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
        if (answer.IsAvailable())
            answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    }
    return answer;
}

Core::OperationReturn WriteReenableLogicalDrive::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::uint16_t number = Schema::GetLogicalDriveNumber(logicalDrive);
    // An expand failure takes the bypass even when exchanged media wait too.
    if (logicalDrive.HasAttribute("ATTR_NAME_EXPAND_FAILURE")) {
        SysMod::NoTransferLogicalDriveCommand<SysMod::BypassVolumeStateTrait> bypass(number);
        SysMod::ExecuteBmicAndReportFailure(bypass, logicalDrive, result);
    } else if (logicalDrive.HasAttribute("ATTR_NAME_MEDIA_EXCHANGE_READY")) {
        SysMod::NoTransferLogicalDriveCommand<SysMod::AcceptMediaExchangeTrait> accept(number);
        SysMod::ExecuteBmicAndReportFailure(accept, logicalDrive, result);
    }
    if (!result.IsSuccess())
        return result;
    const Core::DevicePtr controller = Core::FindOwningController(logicalDrive.GetSharedThis());
    if (!IsWaitingForKey(logicalDrive, controller))
        return result;
    Encryption encryption(controller);
    if (!encryption.IsSessionActive())
        return EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    encryption.EncodeLogicalDriveDiscardData(number, result);
    if (Schema::IsBusRescanEnabled())
        if (auto* scsi = dynamic_cast<SysMod::SCSIDevice*>(controller.get()))
            scsi->RescanBus();
    return result;
}

Common::shared_ptr<Core::Filter> WriteReenableLogicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteReenableLogicalDriveFilter);
}

} // namespace Operations
