/*
 * Names the bits of IDENTIFY_CONTROLLER's flag and code members: each row ties a member and a bit
 * number to an attribute name, a value and, for some bits, a severity. The rows lie in one flat
 * constant table, grouped by member. DecodeFlags asks FlagBitsOf for one member's group and passes
 * it on with the answer, so the table settles what a bit means while the decode settles which
 * members are looked at and when. Both functions return views of the table, not copies. A member's
 * rows must stay next to each other, because the lookup stops at the first row of another member.
 */
#include "devicemodel/operations/diagnostics/ControllerDecodeTables.h"

#include <cstring>

namespace Operations::ControllerDecode {

namespace {

// The severities stand in the fourth slot of a row's inner braces, after the bit number, the
// attribute name and the value; nullptr there means that the row names no severity. Severity
// belongs to the single bit, not to the member: in bSwappedCableFlags bits 0, 1 and 4 are
// informational, bits 2, 3 and 5 critical, and bits 6 and 7 warnings.
constexpr const char* kInformational = "ATTR_VALUE_STATUS_INFORMATIONAL";
// A member may mix rows with and without a severity. In bMoreControllerFlags only the two firmware
// mismatch bits, 1 and 2, carry this one, while the bits that merely state an ability carry
// nullptr.
constexpr const char* kWarning = "ATTR_VALUE_STATUS_WARNING";
// Used by the table only for swapped-cable bits: 2, 3 and 5 of bSwappedCableFlags and 5, 6 and 7
// of bMoreSwappedCableFlags. DecodeRedundancy writes the same text out itself for a failure
// reason, so a change of the text has to be made in both places. In the rows below, a value in the
// fifth slot is what a clear bit records. Thus a bRedundantControllerStatus of 6 gives external
// (bit 0 clear), redundant controller detected (bit 1) and preferred (bit 2), while 7 gives
// internal in place of external.
constexpr const char* kCritical = "ATTR_VALUE_STATUS_CRITICAL";

// bRedundantControllerStatus bit 0 is recorded in both states (where the
// controller sits); dwEvenMoreControllerFlags, dwExtraControllerFlags and
// dwEncryptionStatus are gated by the visit.
// clang-format off
constexpr MemberBitRow kIdentifyControllerFlagBits[] = {
    {"bSwappedCableFlags", {0, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED", kInformational, nullptr, nullptr}},
    {"bSwappedCableFlags", {1, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_DETECTED", kInformational, nullptr, nullptr}},
    {"bSwappedCableFlags", {2, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT", kCritical, nullptr, nullptr}},
    {"bSwappedCableFlags", {3, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_DRIVE_MOVEMENT_WHILE_EXPANDING", kCritical, nullptr, nullptr}},
    {"bSwappedCableFlags", {4, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_LOGICAL_DRIVE_ADDED_FROM_DRIVE_MOVEMENT", kInformational, nullptr, nullptr}},
    {"bSwappedCableFlags", {5, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_MAXIMUM_LOGICAL_DRIVE_COUNT_EXCEEDED_FROM_DRIVE_MOVEMENT", kCritical, nullptr, nullptr}},
    {"bSwappedCableFlags", {6, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_TO_CONTROLLER_WITH_FEWER_DRIVES_SUPPORTED", kWarning, nullptr, nullptr}},
    {"bSwappedCableFlags", {7, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DRIVE_MOVEMENT_OF_DRIVE_WITH_UNSUPPORTED_CONFIGURATION_INFORMATION_FORMAT", kWarning, nullptr, nullptr}},
    {"bControllerFlags", {0, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_BOOT_BLOCK_INSTALLED", kWarning, nullptr, nullptr}},
    {"bControllerFlags", {1, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DIAGNOSTIC_MODE", kWarning, nullptr, nullptr}},
    {"bControllerFlags", {2, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_EXPAND_32MB_FIX", nullptr, nullptr, nullptr}},
    {"bControllerFlags", {3, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MORE_THAN_7_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bControllerFlags", {4, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DAISY_CHAIN_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bControllerFlags", {5, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SNAPSHOTS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bControllerFlags", {6, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MDC_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bControllerFlags", {7, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_BIG_MAPS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bExpandDisableCode", {0, "ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_EXPAND_NOT_NEEDED", nullptr, nullptr, nullptr}},
    {"bExpandDisableCode", {1, "ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_MISSING_CACHE_BOARD", nullptr, nullptr, nullptr}},
    {"bExpandDisableCode", {2, "ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS", nullptr, nullptr, nullptr}},
    {"bExpandDisableCode", {3, "ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_CACHE_PERMANENTLY_DISABLED", nullptr, nullptr, nullptr}},
    {"bExpandDisableCode", {4, "ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_RAM_ALLOCATION_FAILED", nullptr, nullptr, nullptr}},
    {"bExpandDisableCode", {5, "ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_BATTERIES_DISCHARGED", nullptr, nullptr, nullptr}},
    {"bExpandDisableCode", {6, "ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_BATTERIES_REMOVED", nullptr, nullptr, nullptr}},
    {"bExpandDisableCode", {7, "ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_REBUILD_RUNNING", nullptr, nullptr, nullptr}},
    {"bSupportedRedundantControllerModes", {0, "ATTR_NAME_REDUNDANCY_MODES_SUPPORTED", "ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_ACTIVE_STANDBY", nullptr, nullptr, nullptr}},
    {"bSupportedRedundantControllerModes", {1, "ATTR_NAME_REDUNDANCY_MODES_SUPPORTED", "ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_PRIMARY_SECONDARY", nullptr, nullptr, nullptr}},
    {"bSupportedRedundantControllerModes", {2, "ATTR_NAME_REDUNDANCY_MODES_SUPPORTED", "ATTR_VALUE_SUPPORTS_DISABLE_OTHER_CONTROLLER_TRUE", nullptr, nullptr, nullptr}},
    {"bSupportedRedundantControllerModes", {3, "ATTR_NAME_REDUNDANCY_MODES_SUPPORTED", "ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_ASYMMETRICAL_ACTIVE_ACTIVE", nullptr, nullptr, nullptr}},
    {"bSupportedRedundantControllerModes", {4, "ATTR_NAME_REDUNDANCY_MODES_SUPPORTED", "ATTR_VALUE_REDUNDANCY_MODES_SUPPORTED_SYMMETRICAL_ACTIVE_ACTIVE", nullptr, nullptr, nullptr}},
    {"bCurrentRedundantControllerMode", {0, "ATTR_NAME_REDUNDANCY_MODE", "ATTR_VALUE_REDUNDANCY_MODE_ACTIVE_STANDBY", nullptr, nullptr, nullptr}},
    {"bCurrentRedundantControllerMode", {1, "ATTR_NAME_REDUNDANCY_MODE", "ATTR_VALUE_REDUNDANCY_MODE_PRIMARY_SECONDARY", nullptr, nullptr, nullptr}},
    {"bCurrentRedundantControllerMode", {3, "ATTR_NAME_REDUNDANCY_MODE", "ATTR_VALUE_REDUNDANCY_MODE_ASYMMETRICAL_ACTIVE_ACTIVE", nullptr, nullptr, nullptr}},
    {"bRedundantControllerStatus", {0, "ATTR_NAME_CONTROLLER_STATUS", "ATTR_VALUE_CONTROLLER_STATUS_LOCATION_INTERNAL", nullptr, "ATTR_VALUE_CONTROLLER_STATUS_LOCATION_EXTERNAL", nullptr}},
    {"bRedundantControllerStatus", {1, "ATTR_NAME_CONTROLLER_STATUS", "ATTR_VALUE_CONTROLLER_STATUS_REDUNDANT_CONTROLLER_DETECTED", nullptr, nullptr, nullptr}},
    {"bRedundantControllerStatus", {2, "ATTR_NAME_CONTROLLER_STATUS", "ATTR_VALUE_CONTROLLER_STATUS_PREFERRED", nullptr, nullptr, nullptr}},
    {"bRedundantControllerStatus", {3, "ATTR_NAME_CONTROLLER_STATUS", "ATTR_VALUE_CONTROLLER_STATUS_REALLY_ASYMMETRICAL_ACTIVE_ACTIVE", nullptr, nullptr, nullptr}},
    {"bMoreSwappedCableFlags", {0, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_SPARE_DRIVE_SETTINGS_CLEARED", kWarning, nullptr, nullptr}},
    {"bMoreSwappedCableFlags", {1, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_ACL_DATA_LUN_CONFLICT", kWarning, nullptr, nullptr}},
    {"bMoreSwappedCableFlags", {2, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_INSUFFICIENT_ACL_RESOURCES", kWarning, nullptr, nullptr}},
    {"bMoreSwappedCableFlags", {3, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_UNSUPPORTED_VPX_DRIVE_DETECTED", kWarning, nullptr, nullptr}},
    {"bMoreSwappedCableFlags", {4, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_PHYSICAL_DRIVE_WITH_UNSUPPORTED_VPX_DRIVE_DETECTED", kWarning, nullptr, nullptr}},
    {"bMoreSwappedCableFlags", {5, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_DEVICE_TABLE_OVERFLOWED", kCritical, nullptr, nullptr}},
    {"bMoreSwappedCableFlags", {6, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_REDUNDANT_CABLING_ON_AN_UNSUPPORTED_CONTROLLER", kCritical, nullptr, nullptr}},
    {"bMoreSwappedCableFlags", {7, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_REDUNDANT_PATH_OVERFLOW_FROM_EXCESS_CABLING", kCritical, nullptr, nullptr}},
    {"bMoreControllerFlags", {0, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_ATTACHED", nullptr, nullptr, nullptr}},
    {"bMoreControllerFlags", {1, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH", kWarning, nullptr, nullptr}},
    {"bMoreControllerFlags", {2, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_INTELLIGENT_DAUGHTER_BOARD_FIRMWARE_MISMATCH_2", kWarning, nullptr, nullptr}},
    {"bMoreControllerFlags", {3, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DEFERRED_DRIVE_FW_UPDATES_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bMoreControllerFlags", {4, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SPLIT_MIRRORS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bMoreControllerFlags", {5, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bMoreControllerFlags", {6, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_EXTENDED_PHYSICAL_DRIVE_MAPS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"bMoreControllerFlags", {7, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_GREATER_THAN_2TB_VOLUMES_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {0, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_RAID_WITH_PARITY_NOT_SUPPORTED", kInformational, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {1, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_OBDR_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {2, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_REORDER_LUNS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {3, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_LOCKUP_OCCURED", kWarning, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {4, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MULTIPLE_PARITY_GROUPS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {5, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MMR_CONTROLLER", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {6, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_ONE_OR_MORE_DEVICES_ATTACHED_HAVE_REDUNDANT_CABLING", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {7, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_ALL_DEVICES_ATTACHED_HAVE_REDUNDANT_CABLING", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {8, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_PORT_CABLING_IS_FULLY_REDUNDANT", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {9, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_NCQ_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {10, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_TVX_CACHE_ALGORITHM_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {11, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_TVX_SURFACE_DELAY_ALGORITHM_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {12, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_ALTERNATE_TVX_PREFERRED_PATH_ALGORITHM_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {13, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {14, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_DRIVE_WRITE_CACHE_ENABLE_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {15, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAT_PASS_THROUGH_READ_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {16, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAT_PASS_THROUGH_WRITE_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {17, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MULTI_DOMAIN_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {18, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SAS_ZONING_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {19, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_USING_DYNAMIC_DEVICE_NUMBERING_SCHEME", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {20, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_FIXED_FIELDS_LENGTH_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {21, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SET_PHY_LOSS_INFORMATION_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {22, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_SENSE_EXPANSION_ABILITY_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {23, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_EJECT_ACCEPT_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {25, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_HBA_MODE_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {26, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_CONTROLLER_IS_SOFTWARE_RAID", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {27, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_CACHE_CONFIG_FLAGS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {28, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_BOOT_VOLUME_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {29, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_PERIODIC_SAMPLING_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {30, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_STEP_INTERNAL_OPTION_ROM_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwYetMoreControllerFlags", {31, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_FLASH_BACKED_WRITE_CACHE_SUPPORTED", nullptr, nullptr, nullptr}},
    {"wYetMoreSwappedCableFlags", {0, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_NOT_RECOMMENDED_CABLING_MIXED_IO_MODULES_CABLED", kInformational, nullptr, nullptr}},
    {"wYetMoreSwappedCableFlags", {1, "ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_NOT_RECOMMENDED_CABLING_DIRECT_LOOPBACK", kInformational, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {16, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_RAPID_PARITY_INITIALIZATION_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {17, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_IO_BYPASS_FUNCTION_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {18, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_ROAMING_SPARES_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {22, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_RSYNC_ROLLBACK_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {23, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_ENHANCED_RAPID_PARITY_INITIALIZATION_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {26, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_READ_CACHE_ALLOCATED_BUT_NOT_MAPPED", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {27, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_HAS_DEGRADED_CACHE_AT_FAILSAFE_SPEED", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {28, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_IN_ZMR_DUE_TO_BAD_CACHE", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {29, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_RAPID_REBUILD_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwEvenMoreControllerFlags", {30, "ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_FLS_EVEVATOR_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwExtraControllerFlags", {0, "ATTR_NAME_EXTRA_CONTROLLER_FLAGS", "ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_SOME_LDRIVES_PLAINTEXT_SOME_ENCRYPTED", nullptr, nullptr, nullptr}},
    {"dwExtraControllerFlags", {1, "ATTR_NAME_EXTRA_CONTROLLER_FLAGS", "ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_ALL_LDRIVES_ENCRYPTED", nullptr, nullptr, nullptr}},
    {"dwExtraControllerFlags", {2, "ATTR_NAME_EXTRA_CONTROLLER_FLAGS", "ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_OPO_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwExtraControllerFlags", {3, "ATTR_NAME_EXTRA_CONTROLLER_FLAGS", "ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_CLEAR_CONFIG_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwExtraControllerFlags", {4, "ATTR_NAME_EXTRA_CONTROLLER_FLAGS", "ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_DISABLE_RIGHT_PHYS_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwExtraControllerFlags", {11, "ATTR_NAME_EXTRA_CONTROLLER_FLAGS", "ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_LUSTREL_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwExtraControllerFlags", {12, "ATTR_NAME_EXTRA_CONTROLLER_FLAGS", "ATTR_VALUE_EXTRA_CONTROLLER_FLAGS_MIXED_MODE_SUPPORTED", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {0, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_ENCRYPTION_ENABLED", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {2, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_MODE", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {3, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_HAS_FAILED_ASIC", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {4, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FAILED_CSP_NVRAM", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {5, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FAILED_RTC_SRAM", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {8, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_MASTER_KEY_RESET_IN_PROGRESS", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {10, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_CACHE_ENABLED", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {11, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CRYPTO_PASSWORD_SET", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {12, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_USER_PASSWORD_SET", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {14, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_FW_LOCKED", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {16, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_RECOVERY_PARAMS_SET", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {17, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_LOCAL_KEY_NAME_SET", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {18, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_HAS_DRIVES_LOCKED", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {19, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CAN_CREATE_PLAINTEXT", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {24, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CREATION_NOT_ALLOWED", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {25, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_CONTROLLER_PASSWORD_ENABLED", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {26, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_MASTER_KEY_MISMATCH", nullptr, nullptr, nullptr}},
    {"dwEncryptionStatus", {27, "ATTR_NAME_CONTROLLER_ENCRYPTION_STATUS", "ATTR_VALUE_CONTROLLER_ENCRYPTION_STATUS_REMOTE_KEY_NAME_SET", nullptr, nullptr, nullptr}},
};
// clang-format on

} // namespace

// Gives the rows of every member in one span, from bSwappedCableFlags to dwEncryptionStatus. The
// rows themselves carry no sign of the conditions under which DecodeIdentifyController reads a
// member. A caller that walks the whole span must therefore make the same checks itself: the two
// presence tests for dwEvenMoreControllerFlags and dwExtraControllerFlags, and the drive limit for
// dwEncryptionStatus.
std::span<const MemberBitRow> IdentifyControllerFlagBits()
{
    // The array converts to a span that takes its length from the array type, so a new row needs
    // no count to be updated. The table has static storage, so the span stays valid after the
    // return, and its elements are const, so callers can't change the rows.
    return kIdentifyControllerFlagBits;
}

// Finds the member's group by a linear search in two steps: skip to its first row, then run on to
// the first row with another name. The name must be a non-null, null-terminated string. It is
// compared by content, so a caller's own literal matches, but only in full and with the same case:
// bControllerFlags doesn't match bMoreControllerFlags. For bControllerFlags the search skips the 8
// rows of bSwappedCableFlags, so first is 8; the next 8 rows match, so end is 16 and the result
// has 8 rows.
std::span<const MemberBitRow> FlagBitsOf(const char* member)
{
    // A view with a known size, which gives both loops their bound and lets the result be cut out
    // without copying a row.
    const std::span<const MemberBitRow> rows = kIdentifyControllerFlagBits;
    // Ends as the number of rows before the member's group. It stays 0 for bSwappedCableFlags,
    // which opens the table, and reaches rows.size() for a name that has no row.
    std::size_t first = 0;
    // The bound has to be tested before the name: with an unknown member the index reaches the end
    // of the table, and rows[first] would then read past it. The && stops the evaluation there, so
    // a member without rows simply ends the loop.
    while (first < rows.size() && std::strcmp(rows[first].member, member) != 0)
        ++first;
    // Starting at first, not at 0, keeps end from ever falling below first, so the count taken
    // from the two can't wrap around. When no row was found, both equal rows.size() and the next
    // loop doesn't run.
    std::size_t end = first;
    // Stops at the first foreign name, so only one unbroken group is returned; a row of the same
    // member added further down the table would be left out silently. The bound is needed here as
    // well: dwEncryptionStatus is the last group, and no foreign row follows to end its run.
    while (end < rows.size() && std::strcmp(rows[end].member, member) == 0)
        ++end;
    // The arguments are a start and a count, not a start and an end. wYetMoreSwappedCableFlags
    // starts at row 83 and ends before row 85, which gives 2 rows. An unknown member gives
    // subspan(size, 0), which is allowed and empty. A row's place in the result is not its bit
    // number: the first of the 10 rows of dwEvenMoreControllerFlags is for bit 16, and bits 19 to
    // 21 have no row at all. Callers must take the bit from the row itself.
    return rows.subspan(first, end - first);
}

} // namespace Operations::ControllerDecode
