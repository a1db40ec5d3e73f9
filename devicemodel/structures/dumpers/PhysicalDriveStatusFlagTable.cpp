/*
 * A constant table maps single bits of the drive status flag members to the text, and where one is
 * given the status, that a dump shows for them, and one accessor hands it out as a read-only view.
 * Nothing here reads a device: the rows are data, and the code that walks them applies the rules
 * described on PhysicalDriveFlagBit. Row order matters, because entries are made in that order, so
 * a new bit belongs beside the others of its member. Bits without a row, such as bit 5 of
 * bEvenMoreDeviceFlags or bits 2 to 9 of wExtraDeviceFlags, leave no trace in the decoded entries
 * even when set.
 */
#include "devicemodel/structures/dumpers/PhysicalDriveStatusFlagTable.h"

#include <iterator>

// Named rather than unnamed: unity builds join this file with others.
namespace PhysicalDriveStatusFlagRows {

// Shared by the rows of five members, bDeviceFlags through wExtraDeviceFlags, so the attribute
// name alone does not tell which member an entry came from; the text has to. Bits are counted over
// the whole little-endian value: bit 10 of wExtraDeviceFlags is mask 0x0400, which is bit 2 of its
// second byte, and bit 14 is 0x4000, bit 6 of that same byte.
constexpr const char* kDevice = "ATTR_NAME_DEVICE_FLAG";
// Its rows cover all eight bits of bEncryptionFlags. None has a gate or a clear text, so a value
// of 0x00 yields no encryption entry.
constexpr const char* kEncryption = "ATTR_NAME_ENCRYPTION_FLAGS";
// Covers only bits 0 to 7 of dwMiscDriveFlags, although the member is wider. A gate could not test
// the higher bits either, since gateMask is a single byte: a gate on bit 8 or above needs a wider
// field in the row type first.
constexpr const char* kMisc = "ATTR_NAME_MISC_DRIVE_FLAGS";
// Used once for a set bit, the write cache in the saved mode page, and once for a clear one,
// predictive failure reporting being disabled. The latter is gated on bit 0 of the same byte:
// bMoreDeviceFlags 0x01 gives "supported" and "disabled" with this status, while 0x00 gives "not
// supported" and no second entry, because the gate is shut.
constexpr const char* kInfo = "ATTR_VALUE_STATUS_INFORMATIONAL";
// The two rows for recorded predictive failures carry this status behind the gate on bit 0 of
// bMoreDeviceFlags. With 0x03 bit 1 is reported as a warning; with 0x02 the gate is shut,
// setWhenShut is false and the bit is dropped without an entry.
constexpr const char* kWarning = "ATTR_VALUE_STATUS_WARNING";
// Only the overheat bit, bit 3 of bEvenMoreDeviceFlags, has this status. The "overheated at least
// once" bit of wExtraDeviceFlags has none.
constexpr const char* kCritical = "ATTR_VALUE_STATUS_CRITICAL";

// clang-format off
const PhysicalDriveFlagBit kFlagBits[] = {
    {"bDeviceFlags", 0, kDevice, "ATTR_VALUE_DEVICE_FLAG_DISK_DRIVE_PRESENT", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bDeviceFlags", 1, kDevice, "ATTR_VALUE_DEVICE_FLAG_NON_DISK_DEVICE_PRESENT", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bDeviceFlags", 2, kDevice, "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_TRANSFERS_ENABLED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bDeviceFlags", 3, kDevice, "ATTR_VALUE_DEVICE_FLAG_SYNCHRONOUS_TRANSFERS_ENABLED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bDeviceFlags", 4, kDevice, "ATTR_VALUE_DEVICE_FLAG_NARROW_TRANSFERS_ENABLED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bDeviceFlags", 5, kDevice, "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI", kWarning, nullptr, nullptr, nullptr, 0, false},
    {"bDeviceFlags", 6, kDevice, "ATTR_VALUE_DEVICE_FLAG_ULTRA_SCSI_TRANSFERS_ENABLED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bDeviceFlags", 7, kDevice, "ATTR_VALUE_DEVICE_FLAG_ULTRA2_SCSI_TRANSFERS_ENABLED", nullptr, nullptr, nullptr, nullptr, 0, false},

    {"bMoreDeviceFlags", 0, kDevice, "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED", nullptr, "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED", nullptr, nullptr, 0, false},
    {"bMoreDeviceFlags", 1, kDevice, "ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES", kWarning, nullptr, nullptr, "bMoreDeviceFlags", 0x01, false},
    {"bMoreDeviceFlags", 2, kDevice, "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_ENABLED", nullptr, "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED", kInfo, "bMoreDeviceFlags", 0x01, false},
    {"bMoreDeviceFlags", 3, kDevice, "ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES", kWarning, nullptr, nullptr, "bMoreDeviceFlags", 0x01, false},
    {"bMoreDeviceFlags", 4, kDevice, "ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR", nullptr, "ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR", nullptr, "bDeviceFlags", 0x03, false},
    {"bMoreDeviceFlags", 5, kDevice, "ATTR_VALUE_DEVICE_FLAG_CONFIGURED_DATA_DRIVE", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bMoreDeviceFlags", 6, kDevice, "ATTR_VALUE_DEVICE_FLAG_CONFIGURED_SPARE_DRIVE", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bMoreDeviceFlags", 7, kDevice, "ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_SAVED_MODE_PAGE", kInfo, nullptr, nullptr, nullptr, 0, false},

    // The clocking mode reads both ways only on a drive that supports both.
    {"bYetMoreDeviceFlags", 0, kDevice, "ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE", nullptr, "ATTR_VALUE_DEVICE_FLAG_ST_CLOCKING_MODE", nullptr, "bYetMoreDeviceFlags", 0x04, true},
    {"bYetMoreDeviceFlags", 1, kDevice, "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bYetMoreDeviceFlags", 2, kDevice, "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bYetMoreDeviceFlags", 3, kDevice, "ATTR_VALUE_DEVICE_FLAG_U320_TRANSFERS_ENABLED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bYetMoreDeviceFlags", 4, kDevice, "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_PACKETIZED_SCSI", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bYetMoreDeviceFlags", 5, kDevice, "ATTR_VALUE_DEVICE_FLAG_DOES_NOT_SUPPORT_REDUNDANT_CONTROLLERS", kWarning, nullptr, nullptr, nullptr, 0, false},
    {"bYetMoreDeviceFlags", 6, kDevice, "ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_CURRENT_MODE_PAGE", kWarning, nullptr, nullptr, nullptr, 0, false},
    {"bYetMoreDeviceFlags", 7, kDevice, "ATTR_VALUE_DEVICE_FLAG_DRIVE_WRITE_CACHE_SETTING_IS_CHANGEABLE", nullptr, nullptr, nullptr, nullptr, 0, false},

    {"bEvenMoreDeviceFlags", 0, kDevice, "ATTR_VALUE_DEVICE_FLAG_QAS_IS_SUPPORTED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEvenMoreDeviceFlags", 1, kDevice, "ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEvenMoreDeviceFlags", 2, kDevice, "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEvenMoreDeviceFlags", 3, kDevice, "ATTR_VALUE_DEVICE_FLAG_SMART_REPORTS_OVERHEAT", kCritical, nullptr, nullptr, nullptr, 0, false},
    {"bEvenMoreDeviceFlags", 4, kDevice, "ATTR_VALUE_DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEvenMoreDeviceFlags", 6, kDevice, "ATTR_VALUE_DEVICE_FLAG_NCQ_CAPABLE", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEvenMoreDeviceFlags", 7, kDevice, "ATTR_VALUE_DEVICE_FLAG_NCQ_ENABLED", nullptr, nullptr, nullptr, nullptr, 0, false},

    {"wExtraDeviceFlags", 0, kDevice, "ATTR_VALUE_DEVICE_FLAG_ZONED_DEVICE", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"wExtraDeviceFlags", 1, kDevice, "ATTR_VALUE_DEVICE_FLAG_OVERHEATED_AT_LEAST_ONCE", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"wExtraDeviceFlags", 10, kDevice, "ATTR_VALUE_DEVICE_FLAG_WEAR_GAUGE_SUPPORTED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"wExtraDeviceFlags", 14, kDevice, "ATTR_VALUE_DEVICE_FLAG_RAPID_PARITY_INITIALIZATION_CAPABLE", nullptr, nullptr, nullptr, nullptr, 0, false},

    {"bEncryptionFlags", 0, kEncryption, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_KAVLO_TO_RETREIVE_KEY", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEncryptionFlags", 1, kEncryption, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_HAS_KEY_FROM_KAVLO", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEncryptionFlags", 2, kEncryption, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_IS_WRONG_VALUE", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEncryptionFlags", 3, kEncryption, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FOUND_IN_NVRAM", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEncryptionFlags", 4, kEncryption, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_GENERATED_AND_WAITING_FOR_KAVLO", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEncryptionFlags", 5, kEncryption, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FROM_KAVLO_COULD_NOT_BE_DECRYPTED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEncryptionFlags", 6, kEncryption, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_FOUND_ON_KEY_MANAGER", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"bEncryptionFlags", 7, kEncryption, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_RETRIEVED_FROM_KEY_MANAGER_WITH_CONNECTION_ISSUES", nullptr, nullptr, nullptr, nullptr, 0, false},

    {"dwMiscDriveFlags", 0, kMisc, "ATTR_VALUE_MISC_DRIVE_FLAGS_POWER_CYCLED_FOR_ERROR_RECOVERY", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"dwMiscDriveFlags", 1, kMisc, "ATTR_VALUE_MISC_DRIVE_FLAGS_ENCRYPTED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"dwMiscDriveFlags", 2, kMisc, "ATTR_VALUE_MISC_DRIVE_FLAGS_SPARE_REBUILDS_DISABLED", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"dwMiscDriveFlags", 3, kMisc, "ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_D", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"dwMiscDriveFlags", 4, kMisc, "ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_E", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"dwMiscDriveFlags", 5, kMisc, "ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_7", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"dwMiscDriveFlags", 6, kMisc, "ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_5", nullptr, nullptr, nullptr, nullptr, 0, false},
    {"dwMiscDriveFlags", 7, kMisc, "ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_FROM_HBA_HAS_RIS", nullptr, nullptr, nullptr, nullptr, 0, false},
};
// clang-format on

} // namespace PhysicalDriveStatusFlagRows

// The view points at an array with static storage, so it stays valid for the whole run and callers
// may keep it. The one row that sets setWhenShut shows what a caller has to handle:
// bYetMoreDeviceFlags 0x04 opens the gate with bit 0 clear and gives the ST text, 0x05 gives the
// DT text, 0x01 still gives the DT text through the shut gate, and 0x00 gives nothing.
std::span<const PhysicalDriveFlagBit> PhysicalDriveFlagBits()
{
    // The span takes its length from the array type, so adding or removing a row needs no count to
    // be updated.
    return PhysicalDriveStatusFlagRows::kFlagBits;
}
