/*
 * Supplies the table by which DumpCacheConfigStatus turns dwCacheFlags into entries, one row for
 * each decoded bit. A row gives the bit number, the value text and the status for a set bit; the
 * last two columns, for the clear state, are null throughout, so a clear bit yields no entry. With
 * flags of 0x3, bit 0 gives an entry without a status and bit 1 one with a warning.
 */
#include "devicemodel/structures/dumpers/ControllerStatusTables.h"

namespace CacheFlagTable {

using namespace DecodedStatus;
// Shared by all rows, so entries differ by bit number and value text and not by attribute name.
constexpr const char* kCacheFlag = "ATTR_NAME_CACHE_FLAG";

// clang-format off
constexpr FlagBitRow kCacheFlagRows[] = {
    {0,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_CONFIGURED_AND_ENABLED_FOR_AT_LEAST_ONE_LOGICAL_DRIVE", nullptr, nullptr, nullptr},
    {1,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_TEMPORARILY_DISABLED", kWarning, nullptr, nullptr},
    {2,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_PERMANENTLY_DISABLED", kWarning, nullptr, nullptr},
    {3,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_VALID_DATA_FOUND_AT_RESET", kInformational, nullptr, nullptr},
    {4,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_POSSIBLE_DATA_LOSS_AT_RESET_DUE_TO_LOW_OR_FAILED_BATTERIES", kWarning, nullptr, nullptr},
    {5,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_FOUND_AT_RESET_FROM_DRIVE_MOVEMENT", kWarning, nullptr, nullptr},
    {6,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_FLUSHED_TO_DRIVES", kWarning, nullptr, nullptr},
    {7,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_OBSOLETE_DATA_DISCARDED", kInformational, nullptr, nullptr},
    {8,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_DIRTY_CACHE_LINE_UNABLE_TO_FLUSH_TO_DRIVES", kWarning, nullptr, nullptr},
    {9,  kCacheFlag, "ATTR_VALUE_CACHE_FLAG_MAX_DIRTY_CACHE_LINES_NOT_FLUSHED_REACHED", kWarning, nullptr, nullptr},
    {10, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_CACHE_LINE_DISABLED_DUE_TO_ECC_ERRORS", kWarning, nullptr, nullptr},
    {11, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_DATA_IN_CACHE_LOST_FROM_NON_BATTERY_REASON", kWarning, nullptr, nullptr},
    {12, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_CACHE_CONFIGURATION_IN_THE_RIS_AUTOMATICALLY_RECONFIGURED", kInformational, nullptr, nullptr},
    {13, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_REDUNDANT_CONTROLLER_CACHE_AT_POWER_UP_TRANSFERRED_TO_THIS_CONTROLLER", kInformational, nullptr, nullptr},
    {14, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_HARDWARE_PROBLEM_WITH_BATTERY_STATUS_BIT", kWarning, nullptr, nullptr},
    {15, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_CPLD_INCOMPATIBLE_WITH_BBWC", kWarning, nullptr, nullptr},
    {16, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_FLASH_BACKED_CACHE_MODULE_ATTACHED", kInformational, nullptr, nullptr},
    {17, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_FLASH_MEMORY_COMPONENT_DETACHED", kInformational, nullptr, nullptr},
    {19, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_INCOMPATIBLE_CACHE_MODULE", kCritical, nullptr, nullptr},
    {30, kCacheFlag, "ATTR_VALUE_CACHE_FLAG_DATA_LOSS_CHECK_DISABLE_CODE", kCritical, nullptr, nullptr},
};
// clang-format on

} // namespace CacheFlagTable

// Rows must be matched by their bit number and not by their index: the numbers jump from 17 to 19
// and then to 30. Bits 1 and 2 must stay in step with the disabled mask in the cache status dump.
std::span<const FlagBitRow> CacheFlagRows()
{
    // The array has static storage, so the span stays valid for the whole run.
    return CacheFlagTable::kCacheFlagRows;
}
