#include "devicemodel/operations/read/ReadPhysicalDriveInfo.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveAttributeSteps.h"
#include "devicemodel/operations/read/PhysicalDriveWearSteps.h"
#include "devicemodel/operations/settings/Sanitize.h"
#include "devicemodel/schema/IdentifyPhysicalDrive.h"
#include "devicemodel/schema/PhysicalDriveValueTexts.h"
#include "devicemodel/structures/OwningController.h"

namespace Operations {

namespace {

// Values that a read publishes only while they hold; each run starts without them.
constexpr const char* kAttributesOfOneRun[] = {
    "ATTR_NAME_ERASE_STATUS",
    "ATTR_NAME_ERASE_PATTERN",
    "ATTR_NAME_ERASE_PERCENT_COMPLETE",
    "ATTR_NAME_SANITIZE_ESTIMATED_TIME",
    "ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME",
    "ATTR_NAME_TVX_SUPPORT",
    "ATTR_NAME_CURRENT_TEMPERATURE",
    "ATTR_NAME_TEMPERATURE_THRESHOLD",
    "ATTR_NAME_MAXIMUM_TEMPERATURE",
    "ATTR_NAME_BOOT_TARGET",
};

} // namespace

Core::OperationReturn ReadPhysicalDriveInfo::visit(Schema::PhysicalDrive& drive)
{
    for (const char* name : kAttributesOfOneRun)
        drive.RemoveAttribute(name);

    const Core::DevicePtr self = drive.GetSharedThis();
    const Core::DevicePtr owningController = GetOwningControllerOrHba(self);
    const Core::DevicePtr controller = Core::FindOwningController(self);

    Schema::PhysicalDriveStatusBuffer buffer = Schema::PhysicalDriveStatusBuffer::Make();
    const bool identified =
        Schema::IdentifyPhysicalDrive(controller, &drive, drive.GetDriveNumber(), buffer).IsSuccess();
    const PhysicalDriveStatusFields status(buffer);

    // Without an answer every field reads 0: parallel interface, box 0 and bay
    // 0 would replace what the last good read found. Only the status changes.
    if (!identified) {
        PublishFailedStatus(drive, status);
        PublishBootTarget(drive, controller);
        return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    }

    SetUnlessEmpty(drive, "ATTR_NAME_INTERFACE", Schema::GetDriveInterfaceValue(buffer));
    SetUnlessEmpty(drive, "ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT", Schema::GetSMRSupportValue(buffer));
    PublishAuthentication(drive, controller, status);
    PublishWearGauge(drive, controller, status);
    PublishEncryption(drive, controller, status);
    PublishWriteBufferModes(drive, status);
    PublishExposureAndConnectors(drive, controller, status);
    Sanitize sanitize(drive);
    PublishSanitizeCapabilities(drive, sanitize, status);
    PublishPortBoxBay(drive, owningController, status);
    PublishMultiDomainPaths(drive, owningController, status);
    PublishMNPStatistics(drive, status);
    PublishStatusAndIdentity(drive, owningController, controller, status, sanitize);
    PublishBootTarget(drive, controller);
    return Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
}

} // namespace Operations
