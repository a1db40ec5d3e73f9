// Error messages of a logical drive: parity initialisation, its status, and
// the independent warnings on stripe size, paths, hidden and orphaned drives,
// alignment and encryption keys.
#include "app/reports/ErrorRules.h"

namespace VWDRPL_PRIVATE {

namespace {

// This group stops at its first matching row, so the offline states read from ATTR_NAME_STATUS win
// over the background states read from ATTR_NAME_PARITY_INITIALIZATION_STATUS. A drive with status
// RPI_QUEUED and parity status NOT_STARTED gets the offline Warning, and the Info row about queued
// background work is not reached. With the two pairs swapped, the user would read about
// performance while the operating system cannot reach the drive at all.
const ErrorRule logicalDriveParityRows[] = {
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"},
     "Logical drive status: Offline rapid parity initialization is currently in progress on this logical drive. The "
     "logical drive will not be available to the operating system until the initialization process completes. Most "
     "operations on the logical drive will not be available while the initialization process is in progress.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED"},
     "Logical drive status: Queued for offline parity initialization. The logical drive will not be available to the "
     "operating system until the initialization process completes. Most operations on the logical drive will not be "
     "available while the initialization is queued or in progress.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS"},
     "Logical drive status: Background parity initialization is currently in progress on this logical drive. When "
     "background parity initialization completes, the performance of the logical drive will improve.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_PARITY_INITIALIZATION_STATUS", "ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED"},
     "Logical drive status: Background parity initialization is currently queued on this logical drive. Background "
     "parity initialization will start when I/O is performed on the drive. When background parity initialization "
     "completes, the performance of the logical drive will improve.",
     ErrorSeverity::Info},
};

// A row gives the attribute and value to match, the message, the severity and, where present, a
// second pair that narrows the match. Order matters among rows that share the first pair: the
// three ERASE_IN_PROGRESS rows run from the named QUEUED_FOR_ERASE detail, through the detail with
// a null value, to the row with no detail. With the last one moved up, a queued erase would be
// reported as one in progress. A status without a row here, such as the two RPI values of the
// parity table, gets no message from this group.
const ErrorRule logicalDriveStatusRows[] = {
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT"},
     "Logical drive status: The logical drive is disabled from a SCSI ID conflict.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED"},
     "Logical drive status: A physical drive is improperly connected. To correct this problem, check the data and "
     "power connections to the physical drive.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"},
     "Logical drive status: The current array controller is performing capacity expansion, extension, or migration on "
     "this logical drive.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"},
     "Logical drive status: This logical drive has failed and cannot be used. All data on this logical drive has been "
     "lost.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"},
     "Logical drive status: This logical drive is unsupported on this controller. Host access to this volume is "
     "denied. Volume may still be deleted/reconfigured with data loss.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED"},
     "Logical drive status: A hardware device has overheated.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING"},
     "Logical drive status: A hardware device is overheating.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_INTERIM_RECOVERY"},
     "Logical drive status: The current array controller has a bad or missing drive. This logical drive is operating "
     "in interim recovery mode with reduced performance and a further physical drive failure may result in data loss "
     "depending on the fault tolerance.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_CONFIGURED"},
     "Logical drive status: The logical drive is not configured.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_YET_AVAILABLE"},
     "Logical drive status: The logical drive is not yet available.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EJECTED"},
     "Logical drive status: The logical drive is offline from being ejected.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Logical drive status: The logical drive is queued for erase.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE"}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Drive Offline due to Erase Operation: The logical drive is offline from having an erase in progress.",
     ErrorSeverity::Warning,
     {"ATTR_NAME_ERASE_STATUS", nullptr}},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
     "Logical drive status: The logical drive is offline from having an erase in progress.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION"},
     "Logical drive status: The logial drive is queued for expansion",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_READY_FOR_RECOVERY"},
     "Logical drive status: The logical drive is queued for rebuilding",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"},
     "Logical drive status: The array controller is rebuilding this logical drive",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED"},
     "Logical drive status: A physical drive has been incorrectly replaced. Return the original drive to its slot and "
     "replace the drive that failed.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF"},
     "Logical drive status: This logical drive is offline. Encryption is turned off for the encrypted volume.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE"},
     "Logical drive status: Plaintext logical drive rejected in encryption mode.",
     ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION"},
     "Logical drive status: Performing encryption migration from plaintext to encrypted text.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING"},
     "Logical drive status: Performing encryption rekey.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED"},
     "Logical drive status: Converting plaintext to encrypted text requested.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED"},
     "Logical drive status: Encryption rekey requested.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"},
     "Logical drive status: Offline because it is encrypted and has no key.",
     ErrorSeverity::Info},
};

