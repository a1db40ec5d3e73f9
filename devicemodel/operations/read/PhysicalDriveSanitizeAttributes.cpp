// Sanitize support and erase state of a drive behind an array controller.
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveAttributeSteps.h"
#include "devicemodel/operations/settings/Sanitize.h"

#include <string>

namespace Operations {

namespace {

// Stands for a crypto scramble time the drive does not give; PublishSanitizeCapabilities then
// leaves the attribute out instead of showing 65535.
constexpr std::uint16_t kTimeNotReported = 0xFFFF;

// Shared by the drive-level and the controller-level erase, so both fill the same attributes. The
// caller publishes the overall status itself.
void PublishEraseAttributes(Schema::PhysicalDrive& drive, const std::string& eraseStatus, const std::string& pattern,
                            std::uint16_t percent)
{
    SetUnlessEmpty(drive, "ATTR_NAME_ERASE_STATUS", eraseStatus);
    SetUnlessEmpty(drive, "ATTR_NAME_ERASE_PATTERN", pattern);
    SetUnlessEmpty(drive, "ATTR_NAME_ERASE_PERCENT_COMPLETE", percent);
}

} // namespace

void PublishSanitizeCapabilities(Schema::PhysicalDrive& drive, const Sanitize& sanitize,
                                 const PhysicalDriveStatusFields& status)
{
    // Without sanitize support only the false flag is written; the method flags and times below
    // are not touched.
    if (!sanitize.IsSanitizeSupported()) {
        PublishFlag(drive, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", false);
        return;
    }
    // The whole 40-byte model field, blanks and NULs included.
    const auto model = status.Bytes("sDriveModel");
    PublishFlag(drive, "ATTR_NAME_SANITIZE_WHITELISTED_DRIVE",
                sanitize.IsWhitelistedDrive(std::string(model.begin(), model.end())));
    PublishFlag(drive, "ATTR_NAME_SANITIZE_ERASE_SUPPORTED", true);
    PublishFlag(drive, "ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED", sanitize.IsCryptoScrambleSupported());
    PublishFlag(drive, "ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED", sanitize.IsBlockEraseSupported());
    PublishFlag(drive, "ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED", sanitize.IsOverwriteSupported());
    PublishFlag(drive, "ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED", sanitize.IsUnrestrictedSupported());
    // Zero means there is no estimate to show, so the attribute is not set.
    if (sanitize.GetEstimatedTime() != 0)
        SetValue(drive, "ATTR_NAME_SANITIZE_ESTIMATED_TIME", sanitize.GetEstimatedTime());
    const std::uint16_t cryptoTime = sanitize.GetCryptoScrambleEstimatedTime();
    if (cryptoTime != 0 && cryptoTime != kTimeNotReported)
        SetValue(drive, "ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME", cryptoTime);
}

// Each check that fails returns false before anything is published, so the caller can go on to the
// other status rules. On true the status is already on the drive and PublishStatus must not
// replace it with an OK.
bool PublishDriveLevelErase(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller, Sanitize& sanitize)
{
    if (controller && controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_LUSTREL_SUPPORTED",
                                                        "ATTR_VALUE_CONTROLLER_LUSTREL_SUPPORTED_TRUE"))
        return false;
    // The interface is read from the drive, so an earlier step must have published it; a drive
    // without one of these four values is not queried.
    const std::string interface = drive.GetValueFor("ATTR_NAME_INTERFACE");
    if (interface != "ATTR_VALUE_INTERFACE_SAS_SSD" && interface != "ATTR_VALUE_INTERFACE_SATA_SSD" &&
        interface != "ATTR_VALUE_INTERFACE_SAS" && interface != "ATTR_VALUE_INTERFACE_SATA")
        return false;
    // Tested before GetEraseStatus, so a drive whose status query is disabled is left alone.
    if (!sanitize.IsDriveStatusQueryEnabled())
        return false;

    std::string status;
    std::string eraseStatus;
    std::string pattern;
    std::uint16_t percent = 0;
    sanitize.GetEraseStatus(status, eraseStatus, pattern, percent);
    // The erase texts and percentage are used only for an erase in progress; for any other status
    // they are dropped and the drive keeps its attributes.
    if (status != "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS")
        return false;
    SetValue(drive, "ATTR_NAME_SANITIZE_ERASE_RUNNING", "ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE");
    SetValue(drive, "ATTR_NAME_STATUS", status);
    PublishEraseAttributes(drive, eraseStatus, pattern, percent);
    return true;
}

// PublishStatus calls this when the erase flag is set but the drive-level check found no running
// erase, so it never overwrites what that check published.
void PublishControllerErase(Schema::PhysicalDrive& drive)
{
    std::string status;
    std::string eraseStatus;
    std::string pattern;
    std::uint16_t percent = 0;
    // Built from the drive here, separate from the Sanitize object that PublishDriveLevelErase
    // receives from its caller.
    Sanitize controllerSanitize(drive);
    // Without an answer (or an erase word for the drive) there is nothing to
    // show: an erase in progress at 0 % would be made up.
    if (!controllerSanitize.GetEraseStatusFromController(status, eraseStatus, pattern, percent))
        return;
    SetValue(drive, "ATTR_NAME_STATUS", status);
    PublishEraseAttributes(drive, eraseStatus, pattern, percent);
}

} // namespace Operations
