/*
 * Names the bits and codes that describe a volume's encryption, volatile keys and spare drives.
 * The functions return spans over constant tables with static storage, so no caller has to copy or
 * free them.
 */
#include "devicemodel/operations/read/LogicalDriveValueTables.h"

namespace Operations {

namespace {

// One bit per row, so several rows can hold at once: 0x0A is key wait (0x02) and rekey running
// (0x08). Bit 0x01 has no row.
constexpr FlagBit kEncryptionState[] = {
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT", 0x02},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT", 0x04},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING", 0x08},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING", 0x10},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING", 0x20},
};

constexpr FlagBit kVolatileKeys[] = {
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE", 0x01},
    {"ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP", 0x02},
};

// Codes, not bits, unlike the table above: 3 means a restore in progress here, while in
// kVolatileKeys it would set both flags.
constexpr Schema::CodeText kVolatileKeyStatus[] = {
    {0, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP"},
    {1, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS"},
    {2, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_AND_SET_IN_PROGRESS"},
    {3, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS"},
    {4, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS"},
};

constexpr FlagBit kSpareStatus[] = {
    {"ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED", 0x01},
    {"ATTR_NAME_VOLUME_SPARE_STATUS_REBUILDING", 0x02},
    {"ATTR_NAME_VOLUME_SPARE_STATUS_SPARE_REBUILT", 0x04},
    {"ATTR_NAME_VOLUME_SPARE_STATUS_ONLINE_SPARE_FAILED", 0x08},
    {"ATTR_NAME_VOLUME_SPARE_STATUS_ACTIVATED", 0x10},
    {"ATTR_NAME_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION", 0x20},
};

// These masks continue where kSpareStatus ends at 0x20. Together the two tables use each bit of a
// byte once, so a new row must not reuse a mask.
constexpr FlagBit kPredictiveSpareRebuild[] = {
    {"ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE", 0x40},
    {"ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE", 0x80},
};

} // namespace

std::span<const FlagBit> EncryptionStateFlags() { return kEncryptionState; }
std::span<const FlagBit> VolatileKeyFlags() { return kVolatileKeys; }
std::span<const Schema::CodeText> VolatileKeyStatusTexts() { return kVolatileKeyStatus; }
std::span<const FlagBit> VolumeSpareStatusFlags() { return kSpareStatus; }
std::span<const FlagBit> PredictiveSpareRebuildFlags() { return kPredictiveSpareRebuild; }

} // namespace Operations
