// Error messages of a physical drive: status with erase and unsupported-drive
// details, redundant paths, SSD wear, health warnings, authentication,
// recommended firmware, masking from a host bus adapter and encryption keys.
#include "app/reports/ErrorRules.h"

namespace VWDRPL_PRIVATE {

namespace {

// The first matching row ends this group, so rows with the same status go from special to general.
// The seven erase rows with a detail precede the plain one, and the five unsupported rows with a
// TVX_SUPPORT detail precede theirs. ERASE_IN_PROGRESS with ERASE_STATUS_ABORTED passes the FAILED
// row and three erase rows and stops at the fifth row. An erase detail that is missing or not
// listed falls to the plain erase row. A new detail row must go above the general row of its
// status, or it is never reached.
const ErrorRule driveStatusRows[] = {
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}, "The physical drive has failed.", ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The physical drive is offline and currently being erased.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The physical drive is currently queued for erase.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has completed. The "
     "drive may now be brought online through the re-enable erased drive command in QSN Volume Warden.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_COMPLETED"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has been aborted. The "
     "drive may now be brought online through the re-enable erased drive command in QSN Volume Warden.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ABORTED"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The physical drive is offline and the erase process has been failed. The "
     "drive may now be brought online through the re-enable erased drive command in QSN Volume Warden.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_FAILED"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The physical drive is offline. The requested sanitize operation has "
     "failed, and some of the original data may still be present on the drive. The drive may now be brought online "
     "through the re-enable erased drive command in QSN Volume Warden.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The physical drive is offline and the sanitize erase process has been "
     "failed.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The physical drive is offline from having an erase in progress.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
     "Physical drive status: SATA drives are not supported for configuration and should be disconnected from this "
     "controller.",
     ErrorSeverity::Critical,
     {"ATTR_NAME_TVX_SUPPORT", "ATTR_VALUE_TVX_SUPPORT_SATA_DRIVE_NOT_SUPPORTED"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
     "Physical drive status: Single-ported drives are not supported for configuration and should be disconnected from "
     "this controller.",
     ErrorSeverity::Critical,
     {"ATTR_NAME_TVX_SUPPORT", "ATTR_VALUE_TVX_SUPPORT_SINGLE_PORTED_DRIVE_NOT_SUPPORTED"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
     "Physical drive status: This drive is smaller in size than the drive it is replacing.  It is not supported for "
     "configuration and should be disconnected from this controller.",
     ErrorSeverity::Critical,
     {"ATTR_NAME_TVX_SUPPORT", "ATTR_VALUE_TVX_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
     "Physical drive status: This drive is unrecognizable. It is not supported for configuration and should be "
     "disconnected from this controller.",
     ErrorSeverity::Critical,
     {"ATTR_NAME_TVX_SUPPORT", "ATTR_VALUE_TVX_SUPPORT_UNRECOGNIZED_DRIVE"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
     "Physical drive status: This drive contains unsupported configuration data. It cannot be used for configuration "
     "and should be disconnected from this controller.",
     ErrorSeverity::Critical,
     {"ATTR_NAME_TVX_SUPPORT", "ATTR_VALUE_TVX_SUPPORT_UNSUPPORTED_CONFIGURATION_DATA_ON_DRIVE"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_SUPPORTED"},
     "Physical drive status: This drive is not supported for configuration and should be disconnected from this "
     "controller.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"},
     "Physical drive status: Predictive failure. This physical drive is predicted to fail soon.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_REBUILDING"},
     "Physical drive status: The data on the physical drive is being rebuilt.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SIZE_NOT_VALID"},
     "Physical drive status: This drive is not supported for configuration by this version of controller firmware.",
     ErrorSeverity::Warning},
};

// The physical drive's counterpart of the logical drive's path rule, with the same attribute and
// value but its own wording. It stands outside the status group, so a drive that is REBUILDING and
// has lost a path gets both messages.
const ErrorRule drivePathRows[] = {
    {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
     "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path.",
     ErrorSeverity::Warning},
};

// The message concerns the logical drive this physical drive belongs to, not the health of the
// drive itself. The flag is its own attribute, so the warning can appear for a drive whose status
// gives no message, and next to one whose status does.
const ErrorRule driveUnsupportedMemberRows[] = {
    {{"ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE"},
     "This physical drive is part of a logical drive that is not supported by the current configuration. Any "
     "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
     "will result in the loss of all existing data on the disabled logical drive(s).",
     ErrorSeverity::Warning},
};

// Ordered so that the first match carries the most information. The wearout trip comes first; then
// the 56-day warning combined with a percentage; then the 56-day warning alone; then a percentage
// alone. With the 56-day flag set and the 2PERCENT value, the third row matches and names both
// limits. If the plain 56-day row stood above the combined ones, the percentage would be lost.
// Without the 56-day flag, the same 2PERCENT value reaches the last row. The trip is a Warning and
// the rows below it are Info.
const ErrorRule driveWearRows[] = {
    {{"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
     "SSD has reached the maximum rated usage limit for writes (wearout) and should be replaced immediately.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
     "SSD has less than 5% of usage remaining before wearout. It has less than an estimated 56 days before it reaches "
     "the maximum usage limit and should be replaced as soon as possible.",
     ErrorSeverity::Info,
     {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"}},
    {{"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
     "SSD has less than 2% of usage remaining before wearout. It has less than an estimated 56 days before it reaches "
     "the maximum usage limit and should be replaced as soon as possible.",
     ErrorSeverity::Info,
     {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"}},
    {{"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE"},
     "SSD has less than an estimated 56 days before it reaches the maximum usage limit for writes (wearout) and should "
     "be replaced as soon as possible.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"},
     "SSD has less than 5% usage remaining before wearout.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"},
     "SSD has less than 2% usage remaining before wearout.",
     ErrorSeverity::Info},
};

// Kept apart from driveWearRows, whose group stops at its first match. In that table a full log
// would either hide a wear message or be hidden by one; here both can be shown, for example the 5
// percent note together with the full log.
const ErrorRule driveWearLogRows[] = {
    {{"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_TRUE"},
     "The OrrinSSD Wear Gauge log is full. Wear Gauge parameters are not available.",
     ErrorSeverity::Warning},
};

// The rows test five different attributes and their group does not stop at a match, so they add
// up. A drive with low spare space and read only media gets two messages. Their order therefore
// decides only the order of the messages, not which of them appear.
const ErrorRule driveHealthRows[] = {
    {{"ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD",
      "ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_TRUE"},
     "Available spare space below threshold.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD",
      "ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_TRUE"},
     "Temperature exceeded critical threshold.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", "ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_TRUE"},
     "Device reliability has been degraded due to significant media related errors or any internal error that degrades "
     "the device's reliabiity.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE"},
     "Media in read only mode.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED",
      "ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE"},
     "Volatile memory backup device failed.",
     ErrorSeverity::Warning},
};

// The three rows test one attribute for different values, so a drive gets one of these texts at
// most. The result numbers in the values count from 0 while the text counts from one: FAIL_RESULT0
// is the first test and FAIL_RESULT1 the second. Plain FAIL says only that at least one test
// failed. Other values of the attribute give no message.
const ErrorRule driveAuthenticationRows[] = {
    {{"ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL"},
     "Drive authentication failed. The device failed at least one test and cannot be authenticated as a genuine QSN "
     "device. I/O operations to the device will not be affected, but the Orrin Array controller will not control the "
     "LEDs to this device.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0"},
     "Drive authentication failed. The device failed the first test and cannot be authenticated as a genuine QSN "
     "device. I/O operations to the device will not be affected, but the Orrin Array controller will not control the "
     "LEDs to this device.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_DRIVE_AUTHENTICATION_STATUS", "ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1"},
     "Drive authentication failed. The device failed the second test and cannot be authenticated as a genuine QSN "
     "device. I/O operations to the device will not be affected but the Orrin Array controller will not control the "
     "LEDs to this device.",
     ErrorSeverity::Warning},
};