// Tests the same attribute and value as logicalDriveGroup5Rows, and the two texts differ only in
// their opening words. The tables sit in separate groups, so one does not hide the other, and a
// change to the condition or to the advice has to be made in both.
const ErrorRule logicalDriveGroup3Rows[] = {
    {{"ATTR_NAME_STATE", "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP"},
     "Logical drive status: This logical drive has a high physical drive count as well as a high strip size value such "
     "that a controller lock up could occur. It is recommended that the stripe size be migrated to a lower value.",
     ErrorSeverity::Warning},
};

// Reads its own attribute and has its own group, so a lost path is reported next to the drive's
// status instead of competing with it. A drive in INTERIM_RECOVERY that also has PATH_FAILURE gets
// two Warnings.
const ErrorRule logicalDriveGroup4Rows[] = {
    {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
     "Redundant Path Failure: The logical drive is degraded due to the loss of a redundant path.",
     ErrorSeverity::Warning},
};

// The same warning as logicalDriveGroup3Rows without the status prefix; keep the condition and the
// wording of the two in step.
const ErrorRule logicalDriveGroup5Rows[] = {
    {{"ATTR_NAME_STATE", "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP"},
     "This logical drive has a high physical drive count as well as a high strip size value such that a controller "
     "lock up could occur. It is recommended that the stripe size be migrated to a lower value.",
     ErrorSeverity::Warning},
};

// The guard has to pass in addition to the attribute pair. The empty braces fill the place of the
// second condition, because the initialisers are positional and the guard comes after it.
const ErrorRule logicalDriveGroup6Rows[] = {
    {{"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"},
     "This logical drive is hidden and not accessible from the operating system.",
     ErrorSeverity::Info,
     {},
     ErrorGuard::NotCacheLogicalDrive},
};

// The condition is a value of the drive type, not of its status, so the warning does not depend on
// what the status group reports for the same drive.
const ErrorRule logicalDriveGroup7Rows[] = {
    {{"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"},
     "This logical drive is a backup drive whose primary drive cannot be matched. This may happen after settings are "
     "changed on the primary drive.",
     ErrorSeverity::Warning},
};

// The first condition is empty, so no attribute value selects this row and the Unaligned guard
// alone decides. Without the guard nothing would be left to restrict the warning to misaligned
// drives.
const ErrorRule logicalDriveGroup8Rows[] = {
    {{},
     "Logical drive status: This logical drive is not aligned to the array's optimal physical drive block size. "
     "Performance of this logical drive will be degraded until it is re-aligned using the QSN Volume Warden.",
     ErrorSeverity::Warning,
     {},
     ErrorGuard::Unaligned},
};

// This flag is separate from the encryption values of ATTR_NAME_STATUS. A drive that waits for its
// key can therefore get this Warning together with a message from the status table.
const ErrorRule logicalDriveGroup9Rows[] = {
    {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"},
     "The controller is waiting for an encryption key to unlock this encrypted logical drive.",
     ErrorSeverity::Warning},
};

// Independent of the key wait row: the two flags are different attributes in different groups, so
// a drive with both set gets both Warnings.
const ErrorRule logicalDriveGroup10Rows[] = {
    {{"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
      "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"},
     "This logical drive is using a volatile key.",
     ErrorSeverity::Warning},
};

// Each entry has a label, a flag, its rows and optionally a condition for the whole group. With
// the flag true the group gives at most one message, that of its first matching row; with false
// its rows do not hide one another. Groups do not hide each other either: a drive that is
// EXPANDING, hidden and waiting for a key can get three messages. The parity group also carries a
// condition on the parity attribute with a null value in place of a named one. The row tables must
// be declared above this array, which names them.
const ErrorRuleGroup logicalDriveGroups[] = {
    {"parity initialisation", true, logicalDriveParityRows, {"ATTR_NAME_PARITY_INITIALIZATION_STATUS", nullptr}},
    {"status", true, logicalDriveStatusRows},
    {"stripe size", false, logicalDriveGroup3Rows},
    {"redundant path", false, logicalDriveGroup4Rows},
    {"stripe size, unprefixed", false, logicalDriveGroup5Rows},
    {"hidden", false, logicalDriveGroup6Rows},
    {"orphan backup", false, logicalDriveGroup7Rows},
    {"alignment", false, logicalDriveGroup8Rows},
    {"key wait", false, logicalDriveGroup9Rows},
    {"volatile key", false, logicalDriveGroup10Rows},
};

} // namespace

// Hands out the whole table without looking at a drive; matching rows against a drive's attributes
// is left to the caller.
ErrorRuleGroups LogicalDriveErrorRules()
{
    // The array is const and at namespace scope, so whatever refers to it stays valid after the
    // return. Its length comes from the initialisers, and a new group needs no count changed.
    return logicalDriveGroups;
}

} // namespace VWDRPL_PRIVATE
