#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <cstdint>
#include <string>

#include "common/RefusalNote.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/structures/RefusalSense.h"
#include "devicemodel/sysmod/BmicCommand.h"
#include "devicemodel/sysmod/ScsiCommand.h"
#include "devicemodel/sysmod/StatusTables.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

namespace {

void Publish(Core::OperationReturn& result, const char* name, const std::string& value) {
    result.SetAttribute(Core::NamedAttribute(name, Core::AttributeValue(value)));
}

// Writes the raw status and the translated status text into the result;
// true when that text is success.
bool ReportStatus(const SCSIStatus& status, Core::OperationReturn& result) {
    if (status.GetLowLevelStatus() != 0 || !status.HasDeviceStatus()) {
        Publish(result, "ATTR_NAME_LOW_LEVEL_STATUS", std::to_string(status.GetLowLevelStatus()));
    } else {
        Publish(result, "ATTR_NAME_SCSI_COMMAND_STATUS", std::to_string(status.GetCommandStatus()));
        Publish(result, "ATTR_NAME_SCSI_STATUS", std::to_string(status.GetScsiStatus()));
        Publish(result, "ATTR_NAME_SCSI_SENSE_KEY", std::to_string(status.GetSenseKey()));
        Publish(result, "ATTR_NAME_SCSI_ASC", std::to_string(status.GetASC()));
        Publish(result, "ATTR_NAME_SCSI_ASCQ", std::to_string(status.GetASCQ()));
        // A refusal whose sense names its reason: the operation that fails
        // on it says so (Core::Device::PerformOperation).
        if (const char* reason = Structures::RefusalReasonForSense(
                static_cast<std::uint8_t>(status.GetSenseKey()), static_cast<std::uint8_t>(status.GetASC()),
                static_cast<std::uint8_t>(status.GetASCQ())))
            Common::NoteRefusal(reason);
    }
    const std::string text =
        status.HasStatusValue() ? status.GetStatusValue() : std::string(kStatusFailureText);
    Publish(result, "ATTR_NAME_STATUS", text);
    return text == kStatusSuccessText;
}

} // namespace

bool ExecuteBmicAndReportFailure(BmicCommand& command, BMICDevice* transport,
                                 Core::OperationReturn& result) {
    if (!result.IsSuccess())
        return true;
    if (command.SendWithRetry(transport))
        return true;
    return ReportStatus(command, result);
}

bool ExecuteBmicAndReportFailure(BmicCommand& command, Core::Device& device,
                                 Core::OperationReturn& result) {
    return ExecuteBmicAndReportFailure(command, dynamic_cast<BMICDevice*>(&device), result);
}

bool ExecuteBmicAndReportFailure(BmicCommand& command, const Common::shared_ptr<Core::Device>& device,
                                 Core::OperationReturn& result) {
    return ExecuteBmicAndReportFailure(
        command, device ? dynamic_cast<BMICDevice*>(device.get()) : nullptr, result);
}

bool ExecuteScsiAndReportFailure(ScsiCommand& command, SCSIDevice* transport,
                                 Core::OperationReturn& result) {
    if (!result.IsSuccess())
        return true;
    if (command.Send(transport))
        return true;
    return ReportStatus(command, result);
}

bool ExecuteScsiAndReportFailure(ScsiCommand& command, Core::Device& device,
                                 Core::OperationReturn& result) {
    return ExecuteScsiAndReportFailure(command, dynamic_cast<SCSIDevice*>(&device), result);
}

bool ExecuteScsiAndReportFailure(ScsiCommand& command, const Common::shared_ptr<Core::Device>& device,
                                 Core::OperationReturn& result) {
    return ExecuteScsiAndReportFailure(
        command, device ? dynamic_cast<SCSIDevice*>(device.get()) : nullptr, result);
}

} // namespace Interface::SysMod