// The carrier is judged by its own attribute, in its own group, so a drive can fail both
// authentications and get both messages. The two rows differ in certainty: after a communication
// error the carrier may not be authentic, after FAIL the text states that it is not.
const ErrorRule driveCarrierAuthenticationRows[] = {
    {{"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION"},
     "Authentication on this drive carrier failed due to a communication error. This may not be an authentic QSN "
     "carrier. I/O operations to the device will not be affected, but the Orrin Array controller will not control the "
     "LEDs to this device.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_CARRIER_AUTHENTICATION_STATUS", "ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL"},
     "Device carrier authentication failed. This is not an authentic QSN carrier. I/O operations to the device will "
     "not be affected, but the Orrin Array controller will not control the LEDs to this device.",
     ErrorSeverity::Warning},
};

// The text ends in a colon and a space because it is only the start of the message; the
// FirmwareUpdate form marks it as one that is completed with details of the drive. The empty
// second condition and ErrorGuard::None are there because the initialisers are positional and the
// form comes last. A shortened row would fall back to the default form.
const ErrorRule driveFirmwareRows[] = {
    {{"ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE", "ATTR_VALUE_DRIVE_REQUIRES_FW_UPDATE_TRUE"},
     "Firmware update recommended. Drive model: ",
     ErrorSeverity::Warning,
     {},
     ErrorGuard::None,
     ErrorMessageForm::FirmwareUpdate},
};

