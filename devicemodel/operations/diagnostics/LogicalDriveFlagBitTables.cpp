#include "devicemodel/operations/diagnostics/LogicalDriveDecodeTables.h"

namespace Operations::LogicalDriveDecode {

namespace {

constexpr const char* kInformational = "ATTR_VALUE_STATUS_INFORMATIONAL";
constexpr const char* kWarning = "ATTR_VALUE_STATUS_WARNING";
constexpr const char* kCritical = "ATTR_VALUE_STATUS_CRITICAL";

// clang-format off
constexpr MemberBitRow kIdentifyFlagBits[] = {
    {"bBIOSDisableFlag", {0, "ATTR_NAME_BOOT_SUPPORT", "ATTR_VALUE_BOOT_SUPPORT_DISABLED", kInformational, "ATTR_VALUE_BOOT_SUPPORT_ENABLED", nullptr}},
};

// A set bit of bSurfaceAnalysisControl turns bits 0 to 4 off and the
// protections of bits 5 and 7 on; bit 6 means nothing to the report.
constexpr MemberBitRow kConfigurationFlagBits[] = {
    {"bSurfaceAnalysisControl", {0, "ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY", "ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_DISABLED", nullptr, "ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_ENABLED", nullptr}},
    {"bSurfaceAnalysisControl", {1, "ATTR_NAME_SURFACE_ANALYSIS_CONSISTENCY_REPAIR", "ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_DISABLED", nullptr, "ATTR_VALUE_SURFACE_ANALYSIS_CONSISTENCY_REPAIR_ENABLED", nullptr}},
    {"bSurfaceAnalysisControl", {2, "ATTR_NAME_SURFACE_ANALYSIS", "ATTR_VALUE_SURFACE_ANALYSIS_DISABLED", nullptr, "ATTR_VALUE_SURFACE_ANALYSIS_ENABLED", nullptr}},
    {"bSurfaceAnalysisControl", {3, "ATTR_NAME_QUICK_REBUILD", "ATTR_VALUE_QUICK_REBUILD_DISABLED", nullptr, "ATTR_VALUE_QUICK_REBUILD_ENABLED", nullptr}},
    {"bSurfaceAnalysisControl", {4, "ATTR_NAME_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS", "ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_DISABLED", nullptr, "ATTR_VALUE_SURFACE_ANALYSIS_SKIP_NEVER_ACCESSED_REGIONS_ENABLED", nullptr}},
    {"bSurfaceAnalysisControl", {5, "ATTR_NAME_READ_PROTECT", "ATTR_VALUE_READ_PROTECT_ENABLED", kWarning, "ATTR_VALUE_READ_PROTECT_DISABLED", nullptr}},
    {"bSurfaceAnalysisControl", {7, "ATTR_NAME_WRITE_PROTECT", "ATTR_VALUE_WRITE_PROTECT_ENABLED", kWarning, "ATTR_VALUE_WRITE_PROTECT_DISABLED", nullptr}},
    {"bConfigurationFlags", {0, "ATTR_NAME_STATE", "ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP", kCritical, nullptr, nullptr}},
    // Unlike the identify structure's flag, no status on either side.
    {"bBIOSDisableFlag", {0, "ATTR_NAME_BOOT_SUPPORT", "ATTR_VALUE_BOOT_SUPPORT_DISABLED", nullptr, "ATTR_VALUE_BOOT_SUPPORT_ENABLED", nullptr}},
    {"bLUCacheBits", {0, "ATTR_NAME_LU_CACHE_FLAGS", "ATTR_VALUE_LU_CACHE_FLAGS_CACHE_LU", nullptr, nullptr, nullptr}},
    {"bLUCacheBits", {1, "ATTR_NAME_LU_CACHE_FLAGS", "ATTR_VALUE_LU_CACHE_FLAGS_PRIMARY_LU", nullptr, nullptr, nullptr}},
    {"bLUCacheBits", {2, "ATTR_NAME_LU_CACHE_FLAGS", "ATTR_VALUE_LU_CACHE_FLAGS_DIRTY_DATA", nullptr, nullptr, nullptr}},
    {"bLUCacheState", {0, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_GOOD", nullptr, nullptr, nullptr}},
    {"bLUCacheState", {1, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_LIMITED", nullptr, nullptr, nullptr}},
    {"bLUCacheState", {2, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE", nullptr, nullptr, nullptr}},
    {"bLUCacheState", {3, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE", nullptr, nullptr, nullptr}},
    {"bLUCacheState", {4, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_DESTROYED", nullptr, nullptr, nullptr}},
    {"bLUCacheState", {5, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_FLUSHING", nullptr, nullptr, nullptr}},
    {"bLUCacheState", {6, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_CONFIGURING", nullptr, nullptr, nullptr}},
    {"bLUCacheState", {7, "ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_CONFIG_FAILED", nullptr, nullptr, nullptr}},
};

constexpr MemberBitRow kStatusFlagBits[] = {
    {"bSpareStatus", {0, "ATTR_NAME_SPARE_STATUS", "ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ASSIGNED", nullptr, nullptr, nullptr}},
    {"bSpareStatus", {1, "ATTR_NAME_SPARE_STATUS", "ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILDING", kWarning, nullptr, nullptr}},
    {"bSpareStatus", {2, "ATTR_NAME_SPARE_STATUS", "ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILT", nullptr, nullptr, nullptr}},
    {"bSpareStatus", {3, "ATTR_NAME_SPARE_STATUS", "ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_FAILED", kCritical, nullptr, nullptr}},
    {"bSpareStatus", {4, "ATTR_NAME_SPARE_STATUS", "ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ACTIVATED", kInformational, nullptr, nullptr}},
    {"bSpareStatus", {5, "ATTR_NAME_SPARE_STATUS", "ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_INACTIVE", nullptr, nullptr, nullptr}},
    {"bMediaExchanged", {0, "ATTR_NAME_MEDIA_EXCHANGE_READY", "ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE", kInformational, "ATTR_VALUE_MEDIA_EXCHANGE_READY_FALSE", nullptr}},
    {"bCacheFailure", {0, "ATTR_NAME_FAILED_FROM_CACHE_DATA_LOSS", "ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_TRUE", kCritical, "ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_FALSE", nullptr}},
    {"bUnitFlags", {0, "ATTR_NAME_UNIT_FLAGS", "ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_READ_ERROR", kCritical, nullptr, nullptr}},
    {"bUnitFlags", {1, "ATTR_NAME_UNIT_FLAGS", "ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_WRITE_ERROR", kCritical, nullptr, nullptr}},
    {"bUnitFlags", {2, "ATTR_NAME_UNIT_FLAGS", "ATTR_VALUE_UNIT_FLAGS_FAILED_DURING_PREVIOUS_POWER_CYCLE", kWarning, nullptr, nullptr}},
    {"bUnitFlags", {3, "ATTR_NAME_UNIT_FLAGS", "ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_EXPANSION", nullptr, nullptr, nullptr}},
    {"bUnitFlags", {4, "ATTR_NAME_UNIT_FLAGS", "ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_REBUILD", nullptr, nullptr, nullptr}},
    {"bEncryptionFlags", {0, "ATTR_NAME_ENCRYPTION_FLAGS", "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED", nullptr, nullptr, nullptr}},
    {"bEncryptionFlags", {1, "ATTR_NAME_ENCRYPTION_FLAGS", "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_WAIT", nullptr, nullptr, nullptr}},
    {"bEncryptionFlags", {2, "ATTR_NAME_ENCRYPTION_FLAGS", "ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_REQUESTED", nullptr, nullptr, nullptr}},
    {"bEncryptionFlags", {3, "ATTR_NAME_ENCRYPTION_FLAGS", "ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_RUNNING", nullptr, nullptr, nullptr}},
    {"bEncryptionFlags", {4, "ATTR_NAME_ENCRYPTION_FLAGS", "ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_REQUESTED", nullptr, nullptr, nullptr}},
    {"bEncryptionFlags", {5, "ATTR_NAME_ENCRYPTION_FLAGS", "ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_RUNNING", nullptr, nullptr, nullptr}},
    {"bRedundantCablingFlags", {0, "ATTR_NAME_REDUNDANT_CABLING_FLAGS", "ATTR_VALUE_REDUNDANT_CABLING_FLAGS_FULLY_PATH_REDUNDANT", nullptr, nullptr, nullptr}},
    {"bRedundantCablingFlags", {1, "ATTR_NAME_REDUNDANT_CABLING_FLAGS", "ATTR_VALUE_REDUNDANT_CABLING_FLAGS_DEGRADED_PATH_REDUNDANCY", kWarning, nullptr, nullptr}},
    {"bRedundantCablingFlags", {2, "ATTR_NAME_REDUNDANT_CABLING_FLAGS", "ATTR_VALUE_REDUNDANT_CABLING_FLAGS_PATH_REDUNDANCY_CHECK_DISABLED", kWarning, nullptr, nullptr}},
};
// clang-format on

} // namespace

std::span<const MemberBitRow> IdentifyFlagBits()
{
    return kIdentifyFlagBits;
}

std::span<const MemberBitRow> ConfigurationFlagBits()
{
    return kConfigurationFlagBits;
}

std::span<const MemberBitRow> StatusFlagBits()
{
    return kStatusFlagBits;
}

} // namespace Operations::LogicalDriveDecode
