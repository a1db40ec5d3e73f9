/*
 * Turns the fields of a drive's status answer into attributes on the drive. Authentication, wear
 * and encryption each start by testing an attribute of the controller and leave the drive
 * untouched when it is not true, while the write-buffer modes depend on the drive's flags alone.
 * The wear gauge passes its decoded figures through EstimateWearOut to PublishWearEstimate, which
 * publishes or removes the estimate as a group. Where an attribute stands for a state that can
 * end, it is removed before or instead of being set, so repeated reads do not pile up old states.
 */
#include "common/TextConversion.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/PhysicalDriveWearSteps.h"

#include <algorithm>
#include <string>

namespace Operations {

namespace {

// The top bit of wPercentEnduranceUsed is a flag of its own and must be masked off before the rest
// is read as a number.
constexpr std::uint16_t kLogFullBit = 0x8000;

// Codes 0 and 1 keep failure values of their own; any code other than these and 128 becomes the
// general failure.
std::string DriveAuthenticationValue(std::uint64_t code)
{
    switch (code) {
    case 0:
        return "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0";
    case 1:
        return "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1";
    case 128:
        return "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK";
    default:
        return "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL";
    }
}

// PublishAuthentication handles a carrier code of 0 itself, so from there the default covers codes
// of 3 and above.
std::string CarrierAuthenticationValue(std::uint64_t code)
{
    switch (code) {
    case 1:
        return "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK";
    case 2:
        return "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION";
    default:
        return "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL";
    }
}

// An empty controller pointer counts as lacking the support, which makes the calling step do
// nothing.
bool ControllerTrue(const Core::DevicePtr& controller, const char* name)
{
    return controller && controller->IsAttributeTrue(name);
}

struct EncryptionStateRow {
    unsigned bit;
    const char* name;
};

// Only these five of the eight removed states come from the drive's flags.
constexpr EncryptionStateRow kEncryptionStates[] = {
    {2, "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY"},
    {4, "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING"},
    {5, "ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK"},
    {6, "ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND"},
    {7, "ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TRQV_CONNECTION_ISSUE"},
};

// This list must contain every name in kEncryptionStates, since removal here is what clears a
// state whose bit is no longer set.
constexpr const char* kRemovedEncryptionStates[] = {
    "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY",
    "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY",
    "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY",
    "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_NVRAM_KEY",
    "ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING",
    "ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK",
    "ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND",
    "ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TRQV_CONNECTION_ISSUE",
};

struct WriteBufferModeRow {
    unsigned bit;
    const char* name;
};

constexpr WriteBufferModeRow kWriteBufferModes[] = {
    {2, "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D"},
    {3, "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E"},
    {4, "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7"},
    {5, "ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5"},
};

constexpr const char* kEstimateAttributes[] = {
    "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT",
    "ATTR_NAME_EXINFO_HAS_56DAY_WARNING",
    "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING",
};

} // namespace

std::optional<WearEstimate> EstimateWearOut(double used, std::uint64_t hours, bool wearOutTrip)
{
    // The negated comparison also rejects a NaN. Zero wear or zero hours must stop here because
    // both end up in a divisor below.
    if (wearOutTrip || !(used > 0.0) || hours == 0)
        return std::nullopt;
    // The raw 15 bits can express up to 327.67 percent; without the cap the remaining days would
    // turn negative, which the unsigned conversion cannot hold.
    used = std::min(used, 100.0);
    // Wear is taken as linear: 20 percent used after 2400 hours is 0.2 percent a day, so the
    // remaining 80 percent lasts 400 days.
    const double days = (100.0 - used) / ((used / static_cast<double>(hours)) * 24.0);
    WearEstimate estimate;
    estimate.remainingDays = static_cast<std::uint32_t>(days);
    // The unrounded days are compared, so 56.5 days is stored as 56 but does not raise the
    // warning.
    estimate.within56Days = days <= 56.0;
    // Below 95 there is no warning, from 95 up to but not including 98 the 5 percent one, and from
    // 98 the 2 percent one.
    if (used < 95.0)
        estimate.utilizationWarning = "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE";
    else if (used >= 98.0)
        estimate.utilizationWarning = "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT";
    else
        estimate.utilizationWarning = "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT";
    return estimate;
}

void PublishWearEstimate(Core::AttributeSubscriber& drive, const std::optional<WearEstimate>& estimate)
{
    if (!estimate) {
        for (const char* name : kEstimateAttributes)
            drive.RemoveAttribute(name);
        return;
    }
    SetUnlessEmpty(drive, "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", std::to_string(estimate->remainingDays));
    PublishFlag(drive, "ATTR_NAME_EXINFO_HAS_56DAY_WARNING", estimate->within56Days);
    SetUnlessEmpty(drive, "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", std::string(estimate->utilizationWarning));
}

void RemoveWearFigures(Core::AttributeSubscriber& drive)
{
    for (const char* name : {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                             "ATTR_NAME_EXINFO_SSD_UTILIZATION", "ATTR_NAME_EXINFO_LOG_FULL"})
        drive.RemoveAttribute(name);
    PublishWearEstimate(drive, std::nullopt);
}

void PublishAuthentication(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                           const PhysicalDriveStatusFields& status)
{
    if (!ControllerTrue(controller, "ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT"))
        return;
    // A carrier code of 0 marks both authentications as not applicable, and the drive's own code
    // is then not looked at. The two carrier versions further down are published in either case.
    const std::uint64_t carrier = status.Number("bOrrinCarrierAuthentication");
    if (carrier != 0) {
        SetUnlessEmpty(drive, "ATTR_NAME_DRIVE_AUTHENTICATION_STATUS",
                       DriveAuthenticationValue(status.Number("bDriveAuthentication")));
        SetUnlessEmpty(drive, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", CarrierAuthenticationValue(carrier));
    } else {
        SetUnlessEmpty(drive, "ATTR_NAME_CARRIER_AUTHENTICATION_STATUS",
                       "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK");
        SetUnlessEmpty(drive, "ATTR_NAME_DRIVE_AUTHENTICATION_STATUS",
                       "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK");
    }
    SetUnlessEmpty(drive, "ATTR_NAME_CARRIER_APPLICATION_VERSION",
                   std::to_string(status.Number("bOrrinCarrierApplicationVersion")));
    SetUnlessEmpty(drive, "ATTR_NAME_CARRIER_BOOTLOADER_VERSION",
                   std::to_string(status.Number("bOrrinCarrierBootloaderVersion")));
}

void PublishWearGauge(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                      const PhysicalDriveStatusFields& status)
{
    if (!ControllerTrue(controller, "ATTR_NAME_GASGAUGE_SUPPORTED"))
        return;
    const std::string interface = drive.GetValueFor("ATTR_NAME_INTERFACE");
    if (interface != "ATTR_VALUE_INTERFACE_SATA_SSD" && interface != "ATTR_VALUE_INTERFACE_SAS_SSD")
        return;
    const bool supported = status.Bit("wExtraDeviceFlags", 10);
    PublishFlag(drive, "ATTR_NAME_EXINFO_SUPPORTED", supported);
    // ATTR_NAME_EXINFO_SUPPORTED stays behind as false, while figures from an earlier read are
    // taken away.
    if (!supported) {
        RemoveWearFigures(drive);
        return;
    }
    const std::uint64_t hours = status.Number("wPowerOnHours");
    SetUnlessEmpty(drive, "ATTR_NAME_EXINFO_POWER_ON_HOURS", std::to_string(hours));
    const bool trip = status.Bit("wExtraDeviceFlags", 9);
    PublishFlag(drive, "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", trip);
    // One field carries two values: 0x87D0 has the log-full bit set and 0x07D0, or 2000, below it,
    // which is 20.0 percent used.
    const auto endurance = static_cast<std::uint16_t>(status.Number("wPercentEnduranceUsed"));
    // The low 15 bits count hundredths of a percent.
    const double used = static_cast<double>(endurance & ~kLogFullBit) / 100.0;
    // The utilization is published uncapped; the limit of 100 applies only inside EstimateWearOut.
    SetUnlessEmpty(drive, "ATTR_NAME_EXINFO_SSD_UTILIZATION", Common::DoubleToString(used));
    PublishWearEstimate(drive, EstimateWearOut(used, hours, trip));
    PublishFlag(drive, "ATTR_NAME_EXINFO_LOG_FULL", (endurance & kLogFullBit) != 0);
}

void PublishEncryption(Schema::PhysicalDrive& drive, const Core::DevicePtr& controller,
                       const PhysicalDriveStatusFields& status)
{
    if (!ControllerTrue(controller, "ATTR_NAME_ENCRYPTION_ENABLED"))
        return;
    // All eight states go first, because the loop below only adds states and never clears one.
    for (const char* name : kRemovedEncryptionStates)
        drive.RemoveAttribute(name);
    const bool encrypted = status.Bit("dwMiscDriveFlags", 1);
    const std::uint64_t flags = status.Number("bEncryptionFlags");
    // Key states are published only for an encrypted drive. With flags of 0x24, bits 2 and 5 yield
    // the bad-key and the unable-to-decrypt states.
    if (flags != 0 && encrypted) {
        for (const EncryptionStateRow& row : kEncryptionStates)
            if (BitSet(flags, row.bit))
                PublishFlag(drive, row.name, true);
    }
    PublishFlag(drive, "ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE", encrypted);
    if (encrypted)
        SetUnlessEmpty(drive, "ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME", Common::Trim(status.Text("sEncryptionKeyName")));
    PublishFlag(drive, "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE", status.Bit("wDriveEncryptionFlags", 3));
    PublishFlag(drive, "ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP", status.Bit("wDriveEncryptionFlags", 4));
}

void PublishWriteBufferModes(Schema::PhysicalDrive& drive, const PhysicalDriveStatusFields& status)
{
    // The attribute is always built with its yes value; the drive's bit decides whether it is set
    // or removed, so an unsupported mode is absent rather than false.
    for (const WriteBufferModeRow& row : kWriteBufferModes)
        drive.SetOrRemove(YesNo(row.name, true), status.Bit("dwMiscDriveFlags", row.bit));
}

} // namespace Operations
