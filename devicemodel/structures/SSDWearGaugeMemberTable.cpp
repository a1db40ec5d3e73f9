#include "devicemodel/structures/SSDWearGaugeDump.h"

namespace {

// Dropped: the length of the value prefix the attribute's writer uses.
const SSDWearGaugeMember kSSDWearGaugeMembers[] = {
    {"Status", "ATTR_NAME_STATUS", 18},
    {"Supported", "ATTR_NAME_EXINFO_SUPPORTED", 28},
    {"LogFull", "ATTR_NAME_EXINFO_LOG_FULL", 27},
    {"Utilization", "ATTR_NAME_EXINFO_SSD_UTILIZATION", 0},
    {"PowerOnHours", "ATTR_NAME_EXINFO_POWER_ON_HOURS", 0},
    {"PowerCycles", "ATTR_NAME_EXINFO_POWER_CYCLES", 0},
    {"HasSmartTripSSDWearout", "ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", 45},
    {"RemainingDaysUntilWearout", "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", 0},
    {"Has56DayWarning", "ATTR_NAME_EXINFO_HAS_56DAY_WARNING", 36},
    {"HasUtilizationWarning", "ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", 42},
    {"HasAvailableSpareSpaceBelowThresholdWarning", "ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD", 57},
    {"HasTemperatureExceededCriticalThresholdWarning", "ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD", 59},
    {"HasDeviceReliabilityWarning", "ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED", 47},
    {"HasMediaInReadOnlyModeWarning", "ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", 43},
    {"HasVolatileMemoryBackupDeviceFailedWarning", "ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED", 56},
};

} // namespace

std::span<const SSDWearGaugeMember> SSDWearGaugeMembers()
{
    return kSSDWearGaugeMembers;
}