// The quotation marks around the command name are part of the message. They are stored as plain
// characters here, as in the other texts, since the HTML report escapes stored text when it writes
// it. An entity such as an escaped quote typed into this table would be escaped a second time and
// show up literally.
const ErrorRule driveMaskedRows[] = {
    {{"ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE"},
     "The drive contains Orrin Array or Orrin HBA configuration data and has been disabled in order to protect the "
     "configuration data. Please run the \"Clear configuration data\" command on the drive to re-enable it.",
     ErrorSeverity::Warning},
};

// Four separate flags for four different causes: a key with the wrong value, a key that could not
// be decrypted, a key the remote manager does not have, and a key that could not be fetched
// because of the connection. The group does not stop at a match, so a drive with several flags set
// gets a message for each. Unlike the key wait and volatile key rows of the logical drive, which
// are Warnings, these are Critical.
const ErrorRule driveEncryptionKeyRows[] = {
    {{"ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY", "ATTR_VALUE_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY_TRUE"},
     "The Drive Key received from Kavlo or found in CSP NVRAM was the wrong value and did not decrypt the "
     "encryption-related parameters stored in the controller for this drive.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK", "ATTR_VALUE_ENCRYPTION_UNABLE_TO_DECRYPT_KEK_TRUE"},
     "The Drive Key received from Kavlo could not be decrypted using the Drive Key that corresponds to this drive.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND", "ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE"},
     "The Drive Key was not found on the remote key manager for this drive.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TRQV_CONNECTION_ISSUE",
      "ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TRQV_CONNECTION_ISSUE_TRUE"},
     "The Drive Key was not retrieved from the remote key manager due to connection issues for for this drive.",
     ErrorSeverity::Critical},
};

// The flag after the label makes a group stop at its first match. It is needed where several rows
// can fit the same drive but only the most specific should speak, as in the status and SSD wear
// groups. Suppression ends at the group's border: a drive with a wearout trip, a full wear gauge
// log and a failed authentication gets three messages, one from each group. Moving a row to
// another group therefore changes which messages can appear together, even if its condition stays
// the same.
const ErrorRuleGroup physicalDriveGroups[] = {
    // An erasing or unsupported drive always gets a message: the detail rows
    // come first, the row without a detail last.
    {"status", true, driveStatusRows},
    {"redundant path", false, drivePathRows},
    {"unsupported configuration member", false, driveUnsupportedMemberRows},
    // A wearout trip hides the lesser wear notes.
    {"SSD wear", true, driveWearRows},
    {"wear gauge log", false, driveWearLogRows},
    {"health warnings", false, driveHealthRows},
    {"drive authentication", true, driveAuthenticationRows},
    {"carrier authentication", true, driveCarrierAuthenticationRows},
    {"firmware update", false, driveFirmwareRows},
    {"masked from HBA", false, driveMaskedRows},
    {"encryption keys", false, driveEncryptionKeyRows},
};

} // namespace

// The counterpart of LogicalDriveErrorRules with the same return type, so both tables can be
// evaluated by the same code. It takes no drive and makes no choice; conditions, guards and
// message forms travel in the rows as data.
ErrorRuleGroups PhysicalDriveErrorRules()
{
    // Refers to a const array that lives as long as the program. The array has internal linkage,
    // so this function is the way to it from other source files.
    return physicalDriveGroups;
}

} // namespace VWDRPL_PRIVATE
